#pragma once
// What the calling process holds: resident memory, open file descriptors and threads (from /proc).
#include <cstdint>

// Resident set size in bytes; -1 when it cannot be read.
int64_t GetResidentMemoryBytes();
// Open file descriptors; -1 when they cannot be listed.
int CountOpenFileDescriptors();
// Threads of the process; -1 when they cannot be listed.
int CountProcessThreads();
