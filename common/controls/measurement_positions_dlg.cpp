#include "common/controls/measurement_positions_dlg.h"

#include "common/controls/entry_dialog_templates.h"
#include "common/file_helpers.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CMeasurementPositionsDlg::CMeasurementPositionsDlg(bool existingPosition, CWnd* pParent)
    : CDialog(IDD_MEASUREMENT_POSITIONS, pParent), m_bExisting(existingPosition) {
    RegisterEntryDialogTemplates();
}

void CMeasurementPositionsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_POSITION_FOLDER, m_strPositionFolder);
    DDX_Check(pDX, IDC_USE_MANAGER, m_bUseManager);
    DDX_Check(pDX, IDC_SET_PARAMETERS, m_bSetParameters);
    DDX_Check(pDX, IDC_LEVEL_MEASUREMENT, m_bLevelMeasurement);
}

void CMeasurementPositionsDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    if (m_bUseManager && !m_bExisting && !m_strPositionFolder.IsEmpty()) {
        if (PathExistsLong(m_strPositionFolder)) {
            if (AfxMessageBox(GetLangString(1000700), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
                return; // the user picks another position
        } else {
            CreateDirectoryLong(m_strPositionFolder);
        }
    }
    EndDialog(IDOK);
}
