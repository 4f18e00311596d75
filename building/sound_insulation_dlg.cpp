/*
 * Fills the record's measured series from folders picked in the position dialog. Each button
 * handler clears its loaded flag, lets a Select method put the measurement folders into a member
 * list, then reads the files of that list into an average and an array with one entry per file.
 * The selection must come first, because the loaders work from the lists and not from the returned
 * folder. Loading the source room can also replace the receiving room's series when the
 * measurement has a second channel. Every handler ends by refreshing the button colours, also
 * after a cancelled selection.
 */
#include "building/sound_insulation_dlg.h"

#include "common/controls/managed_folders.h"
#include "common/file_helpers.h"
#include "common/path_helpers.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {

CString LevelFile(const CString& folder, int channel) {
    return JoinPath(folder, CLevelResult::getFileName(channel));
}

CString ReverbFile(const CString& folder, int channel) {
    return JoinPath(folder, CReverb_results::GetFileName(channel));
}

void ShowText(const CString& text) {
    AfxMessageBox(text);
}

} // namespace

CString CSoundInsulationDlg::SelectPosition(CRoomManagerRecord* place) {
    return SelectManagedPositionFolder(GetLangString(1000289), place);
}

// An empty result means stop, whether there is no place, the dialog was cancelled or the place has
// no positions. Callers rely on this before they dereference their wizard pointer.
CString CSoundInsulationDlg::SelectPlace(CRoomManagerRecord* place) {
    if (!place)
        return CString();
    CString result = SelectPosition(place);
    // Without the manager the dialog's folder is returned as it is and the position counts are not
    // checked.
    if (!place->m_bUseManager || result.IsEmpty())
        return place->m_bUseManager ? CString() : result;
    // With the manager the dialog's result matters just for being empty or not; the folder itself
    // comes from the place.
    result = place->GetCurrentPositionFolder();
    // Refused when both counts are missing: 0 microphones with 2 loudspeakers still passes.
    if (place->m_nMicrophonePositions <= 0 && place->m_nLoudspeakerPositions <= 0) {
        CString text;
        text.Format(GetLangString(1000828), (const char*)place->m_location.m_strRoomName,
                    (const char*)place->m_location.m_strSectionName);
        ShowText(text);
        return CString();
    }
    return result;
}

// The incoming result is overwritten before it is read; the method's real output is the folder
// list it fills, together with the record's position and microphone counts for the two rooms.
CString CSoundInsulationDlg::SelectLevelMeasurements(CString result, int kind, CStringArray* target) {
    CString folder = SelectPlace(m_pLevelWizard);
    if (folder.IsEmpty())
        return folder;
    result = folder;
    CRoomManagerRecord& place = *m_pLevelWizard;
    const int channels = place.CountMeasuredChannels();
    if (channels < 3) {
        // A two-channel measurement holds both rooms. It has to enter through the source room,
        // whose handler then loads the receiving room from the second channel.
        if (kind == kReceivingRoom && channels == 2) {
            ShowText("Diese Messung enthält 2 Kanäle. Bitte laden Sie diese in den Senderaum.");
            return CString();
        }
        if (target)
            place.GetMeasurementList(*target);
        else if (kind == kBackgroundNoise)
            place.GetMeasurementList(m_NoiseFolders);
        else if (kind == kSourceRoom)
            place.GetMeasurementList(m_TXFolders, &m_Record.m_TXPositionCount, &m_Record.m_TXMicCounts);
        else
            place.GetMeasurementList(m_RXFolders, &m_Record.m_RXPositionCount, &m_Record.m_RXMicCounts);
    } else {
        if (target)
            place.GetAllChannelsMeasurementList(*target);
        else if (kind == kSourceRoom)
            place.GetAllChannelsMeasurementList(m_TXFolders, &m_Record.m_TXPositionCount,
                                                &m_Record.m_TXMicCounts);
        else if (kind == kReceivingRoom)
            place.GetAllChannelsMeasurementList(m_RXFolders, &m_Record.m_RXPositionCount,
                                                &m_Record.m_RXMicCounts);
    }
    return result;
}

