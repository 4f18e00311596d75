#pragma once
// Waiting in 20 ms steps for another thread's done flag or for a file that another program writes.
#include <atomic>

#include "platform/base/cstring.h"

// Stops early when the flag is 1 or -1; returns 1 when the flag is then 1 or any negative value, else 0.
int WaitForDoneFlag(double timeLimitMs, const std::atomic<int>* flag);
// For a flag that is a plain int written by another thread (read atomically here).
int WaitForDoneFlag(double timeLimitMs, int* flag);
// 1 when the file exists by the time limit, else 0.
int WaitForFileExists(double timeLimitMs, CString path);
