#pragma once
// CPropertyPage: one page of a property sheet, built from its dialog template when the sheet first
// shows it. Leaving the page (another tab, or OK) asks OnKillActive, which validates the page's data;
// the sheet calls OnOK of every page it created when OK was pressed and OnCancel on Cancel.
#include "platform/framework/dialog.h"

constexpr DWORD PSP_DEFAULT = 0x0000;
constexpr DWORD PSP_USETITLE = 0x0008;

// The part of a page description that the sheet reads: with PSP_USETITLE the tab shows pszTitle,
// otherwise the caption of the page's template.
struct PROPSHEETPAGE {
    DWORD dwSize = sizeof(PROPSHEETPAGE);
    DWORD dwFlags = PSP_DEFAULT;
    UINT nIDTemplate = 0;
    LPCSTR pszTitle = nullptr;
};

class CPropertySheet;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT nIDTemplate);
    ~CPropertyPage() override;

    // Called when the page becomes the active one (after it was created); FALSE keeps the old page.
    virtual BOOL OnSetActive();
    // Called when the page is left or OK is pressed: validates the page (UpdateData(TRUE)); FALSE keeps
    // the page active.
    virtual BOOL OnKillActive();
    // OK on the sheet: the page stores what it must besides its exchanged members.
    void OnOK() override;
    void OnCancel() override;
    void SetModified(BOOL bChanged = TRUE);
    BOOL IsModified() const { return m_bModified; }

    // The tab's title: pszTitle with PSP_USETITLE, else the template's caption.
    CString GetTitle() const;
    // Creates the page's window inside the sheet from its template (its OnInitDialog runs then).
    BOOL CreatePage(CWnd* pSheet);

    PROPSHEETPAGE m_psp;

protected:
    BOOL m_bModified = FALSE;
};
