/*
 * Lets the user pick a curve kind by radio button; m_nCurve carries the button's index in and out,
 * with -1 for none checked.
 */
#include "dialogs/histogram_curve_select_dlg.h"

#include "dialogs/settings_dialog_templates.h"
#include "platform/framework/ddx.h"

CHistogramCurveSelectDlg::CHistogramCurveSelectDlg(CWnd* pParent)
    : CDialog(IDD_HISTOGRAM_CURVE_SELECT, pParent) {
    RegisterSettingsDialogTemplates();
}

void CHistogramCurveSelectDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_HCS_SCOPE, m_nCurve);
}
