/*
 * Moves the two-channel processing options between the dialog's controls and its public members,
 * which the caller sets before DoModal and reads after IDOK. The captions come from the language
 * table once the base class has set up the controls.
 */
#include "dialogs/dual_settings_dlg.h"

#include "dialogs/processing_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CDualSettingsDlg::CDualSettingsDlg(CWnd* pParent)
    : CDialog(IDD_DUAL_SETTINGS, pParent), m_bExchangeRL(0), m_nTimeOp(-1), m_nFreqOp(-1), m_dFactorR(0.0),
      m_dFactorL(0.0), m_bLinearScaling(0), m_nPostProcessing(-1) {
    RegisterProcessingDialogTemplates();
}

void CDualSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_DUAL_EXCHANGE, m_bExchangeRL);
    // DDX_Radio is given the first button of a group and exchanges the zero-based position of the
    // checked one, so the third button yields 2. Reordering the buttons in the template would
    // change what the stored numbers mean.
    DDX_Radio(pDX, IDC_DUAL_TIME, m_nTimeOp);
    DDX_Radio(pDX, IDC_DUAL_FREQ, m_nFreqOp);
    DDX_Text(pDX, IDC_DUAL_FACTOR_R, m_dFactorR);
    DDX_Text(pDX, IDC_DUAL_FACTOR_L, m_dFactorL);
    DDX_Check(pDX, IDC_DUAL_LINEAR, m_bLinearScaling);
    DDX_Radio(pDX, IDC_DUAL_POST, m_nPostProcessing);
}

BOOL CDualSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000192));
    const struct {
        int control, text;
    } texts[] = {{IDC_DUAL_TIME_LABEL, 1000193},
                 {IDC_DUAL_FREQ_LABEL, 1000194},
                 {IDC_DUAL_POST_LABEL, 1000195},
                 {IDC_DUAL_INTEGRATE, 1000196},
                 {IDC_DUAL_DIFFERENTIATE, 1000197},
                 {IDC_DUAL_TIME, 1000028},
                 {IDC_DUAL_FREQ, 1000028},
                 {IDC_DUAL_POST, 1000028},
                 {IDC_DUAL_LINEAR_LABEL, 1000199},
                 {IDC_DUAL_EXCHANGE, 1000198},
                 {IDC_DUAL_CORRELOMETER, 1000200},
                 {IDC_DUAL_SQRT_CORRELOMETER, 1000201},
                 {IDCANCEL, 1000112}};
    // The three group ids also name each group's first button, which is why they share one text.
    for (const auto& t : texts)
        SetDlgItemText(t.control, GetLangString(t.text));
    return TRUE;
}
