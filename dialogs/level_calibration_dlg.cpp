/*
 * Compares measured levels with values the user read on an external meter and turns the ratio into
 * channel calibration. A 300 ms timer rereads the edit fields and refreshes both level displays,
 * while the buttons reread the fields themselves before acting. Output calibration is written to
 * the generator matrix as a linear factor, input calibration to the view and the engine in dB. The
 * caller must set m_pView before the dialog opens; without it the output and input buttons change
 * nothing.
 */
#include "dialogs/level_calibration_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/folder_tree.h"
#include "common/no_timer_message.h"
#include "common/path_helpers.h"
#include "common/text_format.h"
#include "dialogs/calibration_dialog_templates.h"
#include "dialogs/channel_reading_source.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "generator/generator_matrix.h"
#include "generator/synth.h"
#include "platform/base/c_locale.h"
#include "platform/framework/combo_box.h"
#include "platform/system/message_box.h"
#include "platform/system/profile.h"
#include "settings/channel_settings_array.h"

namespace {

// Screens values before they are used as divisor or in a logarithm; zero, negative, infinite and
// NaN values all fail.
bool Positive(double v) {
    return std::isfinite(v) && v > 0.0;
}

// The order of the strings defines the unit index used by the Set handlers: 0 is mV and 1 is V. A
// selection other than 1 falls back to mV.
void FillUnits(CWnd& dlg, int id, int selection) {
    for (const char* unit : {"mV", "V"})
        dlg.SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(unit));
    dlg.SendDlgItemMessage(id, CB_SETCURSEL, static_cast<WPARAM>(selection == 1 ? 1 : 0), 0);
}

// With nothing selected the combo box returns CB_ERR, and the fallback keeps the unit used so far.
int SelectedUnit(CWnd& dlg, int id, int fallback) {
    const LRESULT sel = dlg.SendDlgItemMessage(id, CB_GETCURSEL, 0, 0);
    return sel == 0 || sel == 1 ? static_cast<int>(sel) : fallback;
}

} // namespace

BEGIN_MESSAGE_MAP(CLevelCalibrationDlg, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CLevelCalibrationDlg::CLevelCalibrationDlg(CWnd* pParent) : CDialog(IDD_LEVEL_CALIBRATION, pParent) {
    RegisterCalibrationDialogTemplates();
    m_Output.source = CChannelReading::SOURCE_OUTPUT;
    m_Input.source = CChannelReading::SOURCE_INPUT;
}

CString CLevelCalibrationDlg::CalibrationFilePath() {
    return JoinPath(GetAppFolderTree().GetPath(FOLDER_CONFIG), "calibration.ini");
}

// Returns null without a view, without a matrix or for an index outside the array. The handlers
// test the result before using it, and a non-null result also proves that m_pView is set.
CSynth* CLevelCalibrationDlg::Generator() const {
    CGeneratorMatrix* matrix = m_pView ? m_pView->GetReadingGeneratorMatrix() : nullptr;
    if (!matrix || m_nGenerator < 0 || m_nGenerator >= CGeneratorMatrix::kMaxGenerators)
        return nullptr;
    return matrix->m_generators[m_nGenerator];
}

// The 0.0 for a missing level is rejected by Positive, so OnOutputSet then leaves the calibration
// alone.
double CLevelCalibrationDlg::RawOutputLevel(int channel) const {
    CGeneratorMatrix* matrix = m_pView ? m_pView->GetReadingGeneratorMatrix() : nullptr;
    return matrix && channel >= 0 && channel < CChannelReading::kChannels
               ? matrix->GetChannelRawLevel(channel)
               : 0.0;
}

BOOL CLevelCalibrationDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Without a generator the members keep the values they had, and those are shown instead.
    if (CSynth* gen = Generator()) {
        CSigGen_settings s;
        gen->GetSettings(s);
        m_dFrequency = s.m_frequency;
        // m_bMute is the inverse of the generator's m_mute. OnMute inverts it back, so both places
        // must change together.
        m_bMute = s.m_mute ? 0 : 1;
    }
    FillUnits(*this, IDC_LC_OUTPUT_UNIT, m_nOutputUnit);
    FillUnits(*this, IDC_LC_INPUT_UNIT, m_nInputUnit);
    CString text;
    text.Format("%i", m_Output.channel + 1);
    SetDlgItemText(IDC_LC_OUTPUT_CHANNEL, text);
    text.Format("%i", m_Input.channel + 1);
    SetDlgItemText(IDC_LC_INPUT_CHANNEL, text);
    text.Format("%.2f", m_Output.entered);
    SetDlgItemText(IDC_LC_OUTPUT_EXTERNAL, text);
    text.Format("%.2f", m_Input.entered);
    SetDlgItemText(IDC_LC_INPUT_EXTERNAL, text);
    text.Format("%.3f", m_dFrequency);
    SetDlgItemText(IDC_LC_FREQUENCY, text);
    CheckDlgButton(IDC_LC_MUTE, m_bMute ? BST_CHECKED : BST_UNCHECKED);
    // The fields are filled before the timer starts, because each tick reads them back into the
    // members.
    if (SetTimer(1, 300, nullptr) == 0) {
        ShowNoTimerMessage(m_hWnd);
        return FALSE;
    }
    m_bTimer = TRUE;
    return TRUE;
}

