// CSndView: the calibrations of the measured level: the level calibration dialogs, the quick calibration
// against a calibrator, the vibration calibration and the shift of channel 1 to a given reference.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "audio/spl_range_settings.h"
#include "audio/vibro_calibration_dlg.h"
#include "common/folder_tree.h"
#include "dialogs/level_calibration_dlg.h"
#include "dialogs/quick_calibration_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/main_window.h"
#include "platform/system/message_box.h"
#include "plot/plot_engine.h"
#include "remote/lan_client.h"
#include "settings/axis_prop.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/engine_display_lock.h"
#include "view/engine_input_lock.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"
#include "view/view_logger_neighbour.h"
#include "view/view_windows_neighbour.h"

namespace {

// Calibrates by adding the difference between a reference and the measured level to the engine's
// common offset or to one channel's scale. The paths share an order: read the level, refuse an
// unusable one, clear a stale offset, shift, switch the calibration on, undo it all if disabling
// was chosen, then save. The offset, the switch and the scales change under the input lock, while
// the level trace is read under the display lock. A remote request arrives as a posted message and
// ends in the same steps.
constexpr UINT kSetupCompleteCommand = 33072;
// Upper limit for the level without the old offset; CheckCalibrationLevel raises it for some
// devices and one capture mode.
constexpr float kLevelLimit_dB = -3.5f;
constexpr double kLowestLevel_dB = -60.0;
constexpr double kOffsetLimit_dB = 150.0;

double ToDb(double linear) {
    // There is no guard here: 0 gives -inf and a negative value NaN, which the calibrations catch
    // with isfinite before using the level.
    return 20.0 * std::log10(linear);
}

// Block value of the channel analyser's unweighted wideband meter in dB; -inf without one.
double AnalyserLevel_dB(int channel) {
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    if (!logger || !logger->HasWidebandMeter(channel, CViewLoggerNeighbour::kMeterZ))
        return -HUGE_VAL;
    return ToDb(logger->GetWidebandValue(channel, CViewLoggerNeighbour::kMeterZ, 2));
}

// The engine's own ranges come first, then the application's. The result can be null, which
// callers must handle.
CSPL_Range_settings* Ranges(CSoundIn* engine) {
    if (engine->m_App.m_pRangeSettings)
        return engine->m_App.m_pRangeSettings;
    CViewAppNeighbour* app = GetViewAppNeighbour();
    return app ? app->GetRangeSettings() : nullptr;
}

// The capture thread applies the offset, its switch and the channels' scales under the input lock;
// they are changed under it here.
void SetCalibrated(CSoundIn* engine, int on) {
    CEngineInputLock lock(*engine);
    engine->m_bCalibrated = on;
}

void AddChannelScale(CSoundIn* engine, int channel, double dB) {
    CEngineInputLock lock(*engine);
    // Adds to the existing scale, because callers pass the difference still left to the reference.
    engine->m_ChannelSettings.get(channel).scaleDb += dB;
}

// An offset outside (-150, 150) dB is no calibration: it is dropped before a new one.
void DiscardImplausibleOffset(CSoundIn* engine) {
    const double offset = engine->m_fCalibrationOffset_dB;
    // Written as a negated range test so that NaN, which fails both comparisons, is dropped too,
    // as is exactly 150 or -150.
    if (engine->m_bCalibrated && !(offset < kOffsetLimit_dB && offset > -kOffsetLimit_dB)) {
        CEngineInputLock lock(*engine);
        engine->m_fCalibrationOffset_dB = 0.0f;
        engine->m_bCalibrated = 0;
    }
}

void SetOffset(CSoundIn* engine, double offset) {
    // The offset and its linear factor change under one hold of the lock, so they stay a pair: 20
    // dB goes with factor 10, 0 dB with factor 1.
    CEngineInputLock lock(*engine);
    engine->m_fCalibrationOffset_dB = static_cast<float>(offset);
    engine->m_fCalibrationFactor = static_cast<float>(std::pow(10.0, offset / 20.0));
}

void Disable(CSoundIn* engine, bool channelScales) {
    // SetOffset takes the input lock again while it is held here, so the lock has to allow nesting
    // within one thread.
    CEngineInputLock lock(*engine);
    engine->m_bCalibrated = 0;
    SetOffset(engine, 0.0);
    if (channelScales)
        engine->m_ChannelSettings.setCalibrationAll(0.0);
}

// Posted rather than sent, so the command is handled only after the current handler has returned
// to the message loop.
void PostSetupComplete() {
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, kSetupCompleteCommand, 0);
}

