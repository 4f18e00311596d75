/*
 * Holds two radio choices of a property page and labels the buttons from the language strings; a
 * choice is the button's position in its group.
 */
#include "dialogs/disp_prop_2nd.h"

#include "dialogs/display_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "texts/lang_string.h"

IMPLEMENT_DYNCREATE(CDispProp_2nd, CPropertyPage)

CDispProp_2nd::CDispProp_2nd() : CPropertyPage(IDD_DISPPROP_2ND) {
    RegisterDisplayDialogTemplates();
}

void CDispProp_2nd::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    // The id names the first button of the group and the value counts from it, so the buttons'
    // order in the template fixes the meaning of 0, 1 and 2.
    DDX_Radio(pDX, IDC_MATH_OFF, m_nMathMode);
    DDX_Radio(pDX, IDC_MATH_MAXIMUM, m_nMathFunction);
}

BOOL CDispProp_2nd::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    const CString math = GetLangString(1000321);
    CString s;
    // The translated text serves as the format, so it needs one string placeholder.
    s.Format(GetLangString(1000791), math.GetString());
    SetDlgItemText(IDC_MATH_ONLY, s);
    SetDlgItemText(IDC_MATH_OFF, math + " " + GetLangString(1000028));
    SetDlgItemText(IDC_MATH_ON, math + " " + GetLangString(1000027));
    SetDlgItemText(IDC_MATH_MAXIMUM, GetLangString(1000323));
    SetDlgItemText(IDC_MATH_MINIMUM, GetLangString(1000324));
    SetDlgItemText(IDC_MATH_AVERAGE, GetLangString(1000325));
    SetDlgItemText(1416, GetLangString(1000326));
    return TRUE;
}
