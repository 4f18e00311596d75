/*
 * Asks for two numbers under texts and limits the caller supplies. Members must be set before the
 * dialog opens, as data exchange copies them into the controls; after OK the getters return the
 * values by index.
 */
#include "dialogs/two_value_dlg.h"

#include "dialogs/sweep_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CTwoValueDlg::CTwoValueDlg(CWnd* pParent)
    : CDialog(IDD_TWO_VALUE, pParent), m_dValue1(0.0), m_dValue2(0.0), m_dMin1(-1e9), m_dMin2(-1e9),
      m_dMax1(1e9), m_dMax2(1e9) {
    RegisterSweepDialogTemplates();
}

double CTwoValueDlg::getValue(int index) const {
    return index == 0 ? m_dValue1 : index == 1 ? m_dValue2 : 0.0;
}

int CTwoValueDlg::getValueInt(int index) const {
    const double v = getValue(index);
    // Truncation toward zero, kept inside int for values beyond its range.
    if (v >= 2147483647.0)
        return 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int. In between, the cast drops
    // the fraction: 2.9 gives 2 and -2.9 gives -2.
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

void CTwoValueDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TWOVAL_LABEL1, m_strLabel1);
    DDX_Text(pDX, IDC_TWOVAL_LABEL2, m_strLabel2);
    DDX_Text(pDX, IDC_TWOVAL_VALUE1, m_dValue1);
    // Uses the caller's limits, which stay at -1e9 and 1e9 unless changed.
    DDV_MinMaxDouble(pDX, m_dValue1, m_dMin1, m_dMax1);
    DDX_Text(pDX, IDC_TWOVAL_VALUE2, m_dValue2);
    DDV_MinMaxDouble(pDX, m_dValue2, m_dMin2, m_dMax2);
    DDX_Text(pDX, IDC_TWOVAL_UNIT1, m_strUnit1);
    DDX_Text(pDX, IDC_TWOVAL_UNIT2, m_strUnit2);
}

BOOL CTwoValueDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_strTitle);
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    return TRUE;
}
