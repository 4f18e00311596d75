#include "app/main_frame.h"
#include "app/child_frame.h"
#include "platform/framework/doc_template.h"
#include "settings/snd_doc.h"
#include "view/snd_view.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "platform/framework/main_window.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/window_api.h"

TEST(MainFrame, FullInterfaceHasEightPanesAndTheMainBar) {
    CMainFrame* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    frame->ShowWindow(SW_SHOW);
    EXPECT_EQ(frame->m_statusBar.GetCount(), 8);
    EXPECT_EQ(frame->m_barMain.GetItemID(0), 57600u);
    EXPECT_EQ(frame->m_barOptions.GetItemID(0), 33006u);
    EXPECT_EQ(frame->m_barCount, 6);
    EXPECT_EQ(frame->m_barNames[5], "Options1");
    EXPECT_FALSE(frame->m_barLevel.IsWindowVisible());
    EXPECT_TRUE(frame->m_barMain.IsWindowVisible());
    EXPECT_TRUE(frame->m_barImpulse.IsWindowVisible());
    frame->DestroyWindow();
}

TEST(MainFrame, SimpleInterfaceShowsOnlyMainAndLevelBarsAfterEveryResize) {
    CMainFrame* frame = new CMainFrame;
    frame->m_guiMode = 1;
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    frame->ShowWindow(SW_SHOW);
    EXPECT_EQ(frame->m_statusBar.GetCount(), 4);
    EXPECT_EQ(frame->m_statusBar.GetItemID(1), 40004u);
    EXPECT_EQ(frame->m_barMain.GetItemID(0), 33044u);
    EXPECT_EQ(frame->m_barLevel.GetCount(), 10);
    for (int size : {300, 900}) {
        frame->MoveWindow(0, 0, size, 500);
        EXPECT_TRUE(frame->m_barLevel.IsWindowVisible());
        EXPECT_TRUE(frame->m_barMain.IsWindowVisible());
        for (CToolBar* hidden : {&frame->m_barImpulse, &frame->m_barStipa, &frame->m_barOptions,
                                 &frame->m_barOverlay, &frame->m_barChannel})
            EXPECT_FALSE(hidden->IsWindowVisible());
    }
    frame->DestroyWindow();
}

TEST(MainFrame, SlaveRefusesToCloseUntilReleased) {
    std::vector<std::string> texts;
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        texts.push_back(r.text.GetString());
        EXPECT_EQ(r.style & MB_ICONMASK, MB_ICONEXCLAMATION);
        return IDOK;
    });
    int released = 0;
    CMainFrame* frame = new CMainFrame;
    frame->m_isSlave = 1;
    frame->m_pSlaveReleased = &released;
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    HWND h = frame->GetSafeHwnd();
    SendMessage(h, WM_CLOSE, 0, 0);
    ASSERT_TRUE(IsWindow(h));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Sie können dieses Programm nicht direkt schliessen. Bitte beenden Sie hierfür das "
                        "Hauptprogramm\n");
    released = 1;
    SendMessage(h, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(texts.size(), 1u);
    SetMessageBoxResponder(old);
}

TEST(MainFrame, FollowUpTimersPostTheirCommandOnce) {
    CMainFrame* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    HWND h = frame->GetSafeHwnd();
    for (const auto& c : {std::pair<UINT, WPARAM>{712, 33089}, std::pair<UINT, WPARAM>{714, 33090}}) {
        frame->SetTimer(c.first, 100, nullptr);
        SendMessage(h, WM_TIMER, c.first, 0);
        MSG m;
        int commands = 0;
        while (PeekMessage(&m, h, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            commands += m.wParam == c.second ? 1 : 100;
        EXPECT_EQ(commands, 1) << c.first;
        EXPECT_FALSE(frame->KillTimer(c.first)); // already killed by the handler
    }
    frame->DestroyWindow();
}

TEST(MainFrame, SpeedBoxSetsTheTimeWeightingOfEveryViewOfTheActiveDocument) {
    CMainFrame* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    AfxSetMainWnd(frame);
    CMultiDocTemplate* tpl =
        new CMultiDocTemplate(11, RUNTIME_CLASS(CSndDoc), RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CSndView));
    CSndDoc* doc = dynamic_cast<CSndDoc*>(tpl->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->createViews(2), 2);
    ASSERT_NE(frame->MDIGetActive(), nullptr);
    EXPECT_EQ(frame->m_comboSpeed.GetCount(), 6);
    EXPECT_EQ(frame->m_comboWeighting.GetCount(), 8);
    EXPECT_GT(frame->m_comboFFTSize.GetCount(), 0);
    const int codes[] = {1, 2, 3, 6, 7, 4};
    for (int index = 0; index < 6; ++index) {
        frame->m_comboSpeed.SetCurSel(index);
        frame->m_comboSpeed.GetParent()->SendMessage(
            WM_COMMAND, MAKEWPARAM(40007, CBN_SELENDOK), reinterpret_cast<LPARAM>(frame->m_comboSpeed.GetSafeHwnd()));
        EXPECT_EQ(doc->m_viewSettings[0].m_nTimeWeighting, codes[index]);
        EXPECT_EQ(doc->m_viewSettings[1].m_nTimeWeighting, codes[index]);
    }
    frame->DestroyWindow();
    AfxSetMainWnd(nullptr);
    delete tpl;
    MSG m;
    PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}
