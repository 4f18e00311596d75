#include "app/child_frame.h"

#include <gtest/gtest.h>

#include "platform/framework/main_window.h"
#include "platform/framework/menu.h"
#include "platform/system/messages.h"
#include "platform/system/window_api.h"

namespace {

void MainMenu(CMenu& menu) {
    menu.AppendMenu(MF_STRING, 57600, "New");
}

class ChildFrame : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterMenuResource(7011, MainMenu);
        m_main = new CMDIFrameWnd;
        ASSERT_TRUE(m_main->LoadFrame(7011));
        AfxSetMainWnd(m_main);
        m_child = new CChildFrame;
        ASSERT_TRUE(m_child->LoadFrame(7012, WS_OVERLAPPEDWINDOW | WS_CHILD, &m_main->m_wndMDIClient));
        m_hChild = m_child->GetSafeHwnd();
    }
    void TearDown() override {
        if (IsWindow(m_main->GetSafeHwnd()))
            m_main->DestroyWindow();
        AfxSetMainWnd(nullptr);
        while (PumpWaitingMessages() > 0) {
        }
        MSG m;
        PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE); // the main window's end posted a quit
    }
    CMDIFrameWnd* m_main = nullptr;
    CChildFrame* m_child = nullptr;
    HWND m_hChild = nullptr;
};

} // namespace

TEST_F(ChildFrame, WithoutMainMenuCloseMaximiseAndMinimiseAreIgnored) {
    m_main->SetMenu(nullptr);
    SendMessage(m_hChild, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_FALSE(IsZoomed(m_hChild));
    SendMessage(m_hChild, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(IsIconic(m_hChild));
    SendMessage(m_hChild, WM_CLOSE, 0, 0);
    ASSERT_TRUE(IsWindow(m_hChild));
    m_child->MoveWindow(10, 20, 300, 200);
    CRect r;
    m_child->GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 300);
}

TEST_F(ChildFrame, WithMainMenuTheyWorkAsUsual) {
    ASSERT_NE(m_main->GetMenu(), nullptr);
    SendMessage(m_hChild, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(m_hChild));
    SendMessage(m_hChild, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(m_hChild));
    SendMessage(m_hChild, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(m_hChild));
}
