#include "common/controls/status_bar_combo.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CStatusBarCombo, CComboBox)
ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
END_MESSAGE_MAP()

CStatusBarCombo::CStatusBarCombo() = default;
CStatusBarCombo::~CStatusBarCombo() = default;

BOOL GetStatusPaneRect(CStatusBar* pStatusBar, UINT nPaneID, CRect* pRect) {
    if (!pStatusBar || !pRect)
        return FALSE;
    int index = pStatusBar->CommandToIndex(nPaneID);
    pStatusBar->GetItemRect(index, pRect);
    pStatusBar->SetPaneText(index, "", TRUE);
    if (pRect->IsRectEmpty()) {
        CRect bar;
        pStatusBar->GetWindowRect(&bar);
        *pRect = CRect(bar.right + 1, bar.top, bar.right + 2, bar.bottom);
        return FALSE;
    }
    return TRUE;
}

BOOL CStatusBarCombo::CreateInPane(CStatusBar* pStatusBar, UINT nPaneID, DWORD dwStyle) {
    if (!pStatusBar)
        return FALSE;
    CRect rect;
    GetStatusPaneRect(pStatusBar, nPaneID, &rect);
    if (!Create(dwStyle | WS_CHILD, rect, pStatusBar, nPaneID))
        return FALSE;
    WPARAM font = static_cast<WPARAM>(pStatusBar->SendMessage(WM_GETFONT));
    SendMessage(WM_SETFONT, font, TRUE);
    return TRUE;
}

void RepositionInStatusPane(CWnd* pControl) {
    if (!pControl || !pControl->GetSafeHwnd())
        return;
    int id = static_cast<int>(::GetWindowLongPtr(pControl->GetSafeHwnd(), GWLP_ID));
    auto* bar = dynamic_cast<CStatusBar*>(pControl->GetParent());
    if (!bar)
        return;
    CRect r;
    bar->GetItemRect(bar->CommandToIndex(static_cast<UINT>(id)), &r);
    pControl->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), 0);
}

void CStatusBarCombo::OnDropDown() {
    int n = std::max(GetCount(), 2);
    int h = static_cast<int>(SendMessage(CB_GETITEMHEIGHT, 0, 0));
    if (h <= 0)
        return;
    CRect r;
    GetWindowRect(&r);
    int width = r.Width();
    int wanted = (n + 2) * h;
    int screen = ::GetSystemMetrics(SM_CYSCREEN);
    int height;
    if (r.top - wanted >= 0 && r.bottom + wanted <= screen) {
        height = wanted;
    } else {
        int lines = std::max(r.top / h, (screen - r.bottom) / h);
        height = std::min(lines * h, wanted);
    }
    // For a drop-down list the window height is the height of the opened list.
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}
