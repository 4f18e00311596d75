#include "generator/windows/volume_calibration_dlg.h"

#include "generator/windows/dialog_texts.h"
#include "generator/windows/generator_dialog_templates.h"
#include "generator/windows/generator_window_ids.h"
#include "platform/framework/ddx.h"

CVolumeCalibrationDlg::CVolumeCalibrationDlg(CWnd* pParent) : CDialog(IDD_VOLUME_CALIBRATION, pParent) {
    RegisterGeneratorDialogTemplates();
}

void CVolumeCalibrationDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 219, m_volumeDB);
    DDV_MinMaxDouble(pDX, m_volumeDB, -500.0, 500.0);
    DDX_Text(pDX, 225, m_calibration);
    DDV_MinMaxDouble(pDX, m_calibration, -500.0, 500.0);
    DDX_Text(pDX, 249, m_balanceDB);
    DDV_MinMaxDouble(pDX, m_balanceDB, -200.0, 200.0);
    DDX_Text(pDX, 1023, m_balanceMin);
    DDX_Text(pDX, 1022, m_balanceMax);
    DDX_Text(pDX, 1021, m_volumeMin);
    DDX_Text(pDX, 1020, m_volumeMax);
}

BOOL CVolumeCalibrationDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ApplyDialogTexts(*this, 1000026, {{677, 1000026}, {560, 1000061}, {564, 1000216}});
    return TRUE;
}
