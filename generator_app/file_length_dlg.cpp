/*
 * Asks for a duration and carries it between the edit field and m_seconds.
 */
#include "generator_app/file_length_dlg.h"

#include "generator_app/tonvale_ids.h"
#include "generator_app/tonvale_resources.h"
#include "platform/framework/ddx.h"

CFileLengthDlg::CFileLengthDlg(CWnd* pParent) : CDialog(IDD_FILE_LENGTH, pParent) {
    RegisterTonvaleResources();
}

void CFileLengthDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FILE_LENGTH, m_seconds);
    // Has to follow the DDX_Text call, as it checks the value just exchanged.
    DDV_MinMaxDouble(pDX, m_seconds, 0.0, 10000000.0);
}
