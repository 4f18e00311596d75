#include "common/controls/combo_tool_bar.h"

#include "common/first_view.h"
#include "platform/framework/view.h"
#include "platform/system/message_box.h"

namespace {
// The view that receives the combo's notification: the first view of the first open document,
// unless a test or the application installs another finder.
std::function<CWnd*()>& ViewFinder() {
    static auto* f = new std::function<CWnd*()>([]() -> CWnd* { return GetFirstView(); });
    return *f;
}
} // namespace

CComboToolBar::CComboToolBar() : m_nComboId(0), m_nNotifyMsg(0) {}
CComboToolBar::~CComboToolBar() = default;

void CComboToolBar::SetViewFinder(std::function<CWnd*()> finder) {
    ViewFinder() = std::move(finder);
}

BOOL CComboToolBar::CreateCombo(CToolBarCombo* pCombo, int nIndex, UINT nID, int nWidth, int nDropHeight) {
    if (!pCombo)
        return FALSE;
    SetButtonInfo(nIndex, nID, TBBS_SEPARATOR, nWidth);
    m_nComboId = nID;
    CRect rect;
    GetItemRect(nIndex, &rect);
    rect.top = 1;
    rect.bottom = 1 + nDropHeight;
    if (!pCombo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, rect, this, nID))
        return FALSE;
    return TRUE;
}

BOOL CComboToolBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    CToolBarCombo* boxes[2] = {&m_combo1, &m_combo2};
    if (LOWORD(wParam) == m_nComboId && HIWORD(wParam) == CBN_SELENDOK) {
        for (CToolBarCombo* box : boxes) {
            if (box->GetSafeHwnd() != reinterpret_cast<HWND>(lParam) || box->SendMessage(CB_GETEDITSEL) == 0)
                continue;
            CWnd* view = ViewFinder() ? ViewFinder()() : nullptr;
            if (view)
                view->SendMessage(m_nNotifyMsg, reinterpret_cast<WPARAM>(box->GetSafeHwnd()), 0);
        }
    } else if (wParam == IDOK && lParam == 0) {
        for (int i = 0; i < 2; ++i) {
            if (boxes[i]->GetSafeHwnd() == nullptr || boxes[i]->SendMessage(CB_GETEDITSEL) == 0)
                continue;
            CString text;
            boxes[i]->GetWindowText(text);
            CString msg;
            msg.Format("Command from ComboBox[%d]: %s", i + 1, text.GetString());
            AfxMessageBox(msg);
        }
    }
    return CToolBar::OnCommand(wParam, lParam);
}
