#include "engine/performance_timer.h"

#include "platform/system/clock.h"

double PerformanceCounterFrequency() {
    static const double frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return f.QuadPart > 0 ? static_cast<double>(f.QuadPart) : 1.0;
    }();
    return frequency;
}

namespace {

int64_t Now() {
    LARGE_INTEGER c{};
    QueryPerformanceCounter(&c);
    return c.QuadPart;
}

} // namespace

void CPerformanceTimer::Reset() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_nStart = 0;
    m_nStop = 0;
    m_nTotalSamples = 0;
    m_dTotalSeconds = 0.0;
    m_nLastCount = 0;
    m_dMinRate = 1e99;
    m_dSlowTime = 0.0;
}

void CPerformanceTimer::Start() {
    m_nStart = Now();
}

void CPerformanceTimer::Stop(int n) {
    StopAt(Now(), n);
}

void CPerformanceTimer::StopAt(int64_t count, int n) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_nStop = count;
    m_nTotalSamples += n;
    const double interval = static_cast<double>(m_nStop - m_nStart) / PerformanceCounterFrequency();
    m_dTotalSeconds += interval;
    m_nLastCount = n;
    if (n < 1 || interval <= 0.0)
        return;
    Account(n / interval, interval);
}

void CPerformanceTimer::StopFromMark(int n) {
    std::lock_guard<std::mutex> lock(m_lock);
    StopFromMarkLocked(n);
}

void CPerformanceTimer::CountFromMark(int n, int last) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_nTotalSamples += n;
    m_nLastCount = last;
    StopFromMarkLocked(n);
}

CPerformanceTimer::Reading CPerformanceTimer::Read() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return {GetAverageRate(), m_dMinRate, m_dSlowTime, m_nLastCount};
}

void CPerformanceTimer::StopFromMarkLocked(int n) {
    if (n < 1)
        return;
    const double interval = m_dTotalSeconds - m_dMark;
    if (interval <= 0.0)
        return;
    Account(n / interval, interval);
}

void CPerformanceTimer::Account(double rate, double interval) {
    if (rate < m_dMinRate)
        m_dMinRate = rate;
    if (m_dThreshold > 0.0 && rate < m_dThreshold)
        m_dSlowTime += interval;
}
