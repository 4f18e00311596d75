#pragma once
// Parameters of a block spectrum analysis: FFT length, window, overlap, smoothing, weighting, averaging.

struct CAnalysisBlock_settings {
    int m_nFFTLength = 1024;
    int m_nWindow = 0;
    double m_dOverlap = 0.0;
    int m_nSmoothingBandsPerOctave = -1; // -1: no smoothing
    int m_nWeighting = 0;
    int m_nAveraging = 0; // 0 mean, 1 maximum hold
    int m_nLastWord = 0;  // kept with the record, read by nobody
};
