// CSndView: the commands of the telephone loudness-rating measurement (sending and receiving loudness
// ratings) and the rating shown while a rating display is on.
#include <algorithm>
#include <cmath>

#include "audio/spl_range.h"
#include "audio/spl_range_settings.h"
#include "common/controls/file_choosers.h"
#include "dialogs/entry/calibration_ref_level_dlg.h"
#include "dialogs/loudness_rating.h"
#include "engine/engine_channel_analyser.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/system/message_box.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"

// Runs the telephone loudness-rating commands against one rating object owned by the application:
// calibrating the input, recording reference band levels, switching the display, and loading or
// saving the data. While a display is on, the text update takes the live third-octave values into
// that object and formats the computed rating. The two display flags are shared by all views, and
// the command handler keeps at most one of them set. Without the rating object the commands do
// nothing and are greyed out.
int CSndView::s_bSLRDisplay = 0;
int CSndView::s_bRLRDisplay = 0;

namespace {

enum : UINT {
    kSLRAcoustic = 33182,
    kSLRMeasurePm = 33183,
    kSLRElectrical = 33184,
    kSLRDisplay = 33186,
    kSLRLoad = 33187,
    kSLRSave = 33188,
    kRLRAcoustic = 33189,
    kRLRDisplay = 33190,
    kRLRMeasureEj = 33191,
    kRLRElectrical = 33192,
    kRLRLoad = 33193,
    kRLRSave = 33194,
};

constexpr int kCurrentBandValue = 3;
// Stands in for a band without a meter. Being above zero, it keeps a logarithm finite: its log10
// is -30, where zero would give minus infinity.
constexpr float kNoBandMeter = 1e-30f;

CLoudnessRating* Rating() {
    CViewAppNeighbour* app = GetViewAppNeighbour();
    return app ? app->GetLoudnessRating() : nullptr;
}

// Channel 1's current third-octave band values (linear) into a record; no bands without an analyser.
void TakeBandLevels(CLevelResult& record) {
    CSoundIn* engine = GetSoundIn();
    CEngineChannelAnalyser* analyser = engine ? engine->m_pAnalyser[0] : nullptr;
    if (!analyser) {
        record.reset();
        return;
    }
    // The engine's count is clamped to the size of the fixed arrays below, so a larger count
    // cannot write past them and a negative one becomes 0.
    const int bands = std::max(0, std::min(engine->GetNumberOfBands(0), CLevelResult::kThirdOctaves));
    float centres[CLevelResult::kThirdOctaves] = {};
    float values[CLevelResult::kThirdOctaves] = {};
    for (int b = 0; b < bands; ++b) {
        centres[b] = engine->GetBandCenter(0, b);
        values[b] =
            analyser->hasBandMeter(b) ? analyser->getBandMeterValue(b, kCurrentBandValue) : kNoBandMeter;
    }
    record.setBand3Values(bands, centres, values);
}

// After a loudness-rating calibration the current range's lower limit reads as no limit.
void ClearRangeLowerLimit() {
    // The engine's range settings come first; the application's are used when there is no engine
    // or it holds none. Without a current range nothing is changed.
    CSoundIn* engine = GetSoundIn();
    CSPL_Range_settings* ranges = engine ? engine->m_App.m_pRangeSettings : nullptr;
    if (!ranges)
        if (CViewAppNeighbour* app = GetViewAppNeighbour())
            ranges = app->GetRangeSettings();
    if (CSPL_Range* range = ranges ? ranges->getCurrentRange() : nullptr)
        range->m_strNameMin = "-99";
}

} // namespace

