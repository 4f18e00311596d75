#pragma once
// CPlotImpulseRecord: the impulse response a plot shows as a spectrogram, kept by the plot's owner
// (not owned by the plot), and the one its 3-D waterfall cuts into rows. A new response gets a new
// serial.
class CPlotImpulseRecord {
public:
    double m_sampleRate = -1.0;
    int m_sampleCount = 0;
    int m_serial = 0;
    float* m_samples = nullptr;
    int m_validCount = 0; // above 0 while a response is present
};
