#include "app/main_frame.h"

#include <gtest/gtest.h>

#include "platform/framework/main_window.h"
#include "platform/system/messages.h"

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
