#include "engine/performance_monitor.h"

CPerformanceMonitor::CPerformanceMonitor() {
    SetRate(0.0);
    PerformanceCounterFrequency();
    Reset();
}

void CPerformanceMonitor::Reset() {
    for (CPerformanceTimer& timer : m_Timer)
        timer.Reset();
}

void CPerformanceMonitor::SetRate(double rate) {
    for (CPerformanceTimer& timer : m_Timer)
        timer.m_dThreshold = rate;
}
