#pragma once
// CChirpLevelSaveLink: the save of the two-channel chirp's band levels as a level measurement — the
// level wizard's measurement folder and, per channel, the level statistics and the level result of its
// third-octave levels. The room report runs install it; without it the question's Yes saves nothing.
#include <vector>

#include "platform/base/cstring.h"

class CChirpLevelSaveLink {
public:
    virtual ~CChirpLevelSaveLink() = default;
    // The level wizard's measurement folder; empty when none is chosen.
    virtual CString LevelMeasurementFolder() = 0;
    // Channel `index` (0 or 1) of the measurement into the folder: band centres (Hz) and levels (dB).
    virtual void SaveChannel(const CString& folder, int index, const std::vector<float>& centres,
                             const std::vector<float>& levelsDb) = 0;
};

CChirpLevelSaveLink* GetChirpLevelSaveLink();
void SetChirpLevelSaveLink(CChirpLevelSaveLink* link);