// The level axis after a calibration to reference R: 0.3 R .. 1.3 R in a dB display (the other way
// round below 0 dB, -zeroHalfSpan .. +zeroHalfSpan at exactly 0 dB, R -/+ span / 2 for a span above 0,
// -130 .. 5 dB when the calibration was disabled); 0.001 .. 1 in a linear display.
void CalibratedAxisRange(bool dbY, double R, double zeroHalfSpan, double span, bool disabled, double* low,
                         double* high) {
    *low = 0.001;
    *high = 1.0;
    // The cases below override one another in order, so the last one that applies wins. A
    // reference of 94 dB alone gives 28.2 .. 122.2.
    if (!dbY)
        return;
    *low = 0.3 * R;
    *high = 1.3 * R;
    // For -20 dB the products are -6 and -26; swapped, they give -26 .. -6.
    if (R < 0.0)
        std::swap(*low, *high);
    // Both products are 0 here, which would leave an axis without extent.
    if (R == 0.0) {
        *low = -zeroHalfSpan;
        *high = zeroHalfSpan;
    }
    // A reference of 94 with a span of 60 gives 64 .. 124. A negative span, as the second room's
    // calibration sends, leaves the range as it is.
    if (span > 0.0) {
        *low = R - span / 2.0;
        *high = R + span / 2.0;
    }
    if (disabled) {
        *low = -130.0;
        *high = 5.0;
    }
}

} // namespace

// --- what the calibration dialogs read of the view

bool CSndView::GetChannelReading(int channel, double* rms, double* zeroPeak, double* peakPeak) {
    CSoundIn* engine = GetSoundIn();
    // On a false return the three outputs are left unwritten.
    if (!engine || channel < 0 || channel >= CSoundIn::kChannels)
        return false;
    *rms = std::sqrt(std::max(0.0, engine->m_dBlockMeanSquare[channel].load()));
    *zeroPeak = engine->m_dBlockPeak[channel];
    *peakPeak = engine->m_dBlockMax[channel] - engine->m_dBlockMin[channel];
    return true;
}

// Points into the view's own settings, so it is valid only as long as they are; null without
// settings.
Cchannel_settings_array* CSndView::GetReadingChannels() {
    return m_pSettings ? &m_pSettings->channels : nullptr;
}

CGeneratorMatrix* CSndView::GetReadingGeneratorMatrix() {
    CViewWindowsNeighbour* windows = GetViewWindowsNeighbour();
    return windows ? windows->GetGeneratorMatrix() : nullptr;
}

void CSndView::RefreshGeneratorControls() {
    if (CViewWindowsNeighbour* windows = GetViewWindowsNeighbour())
        windows->RefreshGeneratorWindow();
}

void CSndView::OnCalibrateLevels() {
    CLevelCalibrationDlg dlg(this);
    dlg.m_pView = this;
    dlg.DoModal();
}

// --- levels and their check

