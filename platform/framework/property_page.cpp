#include "platform/framework/property_page.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage(UINT nIDTemplate) : CDialog(nIDTemplate) {
    m_psp.nIDTemplate = nIDTemplate;
}

CPropertyPage::~CPropertyPage() = default;

BOOL CPropertyPage::OnSetActive() {
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() {
    return UpdateData(TRUE);
}

void CPropertyPage::OnOK() {
    m_bModified = FALSE;
}

void CPropertyPage::OnCancel() {}

void CPropertyPage::SetModified(BOOL bChanged) {
    m_bModified = bChanged;
}

CString CPropertyPage::GetTitle() const {
    if ((m_psp.dwFlags & PSP_USETITLE) && m_psp.pszTitle)
        return CString(m_psp.pszTitle);
    const DialogTemplate* t = FindDialogTemplate(m_psp.nIDTemplate);
    return t ? CString(t->caption.c_str()) : CString();
}

BOOL CPropertyPage::CreatePage(CWnd* pSheet) {
    const DialogTemplate* t = FindDialogTemplate(m_psp.nIDTemplate);
    if (!t)
        return FALSE;
    return CreateChildIndirect(*t, pSheet);
}
