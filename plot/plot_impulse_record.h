#pragma once
// CPlotImpulseRecord: the impulse response a plot shows as a spectrogram, kept by the plot's owner
// (not owned by the plot). A new response gets a new serial.
class CPlotImpulseRecord {
public:
    double m_sampleRate = -1.0;
    int m_sampleCount = 0;
    int m_serial = 0;
    float* m_samples = nullptr;
};