double CSndView::GetCalibrationLevel(int channel) {
    CSoundIn* engine = GetSoundIn();
    // The -inf stands for no reading; the calibrations refuse it because it is not finite.
    if (!engine || !m_pPlot || channel < 0 || channel >= CSoundIn::kChannels)
        return -HUGE_VAL;
    // The sources are tried in rising priority, each replacing the one before: the plot's level,
    // the analyser's meter, the newest trace point, the loudness level.
    double level = channel < PLOT_MAX_CHANNELS ? ToDb(m_pPlot->m_levelWeighted[channel]) : -HUGE_VAL;
    const int kind = m_pSettings ? m_pSettings->levelDisplayKind : 0;
    // Without a wideband meter this replaces the plot's level by -inf.
    if (kind == 1 || kind == 3)
        level = AnalyserLevel_dB(channel);
    bool latestRead = false;
    {
        // The work thread writes the trace under the display lock.
        CEngineDisplayLock display(engine);
        // The configured length can exceed what was allocated at the last open; the smaller one
        // keeps the index inside the history.
        const long long length = std::min(engine->m_nLevelHistoryLength, engine->m_nLevelHistoryAllocated);
        const float* history = engine->m_LevelHistory[channel].history;
        if (IsLevelMonitorMode() && engine->m_LevelMonitor.enable && engine->m_nLevelPoints >= 1 && history &&
            length > 0) {
            const long long pos = engine->m_nLevelWritePos;
            // The write position lies one past the newest point: position 5 reads index 4.
            // Position 0 or one beyond the length reads the last entry.
            const long long latest = pos > 0 && pos <= length ? pos - 1 : length - 1;
            level = ToDb(history[latest]);
            latestRead = true;
        }
    }
    if (latestRead)
        engine->ResetLevelMonitors(); // takes the FFT size lock, which comes before the display lock
    if (engine->m_bLoudness)
        level = m_pPlot->m_loudnessLevelA;
    return level;
}

// Returns 1 to accept the level, or -1 after telling the user why not. A nonzero skip turns off
// both the upper and the lower check, so the result is then 1.
int CSndView::CheckCalibrationLevel(float level, float reference, int skip) {
    CSoundIn* engine = GetSoundIn();
    float limit = kLevelLimit_dB;
    const int device = engine ? engine->m_InputDevice.deviceType : 0;
    // This device type also skips the checks, whereas those below only get the higher limit and
    // keep the lower check.
    if (device == 11) {
        limit = 160.0f;
        skip = 1;
    }
    if (device == 12 || device == 13 || device == 19 || device == 22)
        limit = 160.0f;
    // Comes after the device cases and so overrides their 160.
    if (engine && engine->m_nCaptureMode == 16)
        limit = 180.0f;
    if (level > limit) {
        // The reference only selects the advice shown: a level of -1 dB is refused with text
        // 1000655 at a reference of 114 and with 1000656 at 94.
        if (reference > 94.0f || skip) {
            if (!skip) {
                AfxMessageBox(GetLangString(1000653) + "\n" + GetLangString(1000655));
                return -1;
            }
        } else {
            AfxMessageBox(GetLangString(1000653) + "\n" + GetLangString(1000656));
            return -1;
        }
    }
    // Exactly -60 dB is still accepted; NaN fails the comparison and is refused.
    if (level >= kLowestLevel_dB || skip)
        return 1;
    AfxMessageBox(GetLangString(1000654));
    return -1;
}

// --- quick calibration

int CSndView::CalibrationChannelIndex() const {
    // The selected curve's channel, among the channels the level statistics have.
    return std::max(0, std::min(GetSelectedCurve(), GetSPLChannelCount() - 1));
}

void CSndView::SaveQuickCalibration(double offset_dB, bool withChannelSettings) {
    CSoundIn* engine = GetSoundIn();
    CViewAppNeighbour* app = GetViewAppNeighbour();
    const CString path = GetAppFolderTree().GetPath(FILE_DEFAULT_CAL);
    int channel = 0;
    // A slave stores its calibration under its own interface channel and leaves the channel
    // settings unwritten, even when they were asked for.
    if (app && app->m_bSlave)
        channel = app->m_nInterfaceChannel;
    else if (withChannelSettings)
        engine->m_ChannelSettings.writeIni(path);
    // The switch is taken from the engine as it stands, so callers save only after the calibration
    // has been switched on or disabled.
    engine->WriteChannelCalibration(path, channel, engine->m_bCalibrated, offset_dB);
}