void CLevelCalibrationDlg::OnDestroy() {
    if (m_bTimer)
        KillTimer(1);
    m_bTimer = FALSE;
    CDialog::OnDestroy();
}

// Turns the 1-based channel numbers on screen into 0-based indexes: "5" becomes 4. Text that atoi
// reads as 0, such as an empty field, gives -1 and is clamped to channel 0. There is no upper
// limit here, so users of the index compare it with kChannels themselves.
void CLevelCalibrationDlg::ReadFields() {
    CString text;
    GetDlgItemText(IDC_LC_OUTPUT_CHANNEL, text);
    m_Output.channel = std::max(0, atoi(text) - 1);
    GetDlgItemText(IDC_LC_INPUT_CHANNEL, text);
    m_Input.channel = std::max(0, atoi(text) - 1);
    GetDlgItemText(IDC_LC_OUTPUT_EXTERNAL, text);
    m_Output.entered = AtofC(text);
    GetDlgItemText(IDC_LC_INPUT_EXTERNAL, text);
    m_Input.entered = AtofC(text);
    GetDlgItemText(IDC_LC_FREQUENCY, text);
    m_dFrequency = AtofC(text);
}

// Rereading the fields first lets a newly typed channel number take effect at the next tick
// without a Set button. An output channel beyond the range shows a level of 0.
void CLevelCalibrationDlg::Refresh() {
    ReadFields();
    CGeneratorMatrix* matrix = m_pView ? m_pView->GetReadingGeneratorMatrix() : nullptr;
    const int out = m_Output.channel;
    m_Output.rms = matrix && out < CChannelReading::kChannels ? matrix->GetChannelLevel(out) : 0.0;
    m_Input.update(m_pView);
    SetDlgItemText(IDC_LC_OUTPUT_LEVEL, FormatEngineering(m_Output.rms, 4, "V"));
    SetDlgItemText(IDC_LC_INPUT_LEVEL, FormatEngineering(m_Input.rms, 4, "V"));
}

void CLevelCalibrationDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == 1)
        Refresh();
}

BOOL CLevelCalibrationDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_LC_OUTPUT_SET:
            OnOutputSet();
            return TRUE;
        case IDC_LC_OUTPUT_RESET:
            OnOutputReset();
            return TRUE;
        case IDC_LC_INPUT_SET:
            OnInputSet();
            return TRUE;
        case IDC_LC_INPUT_RESET:
            OnInputReset();
            return TRUE;
        case IDC_LC_MUTE:
            OnMute();
            return TRUE;
        case IDC_LC_SAVE:
            OnSave();
            return TRUE;
        case IDC_LC_LOAD:
            OnLoad();
            return TRUE;
        // This button closes the dialog directly, because OnOK is kept for the Enter key and never
        // ends it.
        case IDC_LC_OK:
            EndDialog(IDOK);
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Finds the factor that makes the raw level match the meter. With 500 mV entered and a raw level
// of 0.25 V, E is 0.5 V, the factor is 2.0 and the target value is its reciprocal, 0.5. Unusable
// values leave the channel as it was.
void CLevelCalibrationDlg::OnOutputSet() {
    m_nOutputUnit = SelectedUnit(*this, IDC_LC_OUTPUT_UNIT, m_nOutputUnit);
    ReadFields();
    const int c = m_Output.channel;
    CGeneratorMatrix* matrix = m_pView ? m_pView->GetReadingGeneratorMatrix() : nullptr;
    if (!matrix || c >= CChannelReading::kChannels)
        return;
    // Millivolts are converted so that E and L are both in volts.
    const double E = m_nOutputUnit == 0 ? m_Output.entered / 1000.0 : m_Output.entered;
    // The level without the present calibration, so that setting again does not compound the factor.
    const double L = RawOutputLevel(c);
    if (!Positive(E) || !Positive(L))
        return;
    // Works on a copy, so the change reaches the matrix only through SetChannel, and the channel's
    // other settings are kept.
    CGenerator_channel_settings ch = matrix->GetChannel(c);
    ch.m_calibrated = 1;
    ch.m_calibrationFactor = E / L;
    ch.m_calibratedTargetValue = L / E;
    matrix->SetChannel(c, ch);
}

