/*
 * Lets the user combine curves, an operation, a constant and a target overlay number. The caller
 * fills the name arrays, counts and preset indices before the dialog opens. The edits and the
 * check box go through DDX, whereas the three combo boxes are filled in OnInitDialog and read back
 * in OnOK by hand.
 */
#include "dialogs/select_overlay_dlg.h"

#include <algorithm>

#include "dialogs/display_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {
void FillList(CWnd& dlg, int id, const CString* names, int count, int selection) {
    // Keeps the loop inside the name arrays, whatever count the caller set: 300 becomes 256 and -5
    // becomes 0.
    count = std::clamp(count, 0, static_cast<int>(CSelectOverlayDlg::MAX_NAMES));
    for (int i = 0; i < count; ++i)
        dlg.SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i].GetString()));
    // An index beyond the entries, or -1, leaves the box without a selection.
    dlg.SendDlgItemMessage(id, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}
int Selection(CWnd& dlg, int id) {
    return static_cast<int>(dlg.SendDlgItemMessage(id, CB_GETCURSEL, 0, 0));
}
} // namespace

CSelectOverlayDlg::CSelectOverlayDlg(CWnd* pParent)
    : CDialog(IDD_SELECT_OVERLAY, pParent), m_nFirstCount(0), m_nSecondCount(0), m_nOperationCount(0),
      m_nFirstCurve(0), m_nOperation(0), m_nSecondCurve(0), m_nOverlay(0), m_bUseConstant(0),
      m_dConstant(0.0) {
    RegisterDisplayDialogTemplates();
}

void CSelectOverlayDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OVL_NUMBER, m_nOverlay);
    // The constructor leaves 0 here, which is outside the range, so a caller should preset a
    // number from 1 to 64.
    DDV_MinMaxInt(pDX, m_nOverlay, 1, 64);
    DDX_Check(pDX, IDC_OVL_USE_CONSTANT, m_bUseConstant);
    DDX_Text(pDX, IDC_OVL_CONSTANT, m_dConstant);
}

BOOL CSelectOverlayDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    FillList(*this, IDC_OVL_FIRST_CURVE, m_strFirstNames, m_nFirstCount, m_nFirstCurve);
    FillList(*this, IDC_OVL_SECOND_CURVE, m_strSecondNames, m_nSecondCount, m_nSecondCurve);
    FillList(*this, IDC_OVL_OPERATION, m_strOperationNames, m_nOperationCount, m_nOperation);
    SetWindowText(GetLangStringUpper(1000342));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    CString s;
    // The translated text is the format and must take two strings in this order; the texts used
    // below take one.
    s.Format(GetLangString(1000343), GetLangString(1000348).GetString(),
             (GetLangString(1000336) + " #").GetString());
    SetDlgItemText(IDC_OVL_STORE_LABEL, s);
    s.Format(GetLangString(1000344), GetLangString(1000245).GetString());
    SetDlgItemText(IDC_OVL_CURVE_LABEL, s);
    s.Format(GetLangString(1000344), (GetLangString(1000345) + " " + GetLangString(1000245)).GetString());
    SetDlgItemText(IDC_OVL_SECOND_LABEL, s);
    SetDlgItemText(IDC_OVL_MATH_GROUP, GetLangString(1000321));
    SetDlgItemText(IDC_OVL_OPERATION_LABEL, GetLangString(1000347));
    SetDlgItemText(IDC_OVL_USE_CONSTANT, GetLangString(1000346));
    return TRUE;
}

void CSelectOverlayDlg::OnOK() {
    // A failed exchange, such as overlay 65, keeps the dialog open and the list indices unchanged.
    if (!UpdateData(TRUE))
        return;
    // DoDataExchange does not cover the lists, so they must be read before EndDialog; an empty
    // list yields -1.
    m_nFirstCurve = Selection(*this, IDC_OVL_FIRST_CURVE);
    m_nOperation = Selection(*this, IDC_OVL_OPERATION);
    m_nSecondCurve = Selection(*this, IDC_OVL_SECOND_CURVE);
    EndDialog(IDOK);
}
