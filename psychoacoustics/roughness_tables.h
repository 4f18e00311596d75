#pragma once
// The fixed tables of the roughness model for blocks of 8192 samples at 48 kHz, built once.
constexpr int kRoughnessBlock = 8192;
constexpr int kRoughnessChannels = 47;
constexpr int kFirstAudibleBin = 3;
constexpr int kLastAudibleBin = 3413;

struct RoughnessTables {
    float window[kRoughnessBlock]; // periodic Blackman window
    double windowMean;
    float earTransmission[kRoughnessBlock]; // a0(b): 1 outside the audible bins
    float bark[kLastAudibleBin + 1];        // z(b) of the audible bins
    float threshold[kLastAudibleBin + 1];   // T(b) of the audible bins in dB
    float channelThreshold[kRoughnessChannels];
    float channelWeight[kRoughnessChannels]; // g[k]
    // Modulation weighting of channel k: modulationWeight[k][b - 2] for bins 2 .. lastWeightedBin[k].
    const float* modulationWeight[kRoughnessChannels];
    int lastWeightedBin[kRoughnessChannels];
};

const RoughnessTables& GetRoughnessTables();
