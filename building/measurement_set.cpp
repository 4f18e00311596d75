/*
 * Lets the user choose measurement positions and averages their level files. Load calls
 * SelectPositions, which fills m_Folders, then compares the files' frequency ranges and reads each
 * existing file into m_Records while adding it to m_Average. The channel in m_Channel decides
 * which file of a folder is meant, so it has to be set before Load.
 */
#include "building/measurement_set.h"

#include "common/controls/measurement_place_selection.h"
#include "common/controls/room_manager_record.h"
#include "common/file_helpers.h"
#include "common/path_helpers.h"
#include "platform/system/message_box.h"
#include "room/wizard_level_settings.h"
#include "texts/lang_string.h"

namespace {

constexpr int kTextAverage = 1000289;
constexpr int kTextNoMeasurements = 1000828;
constexpr int kTextDifferentRanges = 1000838;

} // namespace

void CMeasurementSet::Clear() {
    m_Average.reset();
    m_Records.RemoveAll();
    m_Loaded = 0;
    m_Folders.RemoveAll();
    m_PositionCount = 0;
    m_Counts.RemoveAll();
}

CString CMeasurementSet::SelectPositions() {
    // The place is used by reference, so the selection acts on the caller's record or the shared
    // settings, not on a copy.
    CRoomManagerRecord& place = m_pLevelWizard ? *m_pLevelWizard : GetLevelWizardSettings();
    CString result = SelectMeasurementPosition(GetLangString(kTextAverage), place);
    if (!place.m_bUseManager || result.IsEmpty())
        return result;
    result = place.GetCurrentPositionFolder();
    if (place.m_nMicrophonePositions > 0 || place.m_nLoudspeakerPositions > 0) {
        place.GetMeasurementList(m_Folders, &m_PositionCount, &m_Counts);
        return result;
    }
    CString text;
    text.Format(GetLangString(kTextNoMeasurements), place.m_location.m_strRoomName.GetString(),
                place.m_location.m_strSectionName.GetString());
    AfxMessageBox(text);
    return CString();
}

int CMeasurementSet::Load() {
    // Cleared first, so a cancelled selection reports 0; the records and the average of an earlier
    // load stay untouched in that case.
    m_Loaded = 0;
    if (SelectPositions().IsEmpty())
        return 0;
    m_Average.reset();
    double lowUnion = 0, highUnion = 0, lowCommon = 0, highCommon = 0;
    const int files = getLevelFilesFrequencyRange(m_Folders, m_Channel, lowUnion, highUnion);
    getLevelFilesCommonFrequencyRange(m_Folders, m_Channel, lowCommon, highCommon);
    // Differing ranges only bring a message. Loading goes on, and the average is formed over the
    // common range.
    if (lowUnion != lowCommon || highUnion != highCommon) {
        CString text;
        text.Format(GetLangString(kTextDifferentRanges), files, lowUnion, highUnion, lowCommon, highCommon);
        AfxMessageBox(text);
    }
    // Counted in a pass of its own because the array is sized once and accumulate needs the total
    // number from the first record on.
    int existing = 0;
    for (int i = 0; i < m_Folders.GetSize(); i++)
        if (FileExistsLong(JoinPath(m_Folders[i], CLevelResult::getFileName(m_Channel))))
            existing++;
    m_Records.RemoveAll();
    m_Records.SetSize(existing);
    int k = 0;
    // The limit on k keeps the writes inside the array should another file turn up between the two
    // passes.
    for (int i = 0; i < m_Folders.GetSize() && k < existing; i++) {
        const CString path = JoinPath(m_Folders[i], CLevelResult::getFileName(m_Channel));
        if (!FileExistsLong(path))
            continue;
        m_Records[k].load(path, "");
        // The folder's name tells the positions apart, as the files in all folders share one name.
        m_Records[k].name = GetParentFolderName(path);
        m_Average.accumulate(m_Records[k], existing, lowCommon, highCommon);
        m_Loaded = 1;
        k++;
    }
    return m_Loaded;
}
