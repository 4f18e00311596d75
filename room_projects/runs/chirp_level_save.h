#pragma once
// CChirpLevelSave: the two-channel chirp's band levels saved as a level measurement. The folder is the
// level wizard's choice of a new measurement below the level folder (or its room manager's place);
// each channel's folder gets a statistics file of a logger that holds no blocks (start time now, two
// channels, the channel's index) under the wizard's statistics file name, with its CSV tables, and the
// channel's level file ("level_CH<n>.rta") of its third-octave levels.
#include "room/windows/chirp_level_save_link.h"

class CChirpLevelSave : public CChirpLevelSaveLink {
public:
    // Empty when the user cancels.
    CString LevelMeasurementFolder() override;
    // The folder exists. Band values that do not pair with a centre are left out.
    void SaveChannel(const CString& folder, int index, const std::vector<float>& centres,
                     const std::vector<float>& levelsDb) override;
};
