#pragma once
// CPerformanceMonitor: one timer per processing stage: 0 the channel analysers, 1 time-domain DSP (not
// fed), 2 the work thread's block, 3 the analysers' wave recording.
#include "engine/performance_timer.h"

class CPerformanceMonitor {
public:
    static constexpr int kTimers = 4;

    CPerformanceMonitor();
    void Reset();
    void SetRate(double rate);

    CPerformanceTimer m_Timer[kTimers];
};
