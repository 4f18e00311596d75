#include "view/band_meter_record.h"

#include <algorithm>

void CBandMeterRecord::Resize(int bands, int channels) {
    bandCount = std::max(0, std::min(bands, kMaxBands));
    channelCount = std::max(1, std::min(channels, kMaxChannels));
    centres.assign(static_cast<size_t>(bandCount), 0.0f);
    levels.assign(static_cast<size_t>(channelCount) * kMaxBands, kEmptyBand);
}
