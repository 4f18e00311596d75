/*
 * Stores the band levels of a two-channel chirp in the form of a level measurement. One method
 * lets the user choose the folder; the other writes one channel's statistics file and then its
 * level file into the folder it is given. Both take their names from the shared level wizard
 * settings.
 */
#include "room_projects/runs/chirp_level_save.h"

#include <algorithm>
#include <cmath>

#include "common/controls/measurement_folders.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "logging/spl_statistics.h"
#include "noise_reports/records/level_result.h"
#include "platform/framework/time.h"
#include "room/wizard_level_settings.h"
#include "texts/lang_string.h"

CString CChirpLevelSave::LevelMeasurementFolder() {
    CWizardLevel_settings& wizard = GetLevelWizardSettings();
    CRoomManagerRecord* record = &wizard;
    return SelectMeasurementFolder(GetLangString(1000018), GetAppFolderTree().GetPath(FOLDER_LEVEL),
                                   wizard.m_strMeasurementName, record);
}

void CChirpLevelSave::SaveChannel(const CString& folder, int index, const std::vector<float>& centres,
                                  const std::vector<float>& levelsDb) {
    const CWizardLevel_settings& wizard = GetLevelWizardSettings();
    CSPL_Statistics statistics;
    statistics.m_data.m_startTime = CTime::GetCurrentTime();
    statistics.m_data.m_nChannelsTotal = 2;
    statistics.m_data.m_nChannel = index;
    statistics.exportAll(JoinPath(folder, wizard.m_strMeasurementList), "");
    // The statistics file leaves a level file of its empty logger; the chirp's bands replace it.
    const size_t n = std::min(centres.size(), levelsDb.size());
    // The level file is given linear amplitudes, so each dB value is converted: 20 dB becomes 10,
    // 0 dB becomes 1. With 31 centres and 30 levels, n is 30 and the last centre is dropped.
    std::vector<float> linear(n);
    for (size_t i = 0; i < n; i++)
        linear[i] = static_cast<float>(std::pow(10.0, levelsDb[i] / 20.0));
    CLevelResult result;
    result.setBand3Values(static_cast<int>(n), centres.data(), linear.data());
    result.save(JoinPath(folder, CLevelResult::getFileName(index)), "");
}
