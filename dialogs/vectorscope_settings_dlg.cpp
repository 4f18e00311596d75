/*
 * Exchanges the vectorscope's display settings between members and controls, with no range checks
 * on the numbers.
 */
#include "dialogs/vectorscope_settings_dlg.h"

#include "dialogs/analyser_dialog_templates.h"
#include "platform/framework/ddx.h"

CVectorscopeSettingsDlg::CVectorscopeSettingsDlg(CWnd* pParent)
    : CDialog(IDD_VECTORSCOPE_SETTINGS, pParent), m_dFreeAngle(0.0), m_dDecay(0.85), m_nHistoryDepth(0),
      m_nRotation(1), m_nStyle(1), m_nActive(0) {
    RegisterAnalyserDialogTemplates();
}

void CVectorscopeSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_VSCOPE_ANGLE, m_dFreeAngle);
    DDX_Text(pDX, IDC_VSCOPE_DECAY, m_dDecay);
    DDX_Text(pDX, IDC_VSCOPE_HISTORY, m_nHistoryDepth);
    // Exchanges the position in the group: 0 off, 1 +45, 2 -45, 3 free. The constructor's 1
    // therefore means +45 degrees.
    DDX_Radio(pDX, IDC_VSCOPE_ROT_OFF, m_nRotation);
    DDX_Radio(pDX, IDC_VSCOPE_DOTS, m_nStyle);
    DDX_Check(pDX, IDC_VSCOPE_ACTIVE, m_nActive);
}
