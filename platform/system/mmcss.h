#pragma once
// The multimedia scheduler's task registration for the calling thread, on pthread scheduling: the
// "Audio" task runs the thread under SCHED_FIFO when the process may use a real-time priority
// (RLIMIT_RTPRIO above 0). Refused, it leaves the thread as it was and sets the last error.
#include "platform/base/win_types.h"

// A handle for the revert, or null (last error ERROR_ACCESS_DENIED when no real-time priority is
// permitted, ERROR_INVALID_PARAMETER for a task other than "Audio" or "Pro Audio").
HANDLE AvSetMmThreadCharacteristics(const char* taskName, LPDWORD taskIndex);
// The system's error number behind the calling thread's last refused registration (EPERM when the
// process may use no real-time priority, else what pthread_setschedparam answered; EINVAL for an
// unknown task); 0 after a registration that succeeded.
int QvxMmcssErrno();
// Puts the calling thread back under the policy it had; FALSE for a null handle.
BOOL AvRevertMmThreadCharacteristics(HANDLE avrtHandle);
