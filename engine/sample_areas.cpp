#include "engine/sample_areas.h"

float* GetChannelInputArea() {
    static float* area = new float[static_cast<long long>(kSampleAreaChannels) * kChannelStride]();
    return area;
}

float* GetInterleaveArea() {
    static float* area = new float[kInterleaveSize]();
    return area;
}
