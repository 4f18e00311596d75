#include "app/front_panel_dlg.h"

#include "app/front_panel_actions.h"
#include "app/front_panel_app.h"
#include "app/front_panel_templates.h"
#include "common/no_timer_message.h"
#include "platform/framework/main_window.h"
#include "texts/lang_string.h"

namespace {

constexpr UINT kNewWindowKeepingCalibration = 33094;
constexpr UINT kApplyLevelMonitorFile = 33171;
constexpr UINT kStipaViewCommand = 32964;

} // namespace

BEGIN_MESSAGE_MAP(CFrontPanelDlg, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

CFrontPanelDlg::CFrontPanelDlg() : CDialog(IDD_FRONT_PANEL, nullptr) {
    RegisterFrontPanelTemplates();
}

BOOL CFrontPanelDlg::CreatePanel() {
    return Create(IDD_FRONT_PANEL, nullptr);
}

bool CFrontPanelDlg::HasSecondRoom() {
    const CFrontPanelApp* app = GetFrontPanelApp();
    return app && app->HasSecondRoom();
}

BOOL CFrontPanelDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_FP_SPECTRUM_GROUP, GetLangString(1000658));
    SetDlgItemText(IDC_FP_THIRD_OCTAVE, GetLangString(1000711));
    SetDlgItemText(IDC_FP_OCTAVE, GetLangString(1000712));
    SetDlgItemText(IDC_FP_ULTRASONIC_GROUP, GetLangString(1000659));
    SetDlgItemText(IDC_FP_REVERB_GROUP, "RT60");
    SetDlgItemText(IDC_FP_SHOT, GetLangString(1000660));
    SetDlgItemText(IDC_FP_NOISE, GetLangString(1000661));
    SetDlgItemText(IDC_FP_CHIRP, "Chirp\nAuto");
    SetDlgItemText(IDC_FP_LOUDNESS, GetLangString(1000455) + "\nISO 532B)");
    SetDlgItemText(IDC_FP_PRESET, "Preset");
    CString text;
    text.Format("%s\n%s", GetLangString(1000682).GetString(), GetLangString(1000742).GetString());
    SetDlgItemText(IDC_FP_SOURCE_ROOM, text);
    if (HasSecondRoom())
        text.Format("%s\n2 %s", GetLangString(1000682).GetString(), GetLangString(1000141).GetString());
    else
        text.Format("%s\n%s", GetLangString(1000682).GetString(), GetLangString(1000743).GetString());
    SetDlgItemText(IDC_FP_RECEIVING_ROOM, text);
    SetDlgItemText(IDC_FP_AUTO_HIDE, GetLangString(1000740));

    for (int id : {IDC_FP_NOISE, IDC_FP_ULTRASONIC})
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(SW_HIDE);
    SetDlgItemText(IDC_FP_ULTRASONIC_GROUP, "");
    SetDlgItemText(IDC_FP_STIPA, "STIPA");
    m_stipaMode = 1;

    if (m_bCalibratedDevice) {
        m_loudnessCommand = 33118;
        SetDlgItemText(IDC_FP_LOUDNESS, "TRUE-Peak\nScope");
        for (int id :
             {IDC_FP_RECEIVING_ROOM, IDC_FP_STANDARD, IDC_FP_PRESET, IDC_FP_SOURCE_ROOM, IDC_FP_STIPA,
              IDC_FP_REVERB_GROUP, IDC_FP_SHOT, IDC_FP_NOISE, IDC_FP_CHIRP, IDC_FP_ULTRASONIC_GROUP})
            if (CWnd* item = GetDlgItem(id))
                item->ShowWindow(SW_HIDE);
    }
    CheckDlgButton(IDC_FP_AUTO_HIDE, m_autoHide ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CFrontPanelDlg::Post(UINT command) {
    FrontPanelPostToFrame(*this, command, m_autoHide);
}

void CFrontPanelDlg::NewWindowThenPost(UINT command) {
    if (CWnd* frame = AfxGetMainWnd())
        frame->SendMessage(WM_COMMAND, kNewWindowKeepingCalibration, 0);
    Post(command);
}

BOOL CFrontPanelDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    if (id == IDC_FP_AUTO_HIDE) {
        m_autoHide = !m_autoHide;
        return TRUE;
    }
    switch (id) {
    case IDC_FP_THIRD_OCTAVE:
    case IDC_FP_STANDARD:
    case IDC_FP_OCTAVE:
    case IDC_FP_FFT:
    case IDC_FP_STIPA:
    case IDC_FP_ULTRASONIC:
    case IDC_FP_PRESET:
    case IDC_FP_AUTOSTART_COMMAND:
    case IDC_FP_STANDARD_COMMAND:
    case IDC_FP_SOURCE_ROOM:
    case IDC_FP_RECEIVING_ROOM:
    case IDC_FP_CHIRP:
    case IDC_FP_SHOT:
    case IDC_FP_NOISE:
    case IDC_FP_LOUDNESS:
        break;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
    if (!FrontPanelMayStartSetup())
        return TRUE;
    switch (id) {
    case IDC_FP_THIRD_OCTAVE:
    case IDC_FP_STANDARD:
    case IDC_FP_STANDARD_COMMAND:
        Post(33001);
        break;
    case IDC_FP_OCTAVE:
        Post(33093);
        break;
    case IDC_FP_FFT:
        Post(33071);
        break;
    case IDC_FP_STIPA:
        if (!m_stipaMode)
            break;
        Post(33001);
        if (!SetTimer(kStipaTimer, kStipaDelayMs, nullptr))
            ShowNoTimerMessage(GetSafeHwnd());
        break;
    case IDC_FP_ULTRASONIC:
        Post(33081);
        break;
    case IDC_FP_PRESET:
    case IDC_FP_AUTOSTART_COMMAND:
        // The live monitor, then the saved level-monitor settings; the panel stays open.
        if (CFrontPanelApp* app = GetFrontPanelApp())
            app->SetPendingMessage(WM_COMMAND, kApplyLevelMonitorFile, 0);
        if (CWnd* frame = AfxGetMainWnd())
            frame->PostMessage(WM_COMMAND, 33001, 0);
        break;
    case IDC_FP_SOURCE_ROOM:
        Post(33165);
        break;
    case IDC_FP_RECEIVING_ROOM:
        Post(HasSecondRoom() ? 33199 : 33164);
        break;
    case IDC_FP_CHIRP:
        NewWindowThenPost(33230);
        break;
    case IDC_FP_SHOT:
        NewWindowThenPost(32990);
        break;
    case IDC_FP_NOISE:
        NewWindowThenPost(32991);
        break;
    case IDC_FP_LOUDNESS:
        if (m_loudnessCommand != 32946)
            Post(static_cast<UINT>(m_loudnessCommand));
        else
            NewWindowThenPost(32946);
        break;
    default:
        break;
    }
    return TRUE;
}

void CFrontPanelDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kStipaTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    KillTimer(kStipaTimer);
    FrontPanelPostToView(*this, 0, kStipaViewCommand, m_autoHide);
}
