#include "room/room_size_dlg.h"

#include <mutex>

#include "platform/framework/ddx.h"
#include "platform/framework/dialog_template.h"
#include "platform/system/message_box.h"
#include "room/wizard_reverb_settings.h"
#include "texts/lang_string.h"

BEGIN_MESSAGE_MAP(CRoomSizeDlg, CDialog)
ON_BN_CLICKED(CRoomSizeDlg::IDC_HELP_BUTTON, OnHelpButton)
END_MESSAGE_MAP()

void CRoomSizeDlg::RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t = ModalFrame(IDD, "Raumgröße", 250, 200);
        t.items.push_back(Hidden(RadioButton("dummy", IDC_SIZE_DUMMY, 10, 4, 100, 10, WS_GROUP)));
        static const struct {
            int id;
            const char* text;
        } kSizes[] = {{IDC_SIZE_STANDARD, "Standard  "},
                      {IDC_SIZE_LARGE_ROOM, "Large room"},
                      {IDC_SIZE_SMALL_HALL, "Small hall"},
                      {IDC_SIZE_LARGE_HALL, "Large hall"},
                      {IDC_SIZE_CHURCH, "Church"},
                      {IDC_SIZE_LONG_2M, "Long Sequence 2M (40s)"},
                      {IDC_SIZE_LONG_4M, "Long Sequence 4M (1m:20s)"},
                      {IDC_SIZE_LONG_8M, "Long Sequence 8M (2m:40s)"}};
        int y = 14;
        for (const auto& s : kSizes) {
            t.items.push_back(RadioButton(s.text, s.id, 10, y, 130, 10));
            y += 14;
        }
        for (int i = 0; i < 5; i++)
            t.items.push_back(LText("RT60<", IDC_FIRST_RT60_LABEL + i, 150, 14 + 14 * i, 90, 10));
        t.items.push_back(Group(LText("manual time window", IDC_TIME_WINDOW_LABEL, 10, 134, 100, 10)));
        t.items.push_back(EditText(IDC_TIME_WINDOW, 110, 132, 50, 12));
        t.items.push_back(LText("ms (0...10000) Auto=0", -1, 165, 134, 80, 10));
        t.items.push_back(DefPushButton("OK", IDOK, 10, 176, 50, 14));
        t.items.push_back(PushButton("Cancel", IDCANCEL, 70, 176, 50, 14));
        t.items.push_back(PushButton("Help", IDC_HELP_BUTTON, 130, 176, 50, 14));
        RegisterDialogTemplate(t);
    });
}

CRoomSizeDlg::CRoomSizeDlg(CWnd* pParent) : CDialog(IDD, pParent), m_nRoomSize(1), m_dTimeWindowMs(0.0) {
    RegisterTemplate();
}

void CRoomSizeDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_SIZE_DUMMY, m_nRoomSize);
    DDX_Text(pDX, IDC_TIME_WINDOW, m_dTimeWindowMs);
    DDV_MinMaxDouble(pDX, m_dTimeWindowMs, -1.0, 10000.0);
}

BOOL CRoomSizeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The longest reverberation time a 64k sequence measures, doubling with each size.
    CWizardReverb_settings defaults;
    for (int i = 0; i < 5; i++) {
        CString label;
        label.Format("RT60<%.1fs", static_cast<double>(1 << i) * defaults.m_dMaxReverbTimePer65536 / 1000.0);
        SetDlgItemText(IDC_FIRST_RT60_LABEL + i, label);
    }
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_HELP_BUTTON, GetLangString(1000536));
    SetDlgItemText(IDC_TIME_WINDOW_LABEL, GetLangString(1000821));
    SetDlgItemText(IDC_SIZE_LARGE_ROOM, GetLangString(1000823));
    SetDlgItemText(IDC_SIZE_SMALL_HALL, GetLangString(1000818));
    SetDlgItemText(IDC_SIZE_LARGE_HALL, GetLangString(1000822));
    SetDlgItemText(IDC_SIZE_CHURCH, GetLangString(1000825));
    const CString longSequence = GetLangString(1000826);
    CString text;
    text.Format("%s 2M (40s)", longSequence.GetString());
    SetDlgItemText(IDC_SIZE_LONG_2M, text);
    text.Format("%s 4M (1m:20s)", longSequence.GetString());
    SetDlgItemText(IDC_SIZE_LONG_4M, text);
    text.Format("%s 8M (2m:40s)", longSequence.GetString());
    SetDlgItemText(IDC_SIZE_LONG_8M, text);
    return TRUE;
}

void CRoomSizeDlg::OnHelpButton() {
    AfxMessageBox(GetLangString(1000800) + GetLangString(1000801), MB_OK);
}

void RegisterRoomSizeDlgTemplate() {
    CRoomSizeDlg::RegisterTemplate();
}
