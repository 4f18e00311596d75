// The state reset of the sound insulation dialog and its editing of a level spectrum.
#include <cmath>
#include <vector>

#include "building/sound_insulation_dlg.h"
#include "platform/system/message_box.h"
#include "room/spectrum_dlg.h"

// Empties the dialog's record together with the flags and counts that describe it, and edits a
// level spectrum through copies in decibels, because the record holds linear amplitudes.
void CSoundInsulationDlg::Reset() {
    m_Record.Reset();
    m_TXLoaded = 0;
    m_RXLoaded = 0;
    m_NoiseLoaded = 0;
    m_ReverbLoaded = 0;
    m_Record.m_TXMicCounts.RemoveAll();
    m_Record.m_RXMicCounts.RemoveAll();
    m_Record.m_TXPositionCount = 0;
    m_Record.m_RXPositionCount = 0;
}

int CSoundInsulationDlg::EditLevelSpectrum(CLevelResult& record, CString title) {
    int first = 0, count = 0;
    record.findBandRange(LEVEL_BANDS_THIRD_OCTAVE, 50, 5000, first, count);
    std::vector<float> centres(record.band3Centre + first, record.band3Centre + first + count);
    std::vector<float> levels(static_cast<size_t>(count));
    for (int i = 0; i < count; i++)
        levels[i] = static_cast<float>(20.0 * std::log10(record.band3Value[first + i]));
    CSpectrumDlg dlg;
    dlg.m_Title = title;
    dlg.m_EnergyAverage = 1;
    dlg.m_Frequency = centres.data();
    dlg.m_Level = levels.data();
    dlg.m_BandCount = count;
    if (dlg.DoModal() != IDOK)
        return 0;
    // Reached on OK only, so Cancel leaves the record untouched. This inverts the 20 log10 above:
    // an amplitude of 1000 is edited as 60 dB, and 60 dB is stored as 1000 again.
    for (int i = 0; i < count; i++)
        record.band3Value[first + i] = static_cast<float>(std::pow(10.0, levels[i] / 20.0));
    return dlg.m_Changed;
}
