// The classes of the live view's test set-up, for this test program.
#include "tests/view/live_view_fixture.h"

namespace live_view {
IMPLEMENT_DYNCREATE(Frame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CountingView, CSndView)
BEGIN_MESSAGE_MAP(CountingView, CSndView)
ON_MESSAGE(0x408, OnLoadDefaultIni)
END_MESSAGE_MAP()
BEGIN_MESSAGE_MAP(NotingWnd, CWnd)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()
int CountingView::s_loadDefaultIni = 0;
} // namespace live_view
