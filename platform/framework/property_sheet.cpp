#include "platform/framework/property_sheet.h"

#include <algorithm>

#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"

IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

namespace {
// Posted by the sheet's initialisation: the first page is listed as shown after the sheet itself.
constexpr UINT QVXM_SHEET_FIRST_PAGE = 0xBE20;
constexpr int kMargin = 7;     // dialog units around the pages
constexpr int kTabHeight = 14; // the row of tabs above the pages
constexpr int kButtonRow = 21; // OK and Cancel below them
} // namespace

BEGIN_MESSAGE_MAP(CPropertySheet, CDialog)
ON_MESSAGE(QVXM_SHEET_FIRST_PAGE, OnFirstPageShown)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CDialog(0, pParentWnd), m_strCaption(pszCaption ? pszCaption : ""), m_nStartPage(iSelectPage) {}

CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::AddPage(CPropertyPage* pPage) {
    if (pPage && GetPageIndex(pPage) < 0)
        m_pages.push_back(pPage);
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* pPage) const {
    auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CString CPropertySheet::GetPageTitle(int nPage) const {
    CPropertyPage* p = GetPage(nPage);
    return p ? p->GetTitle() : CString();
}

void CPropertySheet::SetTitle(LPCSTR lpszText) {
    m_strCaption = lpszText ? lpszText : "";
    if (m_hWnd)
        SetWindowText(m_strCaption);
}

INT_PTR CPropertySheet::DoModal() {
    // The sheet's frame: big enough for the largest page, the tabs above, OK and Cancel below.
    int cx = 212, cy = 120;
    for (CPropertyPage* p : m_pages)
        if (const DialogTemplate* t = FindDialogTemplate(p->m_psp.nIDTemplate)) {
            cx = std::max(cx, t->cx);
            cy = std::max(cy, t->cy);
        }
    m_template = dlg::ModalFrame(0, m_strCaption.GetString(), cx + 2 * kMargin,
                                 cy + 2 * kMargin + kTabHeight + kButtonRow);
    const int buttonY = cy + 2 * kMargin + kTabHeight;
    m_template.items = {
        dlg::DefPushButton("OK", IDOK, cx + 2 * kMargin - 2 * (50 + 4), buttonY, 50, 14),
        dlg::PushButton("Cancel", IDCANCEL, cx + 2 * kMargin - (50 + 4), buttonY, 50, 14),
    };
    m_pIndirect = &m_template;
    m_created.assign(m_pages.size(), false);
    m_nActive = -1;
    INT_PTR result = CDialog::DoModal();
    m_pIndirect = nullptr;
    m_nActive = -1;
    return result;
}

BOOL CPropertySheet::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    int start = static_cast<int>(m_nStartPage) < GetPageCount() ? static_cast<int>(m_nStartPage) : 0;
    if (ShowPage(start))
        PostMessage(QVXM_SHEET_FIRST_PAGE, static_cast<WPARAM>(start), 0);
    return TRUE;
}

LRESULT CPropertySheet::OnFirstPageShown(WPARAM wParam, LPARAM) {
    if (CPropertyPage* p = GetPage(static_cast<int>(wParam)))
        NoteShownDialog(p->GetTemplateID(), p->GetTitle());
    return 0;
}

BOOL CPropertySheet::ShowPage(int nPage) {
    CPropertyPage* p = GetPage(nPage);
    if (!p || !m_hWnd)
        return FALSE;
    size_t i = static_cast<size_t>(nPage);
    if (!m_created[i] || !p->m_hWnd) {
        if (!p->CreatePage(this))
            return FALSE;
        m_created[i] = true;
        CRect r(kMargin, kMargin + kTabHeight, 0, 0);
        MapDialogRect(&r);
        p->SetWindowPos(nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    if (!p->OnSetActive())
        return FALSE;
    if (CPropertyPage* old = GetActivePage())
        if (old != p && old->m_hWnd)
            old->ShowWindow(SW_HIDE);
    p->ShowWindow(SW_SHOW);
    m_nActive = nPage;
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(int nPage) {
    if (!GetPage(nPage))
        return FALSE;
    if (!m_hWnd) {
        m_nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    if (nPage == m_nActive)
        return TRUE;
    if (CPropertyPage* old = GetActivePage())
        if (old->m_hWnd && !old->OnKillActive())
            return FALSE;
    bool first = !m_created[static_cast<size_t>(nPage)];
    if (!ShowPage(nPage))
        return FALSE;
    if (first)
        NoteShownDialog(GetActivePage()->GetTemplateID(), GetActivePage()->GetTitle());
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) {
    return SetActivePage(GetPageIndex(pPage));
}

void CPropertySheet::OnOK() {
    if (CPropertyPage* active = GetActivePage())
        if (active->m_hWnd && !active->OnKillActive())
            return; // the page told the user; the sheet stays open on it
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_created[i])
            m_pages[i]->OnOK();
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_created[i])
            m_pages[i]->OnCancel();
    EndDialog(IDCANCEL);
}

BOOL SelectSheetPage(CDialog& sheet, int nPage) {
    auto* s = dynamic_cast<CPropertySheet*>(&sheet);
    return s ? s->SetActivePage(nPage) : FALSE;
}

BOOL SelectSheetPage(CDialog& sheet, LPCSTR title) {
    auto* s = dynamic_cast<CPropertySheet*>(&sheet);
    if (!s || !title)
        return FALSE;
    for (int i = 0; i < s->GetPageCount(); ++i)
        if (s->GetPageTitle(i) == title)
            return s->SetActivePage(i);
    return FALSE;
}

CPropertyPage* ActiveSheetPage(CDialog& sheet) {
    auto* s = dynamic_cast<CPropertySheet*>(&sheet);
    return s ? s->GetActivePage() : nullptr;
}
