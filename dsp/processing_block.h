#pragma once
// Base of the filter blocks that are driven through one virtual process call.
class CProcessingBlock {
public:
    virtual void process(float* samples, int count) {
        (void)samples;
        (void)count;
    }
    virtual ~CProcessingBlock() = default;

    double m_sampleRate = -1.0;
    double m_designedRate = -2.0;
    int m_enable = 0;
};
