/*
 * Edits one m_settings record, which the caller fills before DoModal and takes over after IDOK.
 * DoDataExchange moves values between the record and the controls; OnPreset and OnSetDuration take
 * the controls in, compute a new number of measurements and write it back. A 200 ms timer
 * recomputes the displayed total from the control texts, apart from that exchange. m_nLastPreset
 * links one button press to the next, so that repeated presses of the same preset add up. The
 * handlers change m_settings directly, so it can differ from its starting state after Cancel as
 * well.
 */
#include "dialogs/level_monitor_dlg.h"

#include <cmath>
#include <cstdlib>

#include "common/no_timer_message.h"
#include "common/text_format.h"
#include "dialogs/date_time_dlg.h"
#include "dialogs/level_dialog_templates.h"
#include "dialogs/recorder_dlg.h"
#include "platform/base/c_locale.h"
#include "platform/framework/ddx.h"
#include "platform/framework/main_window.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

// Indexed by the same k as kLevelMonitorPresetIds, so the two arrays must keep the same order and
// length.
const double CLevelMonitorDlg::kPresetSeconds[10] = {30, 60, 300, 600, 1800, 3600, 7200, 14400, 28800, 86400};

BEGIN_MESSAGE_MAP(CLevelMonitorDlg, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CLevelMonitorDlg::CLevelMonitorDlg(CWnd* pParent) : CDialog(IDD_LEVEL_MONITOR, pParent) {
    RegisterLevelDialogTemplates();
}

// With 0.125 s per measurement, preset 1 (60 s) gives 480; pressed again it gives (60 + 480 *
// 0.125) / 0.125 = 960.
int CLevelMonitorDlg::PresetSampleCount(int k, int lastPreset, int samples, double averageTime) {
    // The negated comparison also catches a NaN averaging time, which "averageTime <= 0" would let
    // through to the division.
    if (k < 0 || k >= 10 || !(averageTime > 0.0))
        return samples;
    double d = kPresetSeconds[k];
    if (k == lastPreset)
        d += samples * averageTime;
    // The fraction is cut off, so the total never exceeds the duration asked for: 60 s at 0.7 s is
    // 85.7 and gives 85. The limit below matters because converting a double beyond int is
    // undefined: 86400 s at 0.00001 s would be 8.64e9.
    const double n = d / averageTime;
    // Kept inside int: the dialog's own limit of 16 million points applies when it is taken.
    return n >= 2147483647.0 ? 2147483647 : static_cast<int>(n);
}

void CLevelMonitorDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    CLevelMonitor_settings& s = m_settings;
    DDX_Check(pDX, IDC_LM_ACTIVE, s.active);
    DDX_Check(pDX, IDC_LM_FULL_SPAN, s.fullSpan);
    DDX_Text(pDX, IDC_LM_AVERAGE_TIME, s.averageTime);
    // 0 passes this check, which is why PresetSampleCount and OnSetDuration guard their divisions
    // themselves.
    DDV_MinMaxDouble(pDX, s.averageTime, 0.0, 1e9);
    DDX_Text(pDX, IDC_LM_SAMPLES, s.numberOfSamples);
    DDX_Text(pDX, IDC_LM_MIN_FREQ, s.minFrequency);
    DDX_Text(pDX, IDC_LM_MAX_FREQ, s.maxFrequency);
    // The radio group works on a copy, so a weightType outside 0..2 shows as the first button
    // without changing the record until the controls are next taken in.
    if (!pDX->m_bSaveAndValidate)
        m_nWeightRadio = s.weightType >= 0 && s.weightType <= 2 ? s.weightType : 0;
    DDX_Radio(pDX, IDC_LM_WEIGHT_NONE, m_nWeightRadio);
    // DDX_Radio yields -1 when no button is selected; the record then keeps its weighting.
    if (pDX->m_bSaveAndValidate && m_nWeightRadio >= 0)
        s.weightType = m_nWeightRadio;
    DDX_Check(pDX, IDC_LM_RECORDER, s.waveRecorder);
    DDX_Check(pDX, IDC_LM_FILTERBANK, s.filterbankEnable);
    DDX_Check(pDX, IDC_LM_LONGTERM, s.longtermEnable);
}

