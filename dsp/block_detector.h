#pragma once
// CBlockDetector: a stage of the input chain that passes each piece unchanged; it keeps the stage's
// place in the chain and its sample rate.
class CBlockDetector {
public:
    virtual ~CBlockDetector() = default;
    virtual void process(float* samples, int count) {
        (void)samples;
        (void)count;
    }

    double m_sampleRate = 0.0;
};