void CSndView::OnLoudnessCommand(UINT id) {
    CLoudnessRating* rating = Rating();
    if (!rating)
        return;
    switch (id) {
    case kSLRAcoustic:
    case kRLRAcoustic:
        // 94 dB is 1 Pa: the band values then read in Pa.
        AfxMessageBox("Bitte legen Sie ein Schallpegelkalibrator mit 94dB an das Messmikrofon");
        // A target of 0 dB for the 94 dB tone makes 1 Pa the reference, so a linear value of 1
        // stands for 1 Pa.
        CalibrateTo(0.0, 60.0, 0);
        ClearRangeLowerLimit();
        break;
    case kSLRElectrical:
    case kRLRElectrical: {
        CCalibrationRefLevelDlg dlg(this);
        dlg.m_strCaption = "Eingangsspannung V RMS";
        dlg.m_strLabel = "Eingangsspannung V RMS";
        dlg.m_strUnit = "V";
        dlg.m_dMinimum = 0.001;
        dlg.m_dMaximum = 10.0;
        dlg.m_dValue = rating->referenceVoltage;
        // Cancelling returns before the stored voltage or the calibration is touched.
        if (dlg.DoModal() != IDOK)
            return;
        rating->referenceVoltage = dlg.m_dValue;
        // The voltage becomes a level relative to 1 V: 1 V gives 0 dB, 0.001 V gives -60 dB and 10
        // V gives 20 dB.
        CalibrateTo(20.0 * std::log10(dlg.m_dValue), 60.0, 0);
        ClearRangeLowerLimit();
        break;
    }
    case kSLRMeasurePm:
        TakeBandLevels(rating->Pm);
        break;
    case kRLRMeasureEj:
        TakeBandLevels(rating->Ej);
        break;
    case kSLRDisplay:
    case kRLRDisplay: {
        // References to the two flags let one branch serve both displays.
        int& mine = id == kSLRDisplay ? s_bSLRDisplay : s_bRLRDisplay;
        int& other = id == kSLRDisplay ? s_bRLRDisplay : s_bSLRDisplay;
        mine = mine ? 0 : 1;
        // Switching one display on switches the other off. The text is emptied only when the
        // display goes off; on a change from one to the other the old text stays until the next
        // update.
        if (mine)
            other = 0;
        else
            m_strLoudnessRating.Empty();
        break;
    }
    case kSLRLoad:
    case kRLRLoad:
    case kSLRSave:
    case kRLRSave: {
        // The id yields two independent choices, SLR or RLR and load or save. The first also picks
        // the section name, so each rating is read from the section it was written to.
        const bool slr = id == kSLRLoad || id == kSLRSave;
        const CString description = slr ? "SLR file" : "RLR file";
        const CString extension = slr ? "slr" : "rlr";
        const CString section = slr ? "SLR" : "RLR";
        const bool load = id == kSLRLoad || id == kRLRLoad;
        const CString path =
            load ? AskOpenFileName(description, extension, "") : AskSaveFileName(description, extension, "");
        if (path.IsEmpty())
            return;
        if (load)
            rating->load(path, section);
        else
            rating->save(path, section);
        break;
    }
    default:
        break;
    }
}

void CSndView::OnUpdateLoudnessCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(Rating() != nullptr);
    if (pCmdUI->m_nID == kSLRDisplay)
        pCmdUI->SetCheck(s_bSLRDisplay ? 1 : 0);
    else if (pCmdUI->m_nID == kRLRDisplay)
        pCmdUI->SetCheck(s_bRLRDisplay ? 1 : 0);
}

// Takes fresh band values on each call, so the rating follows the live signal. With both displays
// off, the text and the records stay as they are.
void CSndView::UpdateLoudnessRatingText() {
    CLoudnessRating* rating = Rating();
    if (!rating || (!s_bSLRDisplay && !s_bRLRDisplay))
        return;
    if (s_bSLRDisplay) {
        TakeBandLevels(rating->Vj);
        m_strLoudnessRating = CLoudnessRating::FormatRating("SLR", rating->computeSLR());
    } else {
        TakeBandLevels(rating->Pe);
        m_strLoudnessRating = CLoudnessRating::FormatRating("RLR", rating->computeRLR());
    }
}
