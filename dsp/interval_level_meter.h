#pragma once
// RMS, minimum, maximum and peak of consecutive intervals (0.5 s) of a sample stream.
#include <cstdint>

class CIntervalLevelMeter {
public:
    void reset();
    // 32-bit integer samples; results scaled to full scale 1 (1/2147483647).
    void processInt32(const int32_t* samples, int count);
    // Float samples; results unscaled.
    void processFloat(const float* samples, int count);

    double m_dRms = 0.0;
    double m_dMin = 0.0;
    double m_dMax = 0.0;
    double m_dPeak = 0.0;
    double m_dSampleRate = 0.0;
    double m_dInterval = 0.5;
    int m_nSamplesPerInterval = -1;
    int m_nCountdown = -1;
    double m_dSum = 0.0;
    double m_dRunMin = 1e100;
    double m_dRunMax = -1e100;
    int m_nReserved = 0;
    int m_nRunMinInt = 2147483647;
    int m_nRunMaxInt = -2147483647 - 1;

private:
    void step(double v, double scale);
};
