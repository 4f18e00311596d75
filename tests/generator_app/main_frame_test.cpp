/*
 * Checks the main frame's size for a display resolution, the window and panel it opens with, its
 * command routing, what closing it writes, and its menu in two languages. The fixture tests find a
 * frame and a view already set up and read the results from window calls and the view's own
 * fields. The menu test builds its frames itself, because the language is given to Create.
 */
#include "generator_app/main_frame.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "generator/windows/sig_gen_dlg.h"
#include "generator_app/tonvale_ids.h"
#include "platform/framework/menu.h"
#include "tests/generator_app/tonvale_fixture.h"

// The expected sizes are the base of 245 x 460 scaled by the step, not by the raw resolution, with
// fractions dropped: 120 falls on step 126, and 245 * 126 / 96 = 321.56 gives 321. The pairs
// 109/110 and 134/135 pin the edges where the step changes.
TEST(MainFrameSize, FollowsTheResolutionSteps) {
    struct Case {
        int dpi, step, width, height;
    } cases[] = {{96, 96, 245, 460},  {109, 96, 245, 460},  {110, 126, 321, 603}, {120, 126, 321, 603},
                 {134, 126, 321, 603}, {135, 144, 367, 690}, {179, 144, 367, 690}, {192, 192, 490, 920}};
    for (const auto& c : cases) {
        EXPECT_EQ(CMainFrame::DpiStep(c.dpi), c.step) << c.dpi;
        SIZE s = CMainFrame::FrameSize(c.dpi);
        EXPECT_EQ(s.cx, c.width) << c.dpi;
        EXPECT_EQ(s.cy, c.height) << c.dpi;
    }
}

TEST_F(TonvaleTest, FrameIsTonvaleAt100x100InItsBaseSizeWithoutMaximiseBox) {
    char title[64] = {};
    ::GetWindowText(frame->GetSafeHwnd(), title, sizeof title);
    EXPECT_STREQ(title, "Tonvale");
    CRect r;
    frame->GetWindowRect(&r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.Width(), 245); // headless the display has 96 dots per inch
    EXPECT_EQ(r.Height(), 460);
    EXPECT_FALSE(frame->GetStyle() & WS_MAXIMIZEBOX);
    EXPECT_TRUE(frame->GetStyle() & WS_THICKFRAME);
    EXPECT_EQ(frame->m_statusBar.GetPaneText(1), CString("44100"));
    EXPECT_EQ(frame->m_toolBar.CommandToIndex(ID_TV_START) >= 0, true);
    char text[32] = {};
    ::GetWindowText(view->GetSafeHwnd(), text, sizeof text);
    EXPECT_STREQ(text, "SGWINDATA");
    ASSERT_NE(view->m_pPanel, nullptr);
    EXPECT_EQ(view->m_pPanel->GetPanelTemplate(), 1100u);
}

TEST_F(TonvaleTest, CommandsReachTheViewFirst) {
    EXPECT_EQ(view->m_output.m_playing, 0);
    // SendMessage returns once the command is handled, so the view's state can be read at once.
    frame->SendMessage(WM_COMMAND, ID_TV_START, 0);
    EXPECT_EQ(view->m_output.m_playing, 1);
    frame->SendMessage(WM_COMMAND, ID_TV_STOP, 0);
    EXPECT_EQ(view->m_output.m_playing, 0);
}

TEST_F(TonvaleTest, ClosingWritesSavedSettingsIntoTheWorkingFolder) {
    // Without this check a file left from the start could pass for one written on closing.
    EXPECT_FALSE(std::filesystem::exists(folder.file("saved.sgs")));
    frame->SendMessage(WM_CLOSE);
    frame = nullptr; // the default handling destroyed it
    EXPECT_TRUE(std::filesystem::exists(folder.file("saved.sgs")));
    EXPECT_GT(std::filesystem::file_size(folder.file("saved.sgs")), 100u);
}

TEST(MainFrameMenu, GermanMenuIsResource129) {
    ScopedConfigHome config;
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(1));
    CMenu* menu = frame->GetMenu();
    ASSERT_NE(menu, nullptr);
    CString text;
    // Looked up by command ID, so the item's place in the menu does not matter.
    menu->GetMenuString(ID_TV_WRITE_WAVE, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString(".wav Datei erzeugen"));
    frame->DestroyWindow();
    auto* english = new CMainFrame;
    ASSERT_TRUE(english->Create(0));
    english->GetMenu()->GetMenuString(ID_TV_WRITE_WAVE, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString("Write Wave file"));
    english->DestroyWindow();
}
