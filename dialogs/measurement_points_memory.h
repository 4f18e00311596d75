#pragma once
// CMeasurementPointsMemory: what the level dialogs need of a long-term recording (the logger's header):
// the memory its data take when loaded with a number of points, with or without the spectral data
// (number-of-measurement-points dialog), and the facts the SPL Viewer's selection dialog lists (wideband
// configurations, bands, blocks, interval and start). The logger fills it; the facts default to a
// recording without widebands, bands or blocks.
#include <cstdint>

#include "platform/framework/time.h"

class CMeasurementPointsMemory {
public:
    virtual ~CMeasurementPointsMemory() = default;
    // Bytes; -1 when the need does not fit into 64 bits.
    virtual int64_t GetMemoryNeed(int points, bool skipSpectral) const = 0;

    // The wideband configurations and the weighting kind of each (0 Z, 1 A, 2 C, ...).
    virtual int GetWidebandCount() const { return 0; }
    virtual int GetWidebandWeighting(int index) const {
        (void)index;
        return 0;
    }
    // The bands and their centre frequencies in Hz.
    virtual int GetBandCount() const { return 0; }
    virtual double GetBandCentre(int index) const {
        (void)index;
        return 0.0;
    }
    // The recording: its data blocks, the block interval in s and the start time.
    virtual int64_t GetBlockCount() const { return 0; }
    virtual double GetBlockInterval() const { return 0.0; }
    virtual CTime GetStartTime() const { return CTime(); }
};