bool CSndView::RunCalibrationPrompt(CDialog& dlg, INT_PTR* answer) {
    // The record lives on this stack frame and links to any prompt already open, so nested prompts
    // form a chain.
    OpenPrompt prompt{&dlg, false, m_pOpenPrompt};
    m_pOpenPrompt = &prompt;
    *answer = dlg.DoModal();
    // The modal loop handles messages, so the view can go away while the dialog is open. The local
    // record is tested before any member is touched, and on false the caller must return without
    // using the view either.
    if (prompt.viewClosed)
        return false;
    m_pOpenPrompt = prompt.outer;
    return true;
}

void CSndView::OnQuickCalibration() {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !m_pSettings)
        return;
    if (engine->m_bVibration) {
        VibrationCalibration();
        return;
    }
    // A master calibrates the second room's instance on its own curve.
    if (IsMultiInstanceMaster() && GetSelectedCurve() == 1) {
        CQuickCalibrationDlg dlg(this);
        dlg.m_dReferenceLevel = engine->m_dCalibratorLevel_dB;
        dlg.m_bSave = 0;
        INT_PTR answer = IDCANCEL;
        // The flags are the bits CalibrateTo tests: 8 skips the level check, 2 saves, 4 disables,
        // so saving alone sends 10. Bit 1 stays clear, which there means no dialog.
        if (RunCalibrationPrompt(dlg, &answer) && answer == IDOK)
            cmdLAN_calibrate(1, static_cast<float>(dlg.m_dReferenceLevel), -1.0f,
                             8 | (dlg.m_bSave ? 2 : 0) | (dlg.m_bDisable ? 4 : 0));
        return;
    }
    const int ch = CalibrationChannelIndex();
    DiscardImplausibleOffset(engine);
    CQuickCalibrationDlg dlg(this);
    dlg.m_dReferenceLevel = engine->m_dCalibratorLevel_dB;
    dlg.m_bSave = 0;
    INT_PTR answer = IDCANCEL;
    if (!RunCalibrationPrompt(dlg, &answer))
        return; // the set-up that closed the window asks again
    if (answer == IDOK) {
        const double R = dlg.m_dReferenceLevel;
        // Remembered even if the level is refused below, so the next dialog proposes it again.
        engine->m_dCalibratorLevel_dB = R;
        // Read after the dialog has closed, so it is the level present once the user has
        // confirmed.
        const double L = GetCalibrationLevel(ch);
        const bool disable = dlg.m_bDisable != 0;
        if (!disable) {
            // Silence reads -inf dB: it can never give an offset.
            if (!std::isfinite(L) || !std::isfinite(R)) {
                AfxMessageBox(GetLangString(1000654));
                return;
            }
            // The limits apply to the level before calibration: a reading of 94 with an offset of
            // 110 is checked as -16.
            const double U = engine->m_bCalibrated ? L - engine->m_fCalibrationOffset_dB : L;
            if (CheckCalibrationLevel(static_cast<float>(U), static_cast<float>(R), 0) == -1)
                return;
        }
        // A switched-off calibration can leave an old offset behind, which the shift below would
        // otherwise build on.
        if (!engine->m_bCalibrated)
            SetOffset(engine, 0.0);
        // Always true unless disabling, where silence is allowed and the shift is simply left out.
        if (std::isfinite(L) && std::isfinite(R)) {
            // With one channel the common offset moves: offset 100, reading 93.2 and reference 94
            // give 100.8. With several, only the selected channel gets the 0.8, so the others keep
            // their calibration.
            if (engine->m_nChannels == 1 || engine->m_ChannelSettings.activeCount() == 1)
                SetOffset(engine, engine->m_fCalibrationOffset_dB - L + R);
            else
                AddChannelScale(engine, ch, R - L);
        }
        SetCalibrated(engine, 1);
        // Has to follow the shift and the switch above, since it clears both again together with
        // the channel scales.
        if (disable)
            Disable(engine, true);
        double low, high;
        CalibratedAxisRange(CurrentAxis().dbY, R, 5.0, 0.0, disable, &low, &high);
        if (dlg.m_bSave) {
            CSPL_Range_settings* ranges = Ranges(engine);
            // Only the part of the range's scale offset beyond its default is added to the saved
            // value.
            const double rangeOffset =
                ranges ? ranges->getScaleOffset_dB() - ranges->m_dDefaultOffset_dB : 0.0;
            SaveQuickCalibration(engine->m_fCalibrationOffset_dB + rangeOffset, true);
        }
        CurrentAxis().yMin = low;
        CurrentAxis().yMax = high;
        SndViewUpdate();
    }
    // Reached after OK and Cancel alike, but not after a refused level.
    PostSetupComplete();
}

