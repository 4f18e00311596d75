#include "room/room_size_report_dlg.h"

#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "room/reverb_evaluation_dialog_templates.h"
#include "texts/lang_string.h"

CRoomSizeReportDlg::CRoomSizeReportDlg(CWnd* pParent) : CDialog(IDD_ROOM_SIZE_REPORT, pParent) {
    RegisterReverbEvaluationDialogTemplates();
}

void CRoomSizeReportDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_RVE_SIZE_FIRST, m_nRoomSize);
}

BOOL CRoomSizeReportDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000817));
    const struct {
        int id;
        int text;
    } texts[] = {{IDC_RVE_SIZE_FIRST + 2, 1000818},
                 {IDC_RVE_SIZE_FIRST + 3, 1000819},
                 {IDC_RVE_SIZE_FIRST + 4, 1000820},
                 {IDCANCEL, 1000112}};
    for (const auto& t : texts) {
        if (CWnd* w = GetDlgItem(t.id))
            w->SetWindowText(GetLangString(t.text));
    }
    CString heading;
    heading.Format("%s %s", "max", GetLangString(1000035).GetString());
    if (CWnd* w = GetDlgItem(IDC_RVE_SIZE_HEADING))
        w->SetWindowText(heading);
    return TRUE;
}
