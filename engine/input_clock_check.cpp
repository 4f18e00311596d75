#include "engine/input_clock_check.h"

#include <cmath>

#include "engine/performance_timer.h"
#include "platform/system/clock.h"

void CInputClockCheck::Reset() {
    *this = CInputClockCheck();
}

void CInputClockCheck::Block(int frames, double sampleRate) {
    if (m_nBlock >= kBlocks)
        return;
    LARGE_INTEGER c{};
    QueryPerformanceCounter(&c);
    Block(static_cast<double>(c.QuadPart) / PerformanceCounterFrequency(), frames, sampleRate);
}

void CInputClockCheck::Block(double t, int frames, double sampleRate) {
    if (m_nBlock >= kBlocks)
        return;
    if (m_nBlock == 0) {
        m_dPrevious = m_dFirst = t;
    } else {
        m_dSum += t - m_dPrevious;
        m_dPrevious = t;
        ++m_nIntervals;
        m_dDrift = sampleRate > 0.0 ? m_dSum - m_nIntervals * frames / sampleRate : 0.0;
        if (m_nBlock == kBlocks - 1 && m_dSum > 0.0) {
            m_dLastEvaluation = m_dFirst;
            m_dRatio = m_dDrift / m_dSum;
            m_nFrames = frames;
            m_dSampleRate = sampleRate;
            if (std::fabs(m_dRatio) > kMismatch)
                ++m_nMismatches;
        }
    }
    ++m_nBlock;
}