BOOL CLevelMonitorDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // A dialog object can be shown more than once; the first preset press of each showing has to
    // replace the number, not add to it.
    m_nLastPreset = -1;
    SetWindowText(GetLangString(1000120));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_LM_WEIGHT_GROUP, GetLangString(1000294));
    SetDlgItemText(IDC_LM_WEIGHT_NONE, GetLangString(1000028));
    SetDlgItemText(IDC_LM_ACTIVE, GetLangString(1000248));
    SetDlgItemText(IDC_LM_AVERAGE_LABEL, GetLangString(1000630));
    CString number;
    number.Format(GetLangString(1000303), GetLangString(1000631).GetString());
    SetDlgItemText(IDC_LM_SAMPLES_LABEL, number);
    SetDlgItemText(IDC_LM_RANGE_GROUP, GetLangString(1000160));
    SetDlgItemText(IDC_LM_FULL_SPAN, GetLangString(1000277));
    SetDlgItemText(IDC_LM_MIN_LABEL, "min. " + GetLangString(1000030));
    SetDlgItemText(IDC_LM_MAX_LABEL, "max. " + GetLangString(1000030));
    SetDlgItemText(IDC_LM_TOTAL, "-");
    SetDlgItemText(IDC_LM_LONGTERM_LENGTH, "-");
    SetDlgItemText(IDC_LM_RECORDER, GetLangString(1000612));
    SetDlgItemText(IDC_LM_LONGTERM, GetLangString(1000704));
    SetDlgItemText(IDC_LM_FILTERBANK, GetLangString(1000705));
    if (SetTimer(1, 200, nullptr) == 0) {
        ShowNoTimerMessage(m_hWnd);
        return FALSE;
    }
    // Set only once the timer exists, so that OnDestroy does not kill a timer that was never
    // started.
    m_bTimer = TRUE;
    // Hiding leaves the controls in place, so DoDataExchange still reads and writes them.
    if (m_bHide == 1) {
        const int hidden[] = {IDC_LM_ACTIVE,   IDC_LM_WEIGHT_GROUP, IDC_LM_WEIGHT_NONE,
                              IDC_LM_WEIGHT_A, IDC_LM_WEIGHT_C,     IDC_LM_FULL_SPAN};
        for (int id : hidden)
            if (CWnd* w = GetDlgItem(id))
                w->ShowWindow(SW_HIDE);
    }
    return TRUE;
}

void CLevelMonitorDlg::OnDestroy() {
    if (m_bTimer)
        KillTimer(1);
    m_bTimer = FALSE;
    CDialog::OnDestroy();
}

void CLevelMonitorDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == 1)
        ShowTimes();
}

// Reads the texts as typed rather than calling UpdateData, whose validation would raise message
// boxes while the user is still typing. "0.125" and "480" show the duration of 60 s. The long-term
// length has no edit control here and so comes from the record.
void CLevelMonitorDlg::ShowTimes() {
    CString a, n;
    GetDlgItemText(IDC_LM_AVERAGE_TIME, a);
    GetDlgItemText(IDC_LM_SAMPLES, n);
    const double total = AtofC(a) * AtofC(n);
    SetDlgItemText(IDC_LM_TOTAL, FormatDuration(total));
    SetDlgItemText(IDC_LM_LONGTERM_LENGTH, FormatDuration(m_settings.longtermLengthSeconds));
}