// keepList is tested for null and never written through.
CString CSoundInsulationDlg::SelectReverbMeasurements(CString result, int* keepList) {
    CString folder = SelectPlace(m_pReverbWizard);
    if (folder.IsEmpty())
        return folder;
    result = folder;
    if (!keepList)
        m_pReverbWizard->GetMeasurementList(m_ReverbFolders);
    return result;
}

void CSoundInsulationDlg::WarnDifferentRanges(int files, double unionLow, double unionHigh, double commonLow,
                                              double commonHigh) {
    // Files of 100 to 3150 Hz and 50 to 5000 Hz have the union 50 to 5000 and the common range 100
    // to 3150, so the message appears. It does not stop the loading.
    if (unionLow == commonLow && unionHigh == commonHigh)
        return;
    CString text;
    text.Format(GetLangString(1000838), files, unionLow, unionHigh, commonLow, commonHigh);
    ShowText(text);
}

// Works in two passes, since the number of existing files sizes the array and is passed with every
// accumulate call. The loaded flag is set here but not cleared, so callers must zero it first; it
// stays 0 when no file exists.
void CSoundInsulationDlg::LoadLevelSeries(const CStringArray& folders, CLevelResult& average,
                                          CLevelResultArray& records, int& loaded, bool nameRecords,
                                          bool reportMissing) {
    average.reset();
    double lowCommon = 0, highCommon = 0, lowUnion = 0, highUnion = 0;
    const int files = getLevelFilesCommonFrequencyRange(folders, m_Channel, lowCommon, highCommon);
    getLevelFilesFrequencyRange(folders, m_Channel, lowUnion, highUnion);
    WarnDifferentRanges(files, lowUnion, highUnion, lowCommon, highCommon);

    int existing = 0;
    for (int i = 0; i < folders.GetSize(); i++) {
        const CString path = LevelFile(folders[i], m_Channel);
        if (FileExistsLong(path)) {
            existing++;
        } else if (reportMissing) {
            CString text;
            text.Format("Messung für existiert nicht '%s'", (const char*)path);
            ShowText(text);
        }
    }
    records.SetSize(existing);
    int k = 0;
    // The bound on k keeps writes inside the array if a file appears between the two passes.
    for (int i = 0; i < folders.GetSize() && k < existing; i++) {
        const CString path = LevelFile(folders[i], m_Channel);
        if (!FileExistsLong(path))
            continue;
        CLevelResult scratch;
        scratch.load(path, "");
        records[k].load(path, "");
        if (nameRecords)
            records[k].name = GetParentFolderName(path);
        average.accumulate(scratch, existing, lowCommon, highCommon);
        loaded = 1;
        k++;
    }
}

void CSoundInsulationDlg::OnSourceLevel() {
    // Cleared before the dialog opens, so a cancelled selection also leaves the series marked as
    // not loaded.
    m_TXLoaded = 0;
    if (SelectLevelMeasurements(CString(), kSourceRoom).IsEmpty()) {
        UpdateButtonColors();
        return;
    }
    LoadLevelSeries(m_TXFolders, m_Record.m_TXLevel, m_Record.m_TXLevelArray, m_TXLoaded, true, false);
    if (HasSecondChannel())
        LoadSecondChannel();
    UpdateButtonColors();
}

void CSoundInsulationDlg::OnReceivingLevel() {
    m_RXLoaded = 0;
    if (SelectLevelMeasurements(CString(), kReceivingRoom).IsEmpty()) {
        UpdateButtonColors();
        return;
    }
    OnRxLevelCommon();
}

void CSoundInsulationDlg::OnRxLevelCommon() {
    // Cleared here as well, because LoadSecondChannel arrives without passing through
    // OnReceivingLevel.
    m_RXLoaded = 0;
    LoadLevelSeries(m_RXFolders, m_Record.m_RXLevel, m_Record.m_RXLevelArray, m_RXLoaded, true, true);
    UpdateButtonColors();
}

