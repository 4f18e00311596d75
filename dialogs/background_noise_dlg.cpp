/*
 * Moves the active flag and the level between members and controls through the data exchange. The
 * wave file name is handled by hand: it goes into its field when the dialog opens and again after
 * a file is chosen.
 */
#include "dialogs/background_noise_dlg.h"

#include "common/controls/file_choosers.h"
#include "dialogs/room_value_dialog_templates.h"
#include "platform/framework/ddx.h"

BEGIN_MESSAGE_MAP(CBackgroundNoiseDlg, CDialog)
ON_BN_CLICKED(IDC_BGN_CHOOSE, OnChoose)
END_MESSAGE_MAP()

CBackgroundNoiseDlg::CBackgroundNoiseDlg(CWnd* pParent) : CDialog(IDD_BACKGROUND_NOISE, pParent) {
    RegisterRoomValueDialogTemplates();
}

void CBackgroundNoiseDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_BGN_ACTIVE, m_bActive);
    DDX_Text(pDX, IDC_BGN_LEVEL, m_dLevel_dB);
    // A level outside this range, such as 250, is refused when the fields are read.
    DDV_MinMaxDouble(pDX, m_dLevel_dB, -200.0, 200.0);
}

BOOL CBackgroundNoiseDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The name is not part of DoDataExchange, so it has to be shown here.
    SetDlgItemText(IDC_BGN_FILE, m_strWaveFile);
    return TRUE;
}

void CBackgroundNoiseDlg::OnChoose() {
    const CString file = AskOpenWaveFileName();
    // An empty answer keeps the earlier file.
    if (file.IsEmpty())
        return;
    // What the user typed so far stays: read the fields before they are shown again.
    UpdateData(TRUE);
    m_strWaveFile = file;
    SetDlgItemText(IDC_BGN_FILE, m_strWaveFile);
    UpdateData(FALSE);
}
