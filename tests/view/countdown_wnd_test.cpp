// The countdown read-out: whole seconds every period, hidden when the time has run out.
#include "view/countdown_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/message_box.h"
#include "platform/system/messages.h"

namespace {

class Countdown : public ::testing::Test {
protected:
    void SetUp() override { UseTestMessageClock(); }
    void TearDown() override {
        if (wnd.GetSafeHwnd())
            wnd.DestroyWindow();
        UseRealMessageClock();
    }
    std::string Tick() {
        AdvanceTestMessageClock(100);
        PumpWaitingMessages();
        return wnd.m_text.GetString();
    }
    CCountdownWnd wnd;
};

} // namespace

TEST_F(Countdown, TitledInRedOnItsTemplate) {
    EXPECT_EQ(wnd.m_title, "Countdown");
    EXPECT_EQ(wnd.m_colorFont, 255u);
    ASSERT_TRUE(wnd.Create(IDD_PARAM_VIEW_BIG));
    CString title;
    wnd.GetWindowText(title);
    EXPECT_EQ(title, "Countdown");
    EXPECT_TRUE(wnd.HasTimer());
    EXPECT_FALSE(wnd.IsWindowVisible());
}

TEST_F(Countdown, FromTwoPointZeroFiveItShowsTwoSecondsAndHidesAfterTwentyOneTicks) {
    ASSERT_TRUE(wnd.Create(IDD_PARAM_VIEW_BIG));
    wnd.m_dSecondsLeft = 2.05;
    wnd.ShowWindow(SW_SHOW);
    std::vector<std::string> shown;
    int hiddenAfter = 0;
    for (int tick = 1; tick <= 25 && !hiddenAfter; ++tick) {
        shown.push_back(Tick());
        if (!wnd.IsWindowVisible())
            hiddenAfter = tick;
    }
    EXPECT_EQ(hiddenAfter, 21);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], "2s");
    EXPECT_EQ(shown[1], "2s");
    EXPECT_EQ(shown[2], "2s");
    EXPECT_EQ(shown[10], "1s"); // 1.05 s left
    EXPECT_EQ(shown.back(), "0s");
    // Run out, it changes nothing more.
    EXPECT_EQ(Tick(), "0s");
    EXPECT_FALSE(wnd.IsWindowVisible());
}

TEST_F(Countdown, NegativeTimeChangesNothing) {
    ASSERT_TRUE(wnd.Create(IDD_PARAM_VIEW_BIG));
    wnd.m_text = "before";
    wnd.m_dSecondsLeft = -0.5;
    wnd.ShowWindow(SW_SHOW);
    for (int tick = 0; tick < 5; ++tick)
        EXPECT_EQ(Tick(), "before");
    EXPECT_DOUBLE_EQ(wnd.m_dSecondsLeft, -0.5);
    EXPECT_TRUE(wnd.IsWindowVisible());
}

TEST_F(Countdown, WithoutTimersTheUserIsTold) {
    std::vector<MessageBoxRequest> boxes;
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        boxes.push_back(r);
        return IDOK;
    });
    SetTimersUnavailable(true);
    const BOOL created = wnd.Create(IDD_PARAM_VIEW_BIG);
    SetTimersUnavailable(false);
    SetMessageBoxResponder(old);
    EXPECT_TRUE(created);
    EXPECT_FALSE(wnd.HasTimer());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Not enough timers available for this window.");
    EXPECT_EQ(boxes[0].caption, "Rodav Odud ");
    EXPECT_EQ(boxes[0].style & MB_ICONMASK, MB_ICONEXCLAMATION);
}