void CSoundInsulationDlg::OnBackgroundNoise() {
    m_NoiseLoaded = 0;
    if (SelectLevelMeasurements(CString(), kBackgroundNoise).IsEmpty()) {
        UpdateButtonColors();
        return;
    }
    LoadLevelSeries(m_NoiseFolders, m_Record.m_RXNoise, m_Record.m_RXNoiseArray, m_NoiseLoaded, false, false);
    UpdateButtonColors();
}

// Judges by the first source folder alone; LoadSecondChannel reports any others that lack the
// channel.
bool CSoundInsulationDlg::HasSecondChannel() const {
    if (m_TXFolders.GetSize() == 0)
        return false;
    return FileExistsLong(LevelFile(m_TXFolders[0] + CRoomManagerRecord::GetChannelPathPart(1), m_Channel));
}

void CSoundInsulationDlg::LoadSecondChannel() {
    // Channel indexes count from 0, so 1 is the channel the message calls "Kanal 2". This replaces
    // the receiving room's folders and counts.
    if (m_pLevelWizard)
        m_pLevelWizard->GetChannelMeasurementList(1, m_RXFolders, &m_Record.m_RXPositionCount,
                                                  &m_Record.m_RXMicCounts);
    for (int i = 0; i < m_TXFolders.GetSize(); i++) {
        const CString folder = m_TXFolders[i] + CRoomManagerRecord::GetChannelPathPart(1);
        if (!FileExistsLong(LevelFile(folder, m_Channel))) {
            CString text;
            text.Format("Kanal 2 für Messung '%s' existiert nicht", (const char*)folder);
            ShowText(text);
        }
    }
    OnRxLevelCommon();
}

// Stricter than the level series: each file must span 100 to 3150 Hz, and the first that does not
// discards the whole series.
void CSoundInsulationDlg::OnReverberation() {
    m_ReverbLoaded = 0;
    if (SelectReverbMeasurements(CString()).IsEmpty()) {
        UpdateButtonColors();
        return;
    }
    m_Record.m_RXReverb.Clear();
    double lowCommon = 0, highCommon = 0, lowUnion = 0, highUnion = 0;
    const int files = CReverb_results::GetCommonFrequencyRange(m_ReverbFolders, m_Channel, lowCommon, highCommon);
    CReverb_results::GetFrequencyRangeUnion(m_ReverbFolders, m_Channel, lowUnion, highUnion);
    WarnDifferentRanges(files, lowUnion, highUnion, lowCommon, highCommon);

    int existing = 0;
    for (int i = 0; i < m_ReverbFolders.GetSize(); i++)
        if (FileExistsLong(ReverbFile(m_ReverbFolders[i], m_Channel)))
            existing++;
    m_Record.m_RXReverbArray.SetSize(existing);
    int k = 0;
    for (int i = 0; i < m_ReverbFolders.GetSize() && k < existing; i++) {
        const CString path = ReverbFile(m_ReverbFolders[i], m_Channel);
        if (!FileExistsLong(path))
            continue;
        CReverb_results scratch;
        scratch.Clear();
        scratch.Load(path, "");
        const double lowest = scratch.GetLowestBandFrequency();
        const double highest = scratch.GetHighestBandFrequency();
        // The lower limit is reported first: a file from 125 to 2500 Hz gives the message with 125
        // and 100, one from 50 to 2500 Hz the message with 2500 and 3150.
        const bool lowCut = lowest > 100.0;
        if (lowCut || highest < 3150.0) {
            // Earlier files may already be in the array and the average, with the flag at 1, so
            // all three are taken back before returning.
            CBuildingAcousticsRecord::ClearReverbArray(m_Record.m_RXReverbArray);
            m_Record.m_RXReverb.ClearToZero();
            CString text;
            text.Format(GetLangString(lowCut ? 1000836 : 1000837), (const char*)m_ReverbFolders[i],
                        lowCut ? lowest : highest, lowCut ? 100.0 : 3150.0);
            ShowText(text);
            m_ReverbLoaded = 0;
            UpdateButtonColors();
            return;
        }
        m_Record.m_RXReverbArray[k].Load(path, "");
        m_Record.m_RXReverb.AccumulateAverage(scratch, existing, lowCommon, highCommon);
        m_ReverbLoaded = 1;
        k++;
    }
    UpdateButtonColors();
}
