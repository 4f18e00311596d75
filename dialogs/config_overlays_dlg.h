#pragma once
// CConfigOverlaysDlg (dialog 452): names, line styles and shown flags of the 64 overlays of a view, ten
// rows a page, paged with the scroll bar 1553 (positions 0 to 7). The dialog writes into the view's
// settings itself: the shown rows' names and flags when the page changes and on OK, a line style when
// its dialog is confirmed. Row r (0-based overlay) has the controls 5100 + r (number), 5200 + r (name),
// 5300 + r (line style button) and 5400 + r (shown check box).
#include <memory>

#include "platform/framework/button.h"
#include "platform/framework/dialog.h"
#include "platform/framework/edit.h"
#include "platform/framework/scroll_bar.h"
#include "platform/framework/static_ctrl.h"

class CViewSettings;

class CConfigOverlaysDlg : public CDialog {
public:
    enum { OVERLAYS = 64, MAX_ROWS = 10, LAST_POSITION = 7 };

    explicit CConfigOverlaysDlg(CWnd* pParent = nullptr);
    ~CConfigOverlaysDlg() override;

    CViewSettings* m_pSettings;
    int m_nRowsPerPage; // 10
    int m_nFirstRow;    // overlay of the first shown row
    int m_nPage;        // scroll position
    // The shown rows' controls (null where no row is shown)
    std::unique_ptr<CStatic> m_pNumber[MAX_ROWS];
    std::unique_ptr<CEdit> m_pName[MAX_ROWS];
    std::unique_ptr<CButton> m_pLineStyle[MAX_ROWS];
    std::unique_ptr<CButton> m_pActive[MAX_ROWS];

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnHideAll();
    afx_msg void OnShowAll();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    // The shown rows' names and flags into the view settings.
    void StoreRows();
    void DestroyRows();
    void BuildRows();
    int ShownRows() const;
    void EditLineStyle(int overlay);

    CScrollBar m_Scroll;
};
