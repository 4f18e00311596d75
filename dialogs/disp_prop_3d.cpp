/*
 * Turns a packed flags word into page fields and back. SetFromFlags fills the fields before the
 * page is shown, DoDataExchange moves them to and from the controls, and GetFlags packs the
 * result. The round trip isn't exact, as GetFlags starts from zero and drops bits that have no
 * field.
 */
#include "dialogs/disp_prop_3d.h"

#include "dialogs/display_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "texts/lang_string.h"

IMPLEMENT_DYNCREATE(CDispProp_3d, CPropertyPage)

CDispProp_3d::CDispProp_3d() : CPropertyPage(IDD_DISPPROP_3D) {
    RegisterDisplayDialogTemplates();
}

void CDispProp_3d::SetFromFlags(int flags) {
    // Unsigned, so that the shift by 24 brings in zeros even when the top bit is set.
    const unsigned f = static_cast<unsigned>(flags);
    m_bGrid = (f & 0x02) ? 1 : 0;
    m_bLoadTexture = (f & 0x08) ? 1 : 0;
    m_bXGridOff = (f & 0x10) ? 1 : 0;
    m_bZGridOff = (f & 0x20) ? 1 : 0;
    m_bShowHelp = (f & 0x200) ? 1 : 0;
    // 0x40 also counts as solid fill, but GetFlags doesn't write it: 0x1E000042 reads as grid,
    // solid fill and 30 lines and comes back as 0x1E000102.
    m_bSolidFill = (f & (0x40 | 0x80 | 0x100)) ? 1 : 0;
    m_bJetColor = (f & 0x80) ? 1 : 0;
    m_nLines = static_cast<int>(f >> 24);
}

int CDispProp_3d::GetFlags() const {
    unsigned f = 0;
    // Jet colours without solid fill set no bit, so that choice isn't kept in the word.
    if (m_bSolidFill)
        f |= m_bJetColor ? 0x80u : 0x100u;
    if (m_bGrid)
        f |= 0x02;
    if (m_bLoadTexture)
        f |= 0x08;
    if (m_bXGridOff)
        f |= 0x10;
    if (m_bZGridOff)
        f |= 0x20;
    if (m_bShowHelp)
        f |= 0x200;
    // The mask keeps the count within its byte; 120 lines become 0x78000000.
    f |= (static_cast<unsigned>(m_nLines) & 0xFFu) << 24;
    return static_cast<int>(f);
}

void CDispProp_3d::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_3D_JET, m_bJetColor);
    DDX_Check(pDX, IDC_3D_GRID, m_bGrid);
    DDX_Check(pDX, IDC_3D_SOLID, m_bSolidFill);
    DDX_Check(pDX, IDC_3D_TEXTURE, m_bLoadTexture);
    DDX_Check(pDX, IDC_3D_X_GRID_OFF, m_bXGridOff);
    DDX_Check(pDX, IDC_3D_Z_GRID_OFF, m_bZGridOff);
    DDX_Check(pDX, IDC_3D_HELP, m_bShowHelp);
    DDX_Text(pDX, IDC_3D_LINES, m_nLines);
    DDV_MinMaxInt(pDX, m_nLines, 2, 120);
}

BOOL CDispProp_3d::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    SetDlgItemText(IDC_3D_JET, GetLangString(1000317));
    SetDlgItemText(IDC_3D_GRID, GetLangString(1000246));
    SetDlgItemText(IDC_3D_SOLID, GetLangString(1000331));
    // Both axes share this text and differ just in the prefix.
    const CString gridOff =
        GetLangString(1000108) + " " + GetLangString(1000246) + " " + GetLangString(1000028);
    SetDlgItemText(IDC_3D_X_GRID_OFF, "x-" + gridOff);
    SetDlgItemText(IDC_3D_Z_GRID_OFF, "z-" + gridOff);
    CString s;
    s.Format(GetLangString(1000332), GetLangString(1000333).GetString());
    SetDlgItemText(IDC_3D_TEXTURE, s);
    SetDlgItemText(IDC_3D_HELP, GetLangString(1000334));
    SetDlgItemText(IDC_3D_LINES_LABEL, GetLangString(1000335));
    return TRUE;
}
