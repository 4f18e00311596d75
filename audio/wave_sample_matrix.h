#pragma once
// A whole multi-channel wave file in memory: one row of frames per channel, the value of channel c
// at frame k at index k + c x frames.
#include <cstdint>
#include <memory>

struct CWaveSampleMatrix {
    int32_t m_frames = 0;
    int32_t m_channels = 0;
    double m_sampleRate = 0.0;
    std::unique_ptr<float[]> m_pData;

    // Frees the old data and zeroes a new block; false (frames and channels 0) when it cannot be had.
    bool allocate(int32_t frames, int32_t channels);
    void clear();
    float& at(int32_t frame, int32_t channel) {
        return m_pData[static_cast<size_t>(frame) +
                       static_cast<size_t>(channel) * static_cast<size_t>(m_frames)];
    }
};
