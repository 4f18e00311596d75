#pragma once
// The impulse response that a measurement view shows and that the plot engine cuts into waterfall rows:
// the view owns it and changes the serial whenever the response changes.
struct CImpulseResponseRecord {
    int m_serial = 0;
    double m_sampleRate = 0.0; // Hz
    int m_sampleCount = 0;
    float* m_samples = nullptr; // not owned
    int m_validCount = 0;       // above 0 while a response is present
};
