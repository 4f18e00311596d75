#pragma once
// The end of a test's main window as the end of the program makes it. Destroying the main window posts
// WM_QUIT to the thread, and with no program loop to take it, it stays queued: every later message pump
// and modal loop of the same process stops at it at once, so a test run after this one in the same
// process never gets its timers. A main window that is left alive paints and ticks in later tests.
#include "platform/framework/main_window.h"
#include "platform/framework/win_app.h"
#include "platform/framework/wnd.h"
#include "platform/system/messages.h"
#include "platform/system/window_api.h"

// Destroys the window when it is still there (by handle: the frame deletes itself when it ends) and
// takes the quit that its end posted.
inline void EndMainWindow(HWND main) {
    if (main && ::IsWindow(main))
        ::DestroyWindow(main);
    AfxSetMainWnd(nullptr);
    MSG m;
    PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

// Ends the main window of a program that a test started in-process when the test's scope ends (after
// the program's ExitInstance, whatever the test asserted on the way).
class MainWindowEnd {
public:
    explicit MainWindowEnd(CWinApp& app)
        : m_app(app), m_main(app.m_pMainWnd ? app.m_pMainWnd->GetSafeHwnd() : nullptr) {}
    ~MainWindowEnd() {
        m_app.m_pMainWnd = nullptr;
        EndMainWindow(m_main);
    }
    MainWindowEnd(const MainWindowEnd&) = delete;
    MainWindowEnd& operator=(const MainWindowEnd&) = delete;

private:
    CWinApp& m_app;
    HWND m_main;
};
