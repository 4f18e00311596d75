/*
 * Edits four line styles, each through one row of controls. DoDataExchange binds the rows to their
 * controls, OnInitDialog fills them and shows the styles, and OnOK reads them back into
 * m_LineStyle.
 */
#include "dialogs/disp_prop_linestyles.h"

#include "dialogs/display_dialog_templates.h"
#include "texts/lang_string.h"

IMPLEMENT_DYNCREATE(CDispProp_linestyles, CPropertyPage)

CDispProp_linestyles::CDispProp_linestyles() : CPropertyPage(IDD_DISPPROP_LINESTYLES) {
    RegisterDisplayDialogTemplates();
}

void CDispProp_linestyles::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    // The id tables are indexed by row and also place the controls in the template, so both sides
    // agree on which row is which.
    for (int r = 0; r < ROWS; ++r)
        m_row[r].Bind(pDX, kLineRowColor[r], kLineRowWidth[r], kLineRowStyle[r], kLineRowMarker[r]);
}

BOOL CDispProp_linestyles::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    for (int r = 0; r < ROWS; ++r) {
        m_row[r].Fill();
        m_row[r].Show(m_LineStyle[r]);
        CString label;
        // Rows 0 to 2 carry the numbers 1 to 3; row 3 is the grid and has none.
        if (r < 3)
            label.Format("%s %i", GetLangString(1000245).GetString(), r + 1);
        else
            label = GetLangString(1000246);
        SetDlgItemText(kLineRowLabel[r], label);
    }
    SetDlgItemText(1345, GetLangString(1000239));
    SetDlgItemText(1346, GetLangString(1000240));
    SetDlgItemText(1347, GetLangString(1000170));
    SetDlgItemText(1348, GetLangString(1000044));
    return TRUE;
}

void CDispProp_linestyles::OnOK() {
    for (int r = 0; r < ROWS; ++r)
        m_row[r].Read(m_LineStyle[r]);
    CPropertyPage::OnOK();
}