void CSndView::CalibrateTo(double reference, double span, int flags) {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !m_pSettings)
        return;
    DiscardImplausibleOffset(engine);
    // Also holds the values when no dialog is shown, so both cases continue from the same fields.
    CQuickCalibrationDlg dlg(this);
    dlg.m_dReferenceLevel = reference;
    dlg.m_bSave = flags & 2 ? 1 : 0;
    dlg.m_bDisable = flags & 4 ? 1 : 0;
    INT_PTR answer = IDOK;
    // Without bit 1 the answer stays IDOK and the given values are used directly.
    if ((flags & 1) && (!RunCalibrationPrompt(dlg, &answer) || answer != IDOK))
        return;
    const double R = dlg.m_dReferenceLevel;
    const bool disable = dlg.m_bDisable != 0;
    // This path measures channel 0 and moves the common offset, however many channels there are.
    const double L = GetCalibrationLevel(0);
    if (!disable) {
        // Even with the checks skipped, a level that is not finite gives no offset.
        if (!std::isfinite(L) || !std::isfinite(R)) {
            AfxMessageBox(GetLangString(1000654));
            return;
        }
        const double U = engine->m_bCalibrated ? L - engine->m_fCalibrationOffset_dB : L;
        // Bit 8 skips the limits, but the test for finite values above still holds.
        if (CheckCalibrationLevel(static_cast<float>(U), static_cast<float>(R), flags & 8 ? 1 : 0) == -1)
            return;
    }
    if (!engine->m_bCalibrated)
        SetOffset(engine, 0.0);
    if (std::isfinite(L) && std::isfinite(R))
        SetOffset(engine, engine->m_fCalibrationOffset_dB - L + R);
    SetCalibrated(engine, 1);
    // The channel scales stay, as this path never changed them.
    if (disable)
        Disable(engine, false);
    double low, high;
    CalibratedAxisRange(CurrentAxis().dbY, R, 15.0, span, disable, &low, &high);
    if (dlg.m_bSave) {
        CSPL_Range_settings* ranges = Ranges(engine);
        SaveQuickCalibration(engine->m_fCalibrationOffset_dB + (ranges ? ranges->getScaleOffset_dB() : 0.0),
                             false);
    }
    CurrentAxis().yMin = low;
    CurrentAxis().yMax = high;
    ModeChange();
}

// The two levels travel in the message's first word (64 bits here), bit for bit; nothing is allocated, so a
// message that finds the view gone loses nothing.
static_assert(sizeof(WPARAM) >= 8, "both levels fit the first word");