// Preset and action buttons are dispatched here by id, ahead of the base class; OK, Cancel and
// other commands fall through to CDialog.
BOOL CLevelMonitorDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        for (int k = 0; k < kLevelMonitorPresets; ++k)
            if (id == kLevelMonitorPresetIds[k]) {
                OnPreset(k);
                return TRUE;
            }
        switch (id) {
        case IDC_LM_SET_DURATION:
            OnSetDuration();
            return TRUE;
        case IDC_LM_SET_LONGTERM:
            OnSetLongterm();
            return TRUE;
        case IDC_LM_SET_RECORDER:
            OnSetRecorder();
            return TRUE;
        case IDC_LM_LOAD:
            OnLoad();
            return TRUE;
        case IDC_LM_SAVE:
            OnSave();
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Edits made since the last press count: the controls are read first, so a repeated preset adds to
// the number now in the field. m_nLastPreset is updated last because PresetSampleCount needs the
// previous value.
void CLevelMonitorDlg::OnPreset(int k) {
    if (!UpdateData(TRUE))
        return;
    m_settings.numberOfSamples =
        PresetSampleCount(k, m_nLastPreset, m_settings.numberOfSamples, m_settings.averageTime);
    UpdateData(FALSE);
    m_nLastPreset = k;
}

void CLevelMonitorDlg::OnSetDuration() {
    if (!UpdateData(TRUE))
        return;
    CDateTimeDlg dlg(this);
    dlg.m_Value.fromSeconds(m_settings.numberOfSamples * m_settings.averageTime);
    if (dlg.DoModal() != IDOK)
        return;
    // Without an averaging time no number of measurements follows from a duration.
    if (!(m_settings.averageTime > 0.0))
        return;
    const double n = dlg.m_Value.toSeconds() / m_settings.averageTime;
    // Checked as a double before the cast; a number above the limit leaves the record and the
    // display as they were.
    if (n > CLevelMonitor_settings::kMaxSamples) {
        AfxMessageBox(GetLangString(1000844));
        return;
    }
    m_settings.numberOfSamples = static_cast<int>(n);
    UpdateData(FALSE);
    // The number no longer stems from a preset, so the next preset press replaces it even if it is
    // the same button as before.
    m_nLastPreset = -1;
}

// The long-term length must be strictly greater than the short-term total: with 480 measurements
// of 0.125 s, 60 s is refused and 61 s is taken. A refused length leaves the old one.
void CLevelMonitorDlg::OnSetLongterm() {
    CDateTimeDlg dlg(this);
    dlg.m_Value.fromSeconds(m_settings.longtermLengthSeconds);
    if (dlg.DoModal() != IDOK)
        return;
    const double length = dlg.m_Value.toSeconds();
    if (length > m_settings.numberOfSamples * m_settings.averageTime)
        m_settings.longtermLengthSeconds = length;
    else
        AfxMessageBox(GetLangString(1000843));
}

// Copies the recorder fields out and back by hand, so cancelling the sub-dialog leaves the record
// untouched.
void CLevelMonitorDlg::OnSetRecorder() {
    CRecorderDlg dlg(this);
    dlg.m_strResolution.Format("%i", m_settings.waveRecorderBits);
    dlg.m_bDecimate4 = m_settings.waveDecimate4;
    dlg.m_bConvertToMp3 = m_settings.waveConvertMp3;
    dlg.m_dFileLength = m_settings.waveLengthMinutes;
    dlg.m_bTrigger = m_settings.triggerEnable;
    dlg.m_dTriggerLevel = m_settings.triggerLevel_dB;
    if (dlg.DoModal() != IDOK)
        return;
    // A resolution that is no sample size of 8 to 32 bits keeps the present one.
    char* end = nullptr;
    // strtol stops at the first character that is no digit, so "24 bit" gives 24; if nothing could
    // be read, end still points at the start of the text.
    const long bits = std::strtol(dlg.m_strResolution.GetString(), &end, 10);
    if (end != dlg.m_strResolution.GetString() && bits >= 8 && bits <= 32)
        m_settings.waveRecorderBits = static_cast<int32_t>(bits);
    m_settings.waveDecimate4 = dlg.m_bDecimate4;
    m_settings.waveConvertMp3 = dlg.m_bConvertToMp3;
    m_settings.waveLengthMinutes = dlg.m_dFileLength;
    m_settings.triggerEnable = dlg.m_bTrigger;
    m_settings.triggerLevel_dB = dlg.m_dTriggerLevel;
}

// The controls are refreshed from the record without being read first, so entries not yet taken in
// are replaced by the loaded values.
void CLevelMonitorDlg::OnLoad() {
    m_settings.load(m_settings.m_strPath, "");
    UpdateData(FALSE);
}

// Invalid entries stop the save before the file is touched. The command goes out by SendMessage,
// so the main window has handled it before this returns.
void CLevelMonitorDlg::OnSave() {
    if (!UpdateData(TRUE))
        return;
    m_settings.save(m_settings.m_strPath, "");
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_COMMAND, kSaveRangeCommand, 0);
}

// Repeats the test of OnSetLongterm, because the averaging time or the number of measurements may
// have grown since the length was set. On failure the dialog stays open. EndDialog is called
// directly since UpdateData has already run.
void CLevelMonitorDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    if (!m_settings.longtermEnable ||
        m_settings.longtermLengthSeconds > m_settings.numberOfSamples * m_settings.averageTime) {
        EndDialog(IDOK);
        return;
    }
    AfxMessageBox(GetLangString(1000843));
}
