#pragma once
// Parameters of the sweep detector: the band of the sweep to select, the sweep's duration and kind
// (read by the caller), and the channel of the file to follow.
struct CSweepDetector_settings {
    double m_dStartFrequency = 50.0; // Hz
    double m_dStopFrequency = 300.0; // Hz
    double m_dSweepTime = 60.0;      // seconds
    int m_nSweepKind = 0;            // 0 linear, 1 logarithmic
    int m_nChannel = 1;
};
