#pragma once
// A whole mono wave file in memory.
#include <cstdint>
#include <memory>

struct CWaveMonoSamples {
    int32_t m_frames = 0;
    double m_sampleRate = 0.0;
    std::unique_ptr<float[]> m_pSamples;

    void clear() {
        m_pSamples.reset();
        m_frames = 0;
        m_sampleRate = 0.0;
    }
};