void CLevelCalibrationDlg::OnOutputReset() {
    ReadFields();
    const int c = m_Output.channel;
    CGeneratorMatrix* matrix = m_pView ? m_pView->GetReadingGeneratorMatrix() : nullptr;
    if (!matrix || c >= CChannelReading::kChannels)
        return;
    CGenerator_channel_settings ch = matrix->GetChannel(c);
    ch.m_calibrated = 0;
    // A factor of 1.0 leaves the level unscaled.
    ch.m_calibrationFactor = 1.0;
    ch.m_calibratedTargetValue = 1.0;
    matrix->SetChannel(c, ch);
}

// Computes the channel's new dB scale from the entered value and the reading with the present
// scale divided out. At 6.0206 dB a reading of 0.2 V is 0.1 V uncalibrated; entering 1 V gives a
// ratio of 10 and so a scale of 20 dB. Pressing Set again on the same signal gives the same scale.
void CLevelCalibrationDlg::OnInputSet() {
    m_nInputUnit = SelectedUnit(*this, IDC_LC_INPUT_UNIT, m_nInputUnit);
    ReadFields();
    const int c = m_Input.channel;
    Cchannel_settings_array* channels = m_pView ? m_pView->GetReadingChannels() : nullptr;
    if (!channels || c >= CChannelReading::kChannels)
        return;
    // Takes a new reading now, since the one from the last tick may belong to a previously typed
    // channel.
    m_Input.update(m_pView);
    const double E = m_nInputUnit == 0 ? m_Input.entered / 1000.0 : m_Input.entered;
    Cchannel_settings& ch = channels->get(c);
    const double uncalibrated = m_Input.rms / std::pow(10.0, ch.scaleDb / 20.0);
    if (!Positive(E) || !Positive(uncalibrated))
        return;
    const double scale = 20.0 * std::log10(E / uncalibrated);
    // Two valid operands can still give a ratio that overflows to infinity or underflows to zero,
    // which has no finite dB value.
    if (!std::isfinite(scale))
        return;
    ch.scaleDb = scale;
    ch.calibrated = 1;
    // The engine keeps its own channel settings, so the scale is stored there too, to match the
    // view. Without an engine only the view changes.
    if (CSoundIn* engine = GetSoundIn()) {
        engine->m_ChannelSettings.get(c).scaleDb = scale;
        engine->m_ChannelSettings.get(c).calibrated = 1;
    }
}

void CLevelCalibrationDlg::OnInputReset() {
    ReadFields();
    const int c = m_Input.channel;
    Cchannel_settings_array* channels = m_pView ? m_pView->GetReadingChannels() : nullptr;
    if (!channels || c >= CChannelReading::kChannels)
        return;
    // 0 dB corresponds to a linear factor of 1.
    channels->get(c).scaleDb = 0.0;
    channels->get(c).calibrated = 0;
    if (CSoundIn* engine = GetSoundIn()) {
        engine->m_ChannelSettings.get(c).scaleDb = 0.0;
        engine->m_ChannelSettings.get(c).calibrated = 0;
    }
}

void CLevelCalibrationDlg::OnMute() {
    m_bMute = IsDlgButtonChecked(IDC_LC_MUTE) == BST_CHECKED ? 1 : 0;
    CSynth* gen = Generator();
    if (!gen)
        return;
    // Reads the full settings, changes one value and writes them back, so the generator's other
    // settings survive.
    CSigGen_settings s;
    gen->GetSettings(s);
    s.m_mute = m_bMute ? 0 : 1;
    gen->SetSettings(s);
    gen->ApplySettings();
    m_pView->RefreshGeneratorControls();
}

void CLevelCalibrationDlg::OnOK() {
    ReadFields();
    CSynth* gen = Generator();
    if (!gen)
        return;
    CSigGen_settings s;
    gen->GetSettings(s);
    // If the field equals the generator's frequency, the settings are not applied again.
    if (m_dFrequency == s.m_frequency)
        return;
    s.m_frequency = m_dFrequency;
    gen->SetSettings(s);
    gen->ApplySettings();
    m_pView->RefreshGeneratorControls();
}

void CLevelCalibrationDlg::OnSave() {
    ProfileWriteBatch batch; // one file write for both matrices
    const CString path = CalibrationFilePath();
    // The engine and the matrix are saved independently, so if one is absent the other is still
    // written.
    if (CSoundIn* engine = GetSoundIn())
        engine->m_ChannelSettings.writeIni(path);
    if (CGeneratorMatrix* matrix = m_pView ? m_pView->GetReadingGeneratorMatrix() : nullptr)
        matrix->GetSettings().writeIni(path);
}

void CLevelCalibrationDlg::OnLoad() {
    const CString path = CalibrationFilePath();
    if (CSoundIn* engine = GetSoundIn())
        engine->m_ChannelSettings.readIni(path);
    if (CGeneratorMatrix* matrix = m_pView ? m_pView->GetReadingGeneratorMatrix() : nullptr) {
        // Starts from the current settings, so whatever readIni does not set keeps its present
        // value when the copy is handed back.
        CGeneratorMatrix_settings settings = matrix->GetSettings();
        settings.readIni(path);
        matrix->SetSettings(settings);
    }
}
