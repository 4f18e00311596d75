#pragma once
// CPropertySheet: a modal dialog of tabbed pages with OK and Cancel. A page's window is created from
// its template when the page is first activated; leaving a page validates it (a refusal keeps it
// active); OK validates the active page and calls OnOK of every page created in this run, so a page
// never shown keeps its members; Cancel calls OnCancel of the created pages and stores nothing.
// Headless, a dialog script gets the sheet and selects pages with SelectSheetPage; the list of shown
// dialogs holds the sheet (template id 0, its caption) and each page when it is first shown.
#include <vector>

#include "platform/framework/dialog.h"
#include "platform/framework/property_page.h"

class CPropertySheet : public CDialog {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    explicit CPropertySheet(LPCSTR pszCaption = nullptr, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
    int GetActiveIndex() const { return m_nActive; }
    int GetPageIndex(const CPropertyPage* pPage) const;
    // Leaves the active page (when it validates) and shows the other one; FALSE when either refused.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    // The text of the page's tab.
    CString GetPageTitle(int nPage) const;
    void SetTitle(LPCSTR lpszText);
    CString GetTitle() const { return m_strCaption; }

    INT_PTR DoModal() override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg LRESULT OnFirstPageShown(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    BOOL ShowPage(int nPage);

    CString m_strCaption;
    std::vector<CPropertyPage*> m_pages; // not owned
    std::vector<bool> m_created;         // in this run
    int m_nActive = -1;
    UINT m_nStartPage = 0;
    DialogTemplate m_template;
};

// A user's click on a tab of a sheet shown by a dialog script: by index, or by the tab's text.
BOOL SelectSheetPage(CDialog& sheet, int nPage);
BOOL SelectSheetPage(CDialog& sheet, LPCSTR title);
// The page the sheet shows (its controls are the page's children), or null.
CPropertyPage* ActiveSheetPage(CDialog& sheet);
