#pragma once
// CMeasurementPointsMemory: what the number-of-measurement-points dialog needs of a long-term
// recording's header: the memory its data take when loaded with a number of points, with or without the
// spectral data. The logger fills it from the recording's header.
#include <cstdint>

class CMeasurementPointsMemory {
public:
    virtual ~CMeasurementPointsMemory() = default;
    // Bytes; -1 when the need does not fit into 64 bits.
    virtual int64_t GetMemoryNeed(int points, bool skipSpectral) const = 0;
};
