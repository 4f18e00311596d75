#include "app/child_frame.h"

#include "platform/framework/main_window.h"
#include "platform/system/messages.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
ON_WM_CLOSE()
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

namespace {

bool MainWindowHasMenu() {
    CFrameWnd* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return main && main->GetMenu() != nullptr;
}

} // namespace

CChildFrame::CChildFrame() = default;
CChildFrame::~CChildFrame() = default;

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
    return CMDIChildWnd::PreCreateWindow(cs);
}

void CChildFrame::OnClose() {
    if (MainWindowHasMenu())
        CMDIChildWnd::OnClose();
}

void CChildFrame::OnSysCommand(UINT nID, LPARAM lParam) {
    const UINT command = nID & 0xFFF0;
    if (MainWindowHasMenu() || (command != SC_MAXIMIZE && command != SC_MINIMIZE))
        CMDIChildWnd::OnSysCommand(nID, lParam);
}
