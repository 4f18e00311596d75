#pragma once
// Worker threads behind HANDLEs. A thread handle is signalled once the thread function has returned,
// so WaitForSingleObject joins it; the exit code is the function's result. THREAD_PRIORITY_HIGHEST and
// above run the thread under the real-time policy (SCHED_FIFO) when the process may use one
// (RLIMIT_RTPRIO above 0); otherwise the priority is kept and reported and the normal policy stays.
#include <cstddef>

#include "platform/base/win_types.h"

typedef void* LPSECURITY_ATTRIBUTES;
typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID);

constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STILL_ACTIVE = 259;

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// The stack the program reserves for every thread; a larger dwStackSize is honoured.
constexpr size_t kThreadStackReserve = 16388608;

// Null (last error ERROR_NOT_ENOUGH_MEMORY) when the system cannot create the thread. With
// CREATE_SUSPENDED the function does not run before ResumeThread.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, size_t dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                    LPDWORD lpThreadId);
// The previous suspend count, or (DWORD)-1 for a bad handle.
DWORD ResumeThread(HANDLE hThread);
// A Linux thread cannot be stopped at an arbitrary point: a thread created here halts at its next
// Sleep or wait until it is resumed as often as it was suspended. The previous suspend count, or
// (DWORD)-1 for a bad handle.
DWORD SuspendThread(HANDLE hThread);
// Called by Sleep and the waits: blocks while the calling thread is suspended.
void QvxHaltWhileSuspended();
BOOL SetThreadPriority(HANDLE hThread, int nPriority);
// The highest real-time priority the process may use (RLIMIT_RTPRIO), 0 when none.
int QvxRealTimePriorityLimit();
// Binds the thread (GetCurrentThread() for the caller) to the processors of the mask; threads it creates
// afterwards inherit the binding. The previous mask, or 0 (last error set) for a bad handle or a mask
// without any usable processor.
DWORD_PTR SetThreadAffinityMask(HANDLE hThread, DWORD_PTR dwThreadAffinityMask);
int GetThreadPriority(HANDLE hThread);
// STILL_ACTIVE while the thread runs.
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
DWORD GetThreadId(HANDLE hThread);
// The pseudo handle that stands for the calling thread; it is never closed.
HANDLE GetCurrentThread();

// Test hook: while set, every thread creation fails as it does when the system is out of threads.
void QvxSetThreadCreationFailsForTest(bool fail);
