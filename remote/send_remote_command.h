#pragma once
// Sending a remote command to the measurement window of a running Vexmora.
#include <cstdint>

// Sends the record (command code and five argument words) in WM_COPYDATA to the top-level window titled
// exactly "Measurements" (the one the enumeration reaches last) and returns what its handler answered.
// Without such a window it shows "Failed Finding Vexmora" and returns -1. Blocks until the receiver has
// handled the record; may be called from any thread.
int32_t SendRemoteCommand(int32_t command, uint32_t arg0 = 0, uint32_t arg1 = 0, uint32_t arg2 = 0,
                          uint32_t arg3 = 0, uint32_t arg4 = 0);
