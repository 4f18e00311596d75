/*
 * Asks for the target file and the header option of an export. The name can be typed or picked in
 * a file dialog, and both ways end in m_strFileName.
 */
#include "dialogs/export_measurement_data_dlg.h"

#include "dialogs/settings_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/framework/file_dialog.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

BEGIN_MESSAGE_MAP(CExportMeasurementDataDlg, CDialog)
ON_BN_CLICKED(IDC_EXPORT_SELECT, OnSelectFile)
END_MESSAGE_MAP()

CExportMeasurementDataDlg::CExportMeasurementDataDlg(CWnd* pParent)
    : CDialog(IDD_EXPORT_MEASUREMENT_DATA, pParent) {
    RegisterSettingsDialogTemplates();
}

void CExportMeasurementDataDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_EXPORT_FILE, m_strFileName);
    DDX_Check(pDX, IDC_EXPORT_HEADER, m_bIncludeHeader);
}

BOOL CExportMeasurementDataDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000139));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_EXPORT_HEADER, GetLangString(1000138));
    SetDlgItemText(IDC_EXPORT_SELECT, GetLangString(1000137));
    return TRUE;
}

void CExportMeasurementDataDlg::OnSelectFile() {
    // Fetches the typed name first, so the file dialog starts with it, and the header box, which
    // the UpdateData(FALSE) below would otherwise set back.
    UpdateData(TRUE);
    // FALSE makes it a save dialog; a name entered without an extension gets the default one.
    CFileDialog fd(FALSE, ".txt", m_strFileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                   "text files (*.txt) | *.txt||", this);
    if (fd.DoModal() != IDOK)
        return;
    m_strFileName = fd.GetPathName();
    UpdateData(FALSE);
}
