#pragma once
// CInputClockCheck: compares the time that the first blocks of an input take with their nominal
// duration, so that a device whose real rate differs from its nominal rate can be reported.
#include <cstdint>

class CInputClockCheck {
public:
    static constexpr int kBlocks = 50;
    static constexpr double kMismatch = 0.35;

    void Reset();
    // One block of channel 0 at time t (seconds of a monotonic clock).
    void Block(double t, int frames, double sampleRate);
    // The same at the time of the platform's performance counter.
    void Block(int frames, double sampleRate);

    int m_nBlock = 0;
    double m_dFirst = 0.0;
    double m_dPrevious = 0.0;
    double m_dSum = 0.0;
    int m_nIntervals = 0;
    double m_dDrift = 0.0;
    double m_dLastEvaluation = 0.0;
    double m_dRatio = 0.0;
    int m_nFrames = 0;
    double m_dSampleRate = 0.0;
    int m_nMismatches = 0;
};
