/*
 * Checks how toolbars and status bars lay out their items and look them up by command id. Each
 * test creates a frame window 500 pixels wide, creates the bar on it, sets the items and then
 * reads back rectangles, texts or pictures. The order matters: the bar needs the frame's window,
 * and the calls that change an item use its index in the list set before. Destroying the frame
 * ends each test.
 */
#include "platform/framework/frame_wnd.h"
#include "platform/framework/statusbar.h"
#include "platform/framework/toolbar.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(ControlBars, ToolBarButtonsAndSeparators) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPED, 0, 0, 500, 300, nullptr, nullptr));
    CToolBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    const UINT ids[] = {100, ID_SEPARATOR, 101, 102};
    bar.SetButtons(ids, 4);
    EXPECT_EQ(bar.CommandToIndex(101), 2);
    RECT r;
    bar.GetItemRect(2, &r);
    // Item 2 follows one button and one separator, so its left edge is the sum of their widths;
    // separators take an index of their own.
    EXPECT_EQ(r.left, CToolBar::BUTTON_WIDTH + CToolBar::SEPARATOR_WIDTH);
    // This replaces both the id and the kind of item 0: it becomes a gap 50 pixels wide with id
    // 555, and the items after it move accordingly.
    bar.SetButtonInfo(0, 555, TBBS_SEPARATOR, 50);
    bar.GetItemRect(2, &r);
    EXPECT_EQ(r.left, 50 + CToolBar::SEPARATOR_WIDTH);
    bar.GetItemRect(0, &r);
    EXPECT_EQ(r.right - r.left, 50);
    EXPECT_EQ(bar.GetItemID(0), 555u);
    RECT wr;
    bar.GetWindowRect(&wr);
    EXPECT_EQ(wr.right - wr.left, 500);
    frame.DestroyWindow();
}

TEST(ControlBars, AProgramsPictureTableGivesEachBarThePicturesOfItsOwnCommands) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPED, 0, 0, 500, 300, nullptr, nullptr));
    CToolBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    const UINT ids[] = {100, ID_SEPARATOR, 101};
    bar.SetButtons(ids, 3);
    // The table may name commands the bar does not have. Only 100 and 101 are on this bar, so the
    // lookup of 300 below fails although the table lists it.
    constexpr CToolBar::Picture table[] = {
        {100, "media-playback-start", ""}, {101, "view-dual", "2"}, {300, "document-open", ""}};
    bar.SetCommandPictures(table);
    CString icon, badge;
    ASSERT_TRUE(bar.GetCommandPicture(101, icon, badge));
    EXPECT_EQ(std::string(icon), "view-dual");
    EXPECT_EQ(std::string(badge), "2");
    ASSERT_TRUE(bar.GetCommandPicture(100, icon, badge));
    EXPECT_EQ(std::string(icon), "media-playback-start");
    EXPECT_EQ(std::string(badge), "");
    EXPECT_FALSE(bar.GetCommandPicture(300, icon, badge)) << "a command of another bar";
    frame.DestroyWindow();
}

TEST(ControlBars, StatusBarPanesShareTheWidth) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPED, 0, 0, 500, 300, nullptr, nullptr));
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    const UINT ids[] = {ID_SEPARATOR, 201, 202};
    bar.SetIndicators(ids, 3);
    bar.SetPaneInfo(1, 201, SBPS_NORMAL, 80);
    RECT a, b, c;
    bar.GetItemRect(0, &a);
    bar.GetItemRect(1, &b);
    bar.GetItemRect(2, &c);
    EXPECT_EQ(b.right - b.left, 80);
    EXPECT_EQ(c.right - c.left, CStatusBar::DEFAULT_PANE_WIDTH);
    // The last pane ends one gap before the frame's right edge at 500, and the first pane ends one
    // gap before the second, whose width was set to 80.
    EXPECT_EQ(c.right, 500 - CStatusBar::PANE_GAP);
    EXPECT_EQ(a.right + CStatusBar::PANE_GAP, b.left);
    bar.SetPaneText(1, "48 kHz");
    EXPECT_STREQ(bar.GetPaneText(1), "48 kHz");
    EXPECT_EQ(bar.CommandToIndex(202), 2);
    EXPECT_EQ(bar.CommandToIndex(999), -1);
    EXPECT_NE(bar.SendMessage(WM_GETFONT), 0);
    frame.DestroyWindow();
}

// As in the class library, the string of a pane's id is the pane's first text and, in the bar's font,
// its width: ten digits take twice the room of five (digits are equally wide), plus the pane's edges.
TEST(ControlBars, APanesStringGivesItsTextAndWidth) {
    RegisterStringResource(211, "00000");
    RegisterStringResource(212, "0000000000");
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPED, 0, 0, 500, 300, nullptr, nullptr));
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    const UINT ids[] = {ID_SEPARATOR, 211, 212, 213};
    ASSERT_TRUE(bar.SetIndicators(ids, 4));
    RECT five, ten, none;
    bar.GetItemRect(1, &five);
    bar.GetItemRect(2, &ten);
    bar.GetItemRect(3, &none);
    // The edges are taken off first, because only the text part doubles with the number of digits.
    // The comparison below allows one pixel for rounding.
    const int fiveText = five.right - five.left - CStatusBar::PANE_BORDER;
    EXPECT_GT(fiveText, 5 * 4) << "five digits of an 8-point font";
    EXPECT_NEAR(ten.right - ten.left - CStatusBar::PANE_BORDER, 2 * fiveText, 1);
    EXPECT_EQ(none.right - none.left, CStatusBar::DEFAULT_PANE_WIDTH) << "an id without a string";
    EXPECT_STREQ(bar.GetPaneText(1), "00000");
    EXPECT_STREQ(bar.GetPaneText(3), "");
    EXPECT_STREQ(bar.GetPaneText(0), "") << "the prompt's pane";
    frame.DestroyWindow();
}
