/*
 * Offers the ways of reducing a curve as one radio group and stores the choice as a number.
 * DoDataExchange maps the buttons to m_nDecimateMode, and OnInitDialog sets their texts.
 */
#include "dialogs/disp_prop_special1.h"

#include "dialogs/display_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "texts/lang_string.h"

IMPLEMENT_DYNCREATE(CDispProp_special1, CPropertyPage)

CDispProp_special1::CDispProp_special1() : CDispProp_special1(IDD_DISPPROP_SPECIAL1) {}

// A derived page can pass its own template here. With -1 no button is selected.
CDispProp_special1::CDispProp_special1(UINT nIDTemplate) : CPropertyPage(nIDTemplate), m_nDecimateMode(-1) {
    RegisterDisplayDialogTemplates();
}

void CDispProp_special1::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    // Stores the position within the group, not the control id: the button with id 143 is the
    // fifth in the template and gives 4.
    DDX_Radio(pDX, IDC_DECIMATE_MODE, m_nDecimateMode);
}

BOOL CDispProp_special1::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    SetDlgItemText(IDC_DECIMATE_LABEL, GetLangString(1000327));
    SetDlgItemText(IDC_DECIMATE_MODE, GetLangString(1000312));
    SetDlgItemText(139, GetLangString(1000323));
    SetDlgItemText(170, GetLangString(1000324));
    SetDlgItemText(166, GetLangString(1000323) + " ABS");
    SetDlgItemText(143, GetLangString(1000289));
    SetDlgItemText(147, GetLangString(1000328));
    SetDlgItemText(154, GetLangString(1000329));
    SetDlgItemText(161, GetLangString(1000028));
    return TRUE;
}