// A result of 1 means only that the message was posted; the calibration runs later and its outcome
// is not reported back.
int CSndView::RC_postCalibrate(float reference, float span, int flags) {
    if (!GetSafeHwnd())
        return 0;
    uint32_t r, s;
    std::memcpy(&r, &reference, sizeof r);
    std::memcpy(&s, &span, sizeof s);
    // The span is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // Reference 94 and span 60 give 0x4270000042BC0000.
    const uint64_t levels = (static_cast<uint64_t>(s) << 32) | r;
    return PostMessage(kMsgLanCalibrate, static_cast<WPARAM>(levels), static_cast<LPARAM>(flags)) ? 1 : 0;
}

LRESULT CSndView::OnLanCalibrateMessage(WPARAM wParam, LPARAM lParam) {
    const uint64_t levels = static_cast<uint64_t>(wParam);
    // Mirrors the packing: the low half is the reference, the high half the span.
    const uint32_t r = static_cast<uint32_t>(levels), s = static_cast<uint32_t>(levels >> 32);
    float reference, span;
    std::memcpy(&reference, &r, sizeof reference);
    std::memcpy(&span, &s, sizeof span);
    CalibrateTo(reference, span, static_cast<int>(lParam));
    return 0;
}

// --- vibration calibration

void CSndView::VibrationCalibration() {
    // Used without a null test; OnQuickCalibration has already checked the engine before calling.
    CSoundIn* engine = GetSoundIn();
    CVibroSettings& vibro = engine->m_VibroProcessor.m_settings;
    if (vibro.m_nIntegrationMode != 0) {
        AfxMessageBox("Zum Kalibrieren wählen Sie bitte die Betriebsart 'a-Beschleunigung");
        return;
    }
    const int ch = CalibrationChannelIndex();
    CVibroCalibrationDlg dlg(this);
    dlg.m_dReferenceLevel = vibro.m_dReferenceAcceleration;
    dlg.m_nUnit = vibro.m_nReferenceAccelerationUnit;
    if (dlg.DoModal() != IDOK)
        return;
    // The reference and its unit are kept even if the measured level is refused below.
    vibro.m_dReferenceAcceleration = dlg.m_dReferenceLevel;
    vibro.m_nReferenceAccelerationUnit = dlg.m_nUnit;
    const bool disable = dlg.m_bDisable != 0;
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    // A missing meter counts as 0, which becomes -inf dB and is refused unless disabling.
    const double meter = logger && logger->HasWidebandMeter(ch, CViewLoggerNeighbour::kMeterZ)
                             ? logger->GetWidebandValue(ch, CViewLoggerNeighbour::kMeterZ, 2)
                             : 0.0;
    // The meter is divided by the unit's scale so that it compares with the reference: a quotient
    // of 5 against a reference of 10 gives about 13.98 and 20 dB, a shift of 6.02 dB.
    const double Lm = ToDb(meter / vibro.getUnitScale(-1));
    const double La = ToDb(vibro.getReferenceInUnit());
    if (!disable && (!std::isfinite(Lm) || !std::isfinite(La))) {
        AfxMessageBox(GetLangString(1000654));
        return;
    }
    // As in the quick calibration, an offset left from a switched-off calibration must not enter
    // the sum.
    if (!engine->m_bCalibrated)
        SetOffset(engine, 0.0);
    if (std::isfinite(Lm) && std::isfinite(La)) {
        if (engine->m_nChannels == 1)
            SetOffset(engine, engine->m_fCalibrationOffset_dB - Lm + La);
        else
            AddChannelScale(engine, ch, La - Lm);
    }
    SetCalibrated(engine, 1);
    if (disable)
        Disable(engine, true);
    // Saved last, so the file gets the final switch and offset, also after disabling.
    if (dlg.m_bSave) {
        CSPL_Range_settings* ranges = Ranges(engine);
        const double rangeOffset = ranges ? ranges->getScaleOffset_dB() - ranges->m_dDefaultOffset_dB : 0.0;
        SaveQuickCalibration(engine->m_fCalibrationOffset_dB + rangeOffset, true);
    }
}
