#pragma once
// The master's wait for a slave instance to be ready: up to 100 polls, 100 ms apart, of the slave's
// version until it is at least 0.09, then up to 100 polls of its run state until it is 3. A timeout
// shows "Starting 2 channel timeout" (no version) or "Starting 2 channel startup timeout" (not running)
// and gives -1; a ready slave gives 1.

// Slot n of the remote-instance table.
int WaitForLANSlaveReady(int n);
// The pause between polls (tests shorten it).
extern void (*g_pfnLANSlavePollSleep)(unsigned ms);
