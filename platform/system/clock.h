#pragma once
// Sleeping, tick counts, the performance counter and the system clock.
#include "platform/base/win_types.h"

void Sleep(DWORD dwMilliseconds);
// Milliseconds since an arbitrary start (steady clock); wraps after 49.7 days like the Windows one.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
// Nanosecond ticks of the steady clock; the frequency is 1e9.
BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);

constexpr UINT TIMERR_NOERROR = 0;
UINT timeBeginPeriod(UINT uPeriod);
UINT timeEndPeriod(UINT uPeriod);

void GetLocalTime(SYSTEMTIME* lpSystemTime);
void GetSystemTime(SYSTEMTIME* lpSystemTime);
void GetSystemTimeAsFileTime(FILETIME* lpFileTime);
