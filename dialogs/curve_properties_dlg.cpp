/*
 * Edits a curve's label, active flag and line style for a caller that fills the members first and
 * reads them after IDOK. The label is edited in m_strEdit and reaches m_strLabel in OnOK; the line
 * style is taken over as soon as the nested dialog returns IDOK.
 */
#include "dialogs/curve_properties_dlg.h"

#include "dialogs/display_dialog_templates.h"
#include "dialogs/entry/line_styles_dlg.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

BEGIN_MESSAGE_MAP(CCurvePropertiesDlg, CDialog)
ON_BN_CLICKED(IDC_CURVE_LINE_STYLES, OnLineStyles)
END_MESSAGE_MAP()

CCurvePropertiesDlg::CCurvePropertiesDlg(CWnd* pParent)
    : CDialog(IDD_CURVE_PROPERTIES, pParent), m_bActive(0) {
    RegisterDisplayDialogTemplates();
}

void CCurvePropertiesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_CURVE_ACTIVE, m_bActive);
    DDX_Text(pDX, IDC_CURVE_LABEL, m_strEdit);
}

BOOL CCurvePropertiesDlg::OnInitDialog() {
    // Must come before the base call, which runs DoDataExchange and puts m_strEdit in the field.
    m_strEdit = m_strLabel;
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000247));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_CURVE_ACTIVE_LABEL, GetLangString(1000248));
    SetDlgItemText(IDC_CURVE_LABEL_LABEL, GetLangString(1000249));
    SetDlgItemText(IDC_CURVE_LINE_STYLES, GetLangString(1000238));
    return TRUE;
}

void CCurvePropertiesDlg::OnLineStyles() {
    CLineStylesDlg dlg(this);
    dlg.m_LineStyle = m_LineStyle;
    if (dlg.DoModal() == IDOK)
        m_LineStyle = dlg.m_LineStyle;
}

void CCurvePropertiesDlg::OnOK() {
    // If the exchange fails, the dialog stays open and m_strLabel keeps its old text.
    if (!UpdateData(TRUE))
        return;
    m_strLabel = m_strEdit;
    EndDialog(IDOK);
}
