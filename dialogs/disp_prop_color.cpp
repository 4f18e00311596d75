/*
 * Lets the user pick a background scheme and two plot colours. The scheme is a radio choice that
 * travels through DoDataExchange, while the two combo selections are indices that OnInitDialog
 * sets and OnOK reads back by hand. The base OnInitDialog has to run first, as it binds the combos
 * that are then filled.
 */
#include "dialogs/disp_prop_color.h"

#include "dialogs/display_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "texts/lang_string.h"

IMPLEMENT_DYNCREATE(CDispProp_color, CPropertyPage)

CDispProp_color::CDispProp_color() : CPropertyPage(IDD_DISPPROP_COLOR) {
    RegisterDisplayDialogTemplates();
}

void CDispProp_color::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COLOR_BACKGROUND, m_Background);
    DDX_Control(pDX, IDC_COLOR_FRAME, m_Frame);
    DDX_Radio(pDX, IDC_COLOR_MODE, m_nBackgroundMode);
}

BOOL CDispProp_color::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    for (CColorComboBox* box : {&m_Background, &m_Frame}) {
        box->m_bPlotColors = 1;
        box->Fill();
    }
    m_Frame.SetCurSel(m_nFrameIndex);
    // Only mode 3, the button "other", uses the colour from the list.
    if (m_nBackgroundMode == 3)
        m_Background.SetCurSel(m_nBackgroundIndex);
    SetDlgItemText(IDC_COLOR_FRAME_LABEL, GetLangString(1000310));
    SetDlgItemText(IDC_COLOR_BACKGROUND_LABEL, GetLangString(1000266));
    SetDlgItemText(IDC_COLOR_MODE, GetLangString(1000312));
    SetDlgItemText(IDC_COLOR_WHITE, GetLangString(1000091) + " " + GetLangString(1000311));
    SetDlgItemText(IDC_COLOR_BLACK, GetLangString(1000086));
    SetDlgItemText(IDC_COLOR_OTHER, GetLangString(1000181));
    return TRUE;
}

void CDispProp_color::OnOK() {
    // In the other modes the stored index stays as it was, so choosing black does not lose a
    // colour picked earlier.
    if (m_nBackgroundMode == 3)
        m_nBackgroundIndex = m_Background.GetCurSel();
    m_nFrameIndex = m_Frame.GetCurSel();
    CPropertyPage::OnOK();
}
