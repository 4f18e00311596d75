#pragma once
// CStatusBarCombo: a drop-down list laid over one pane of the status bar, with the bar's font; its
// list is sized to its items and the room on the screen before it opens.
#include "platform/base/geometry.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/statusbar.h"

class CStatusBarCombo : public CComboBox {
public:
    CStatusBarCombo();
    ~CStatusBarCombo() override;

    // Creates the box over the pane (style plus WS_CHILD, the pane id as control id).
    BOOL CreateInPane(CStatusBar* pStatusBar, UINT nPaneID, DWORD dwStyle);

protected:
    afx_msg void OnDropDown();

    DECLARE_MESSAGE_MAP()
};

// The pane's rectangle (its text is cleared). An empty pane gives a strip one pixel wide just right of
// the bar's window rectangle instead, and FALSE.
BOOL GetStatusPaneRect(CStatusBar* pStatusBar, UINT nPaneID, CRect* pRect);
// Moves a status-bar control back over the pane that has its id.
void RepositionInStatusPane(CWnd* pControl);
