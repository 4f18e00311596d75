#pragma once
// CBandMeterRecord: the band part of a meter reading that the export writers put into text files:
// the in-band level, the band centres and the linear band levels of each channel (channel after
// channel, kMaxBands per channel). A band whose first-channel value is exactly kEmptyBand holds no
// value.
#include <cstddef>
#include <vector>

struct CBandMeterRecord {
    static constexpr int kMaxBands = 1024;
    static constexpr int kMaxChannels = 64;
    static constexpr float kEmptyBand = 1.234e-9f;

    // Sizes the arrays for the counts (bounded to the capacities); every band level starts empty.
    void Resize(int bands, int channels);
    float& Level(int channel, int band) {
        return levels[static_cast<std::size_t>(channel) * kMaxBands + band];
    }
    float Level(int channel, int band) const {
        return levels[static_cast<std::size_t>(channel) * kMaxBands + band];
    }

    double inbandLevel = 0.0; // dB
    int bandCount = 0;
    int channelCount = 1;
    std::vector<float> centres; // Hz
    std::vector<float> levels;  // linear
};
