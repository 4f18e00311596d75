#include "platform/system/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/system/threads.h"

namespace {

ULONGLONG SteadyMs() {
    using namespace std::chrono;
    return static_cast<ULONGLONG>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void FillSystemTime(SYSTEMTIME* st, bool local) {
    if (!st)
        return;
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tm;
    if (local)
        localtime_r(&ts.tv_sec, &tm);
    else
        gmtime_r(&ts.tv_sec, &tm);
    st->wYear = static_cast<WORD>(tm.tm_year + 1900);
    st->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st->wDay = static_cast<WORD>(tm.tm_mday);
    st->wHour = static_cast<WORD>(tm.tm_hour);
    st->wMinute = static_cast<WORD>(tm.tm_min);
    st->wSecond = static_cast<WORD>(tm.tm_sec);
    st->wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
}

} // namespace

void Sleep(DWORD dwMilliseconds) {
    QvxHaltWhileSuspended();
    if (dwMilliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

DWORD GetTickCount() {
    return static_cast<DWORD>(SteadyMs());
}
ULONGLONG GetTickCount64() {
    return SteadyMs();
}
DWORD timeGetTime() {
    return static_cast<DWORD>(SteadyMs());
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* lp) {
    if (!lp)
        return FALSE;
    using namespace std::chrono;
    lp->QuadPart =
        static_cast<LONGLONG>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* lp) {
    if (!lp)
        return FALSE;
    lp->QuadPart = 1000000000LL;
    return TRUE;
}

UINT timeBeginPeriod(UINT) {
    return TIMERR_NOERROR;
}
UINT timeEndPeriod(UINT) {
    return TIMERR_NOERROR;
}

void GetLocalTime(SYSTEMTIME* st) {
    FillSystemTime(st, true);
}
void GetSystemTime(SYSTEMTIME* st) {
    FillSystemTime(st, false);
}

void GetSystemTimeAsFileTime(FILETIME* ft) {
    if (!ft)
        return;
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    unsigned long long v = static_cast<unsigned long long>(ts.tv_sec) * 10000000ULL +
                           static_cast<unsigned long long>(ts.tv_nsec / 100) + 116444736000000000ULL;
    ft->dwLowDateTime = static_cast<DWORD>(v);
    ft->dwHighDateTime = static_cast<DWORD>(v >> 32);
}
