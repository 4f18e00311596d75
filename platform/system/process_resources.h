#pragma once
// What the calling process holds: resident memory, open file descriptors and threads (from /proc), and the
// processor time it has used.
#include <cstdint>

// Resident set size in bytes; -1 when it cannot be read.
int64_t GetResidentMemoryBytes();
// Open file descriptors; -1 when they cannot be listed.
int CountOpenFileDescriptors();
// Threads of the process; -1 when they cannot be listed.
int CountProcessThreads();
// Processor time of all threads of the process, user and system, in seconds; -1 when it cannot be read.
double GetProcessCpuSeconds();
