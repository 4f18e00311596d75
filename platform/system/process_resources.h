#pragma once
// What the calling process holds: resident memory (and its peak), open file descriptors and threads (from
// /proc), and the processor time it and the calling thread have used; and giving freed memory back.
#include <cstddef>
#include <cstdint>

// Resident set size in bytes; -1 when it cannot be read.
int64_t GetResidentMemoryBytes();
// The largest resident set size since the process started or since the last reset; -1 when it cannot be
// read.
int64_t GetPeakResidentMemoryBytes();
// Starts the peak again from the present resident size; false where the system does not allow it.
bool ResetPeakResidentMemory();
// Open file descriptors; -1 when they cannot be listed.
int CountOpenFileDescriptors();
// Threads of the process; -1 when they cannot be listed.
int CountProcessThreads();
// Processor time of all threads of the process, user and system, in seconds; -1 when it cannot be read.
double GetProcessCpuSeconds();
// Processor time of the calling thread alone, user and system, in seconds; -1 when it cannot be read.
double GetThreadCpuSeconds();
// Bytes allocated and not yet freed, all threads' allocation arenas together (without what the allocator
// keeps of freed memory, which the resident size includes).
int64_t GetHeapInUseBytes();
// Gives the pages of freed memory back to the system, those of every thread's allocation arena included
// (an arena keeps what a finished thread freed, so that a thread that worked on a large buffer once can
// leave the process that much larger for as long as it runs).
void ReleaseFreedMemory();
// Asks the system to back the whole pages of a block not yet touched with large pages, where it does so
// on request: a block of hundreds of megabytes then costs a few hundred page faults instead of a few
// hundred thousand. Nothing changes for what the block holds.
void AdviseLargePages(void* block, size_t bytes);
