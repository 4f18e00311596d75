#pragma once
// CComboToolBar: a tool bar that carries a CToolBarCombo in place of one of its buttons and tells the
// measurement view when the user completes a choice in it (the box's window handle as wParam, which the
// view looks up, so a stale value finds no window).
#include <functional>

#include "common/controls/tool_bar_combo.h"
#include "platform/framework/toolbar.h"

class CComboToolBar : public CToolBar {
public:
    CComboToolBar();
    ~CComboToolBar() override;

    // Turns the button into a separator of the width and creates the box there.
    BOOL CreateCombo(CToolBarCombo* pCombo, int nIndex, UINT nID, int nWidth, int nDropHeight);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Where a completed choice goes: by default the first view of the first open document
    // (GetFirstView); without an open document nothing is sent. Tests install their own finder.
    static void SetViewFinder(std::function<CWnd*()> finder);

    CToolBarCombo m_combo1;
    CToolBarCombo m_combo2;
    UINT m_nComboId;
    UINT m_nNotifyMsg;
};
