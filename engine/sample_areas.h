#pragma once
// The two sample areas of the block path, allocated once for the program's life: the channel input area
// (64 channels of kChannelStride floats, channel c at c x kChannelStride) and the interleave area.
constexpr int kChannelStride = 262144;
constexpr int kSampleAreaChannels = 64;
constexpr int kInterleaveSize = 16777216;

float* GetChannelInputArea();
float* GetInterleaveArea();
