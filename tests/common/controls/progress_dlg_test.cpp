// The progress window driven by a fraction its owner updates or by a fixed step, its reuse after Reset,
// and the window without a timer.
#include "common/controls/progress_dlg.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/system/message_box.h"
#include "platform/system/messages.h"

namespace {

class ProgressWindow : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestMessageClock();
        ASSERT_TRUE(dlg.Create(nullptr));
    }
    void TearDown() override {
        dlg.DestroyWindow();
        UseRealMessageClock();
    }
    void Tick() {
        AdvanceTestMessageClock(100);
        PumpWaitingMessages();
    }
    CProgressDlg dlg;
};

} // namespace

TEST_F(ProgressWindow, FollowsTheFractionAndKeepsTheBarForValuesOutsideTheRange) {
    double fraction = 0.25;
    dlg.SetFractionLink(&fraction);
    dlg.Start(nullptr);
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_NE(dlg.GetDlgItem(428), nullptr);
    Tick();
    EXPECT_EQ(dlg.GetBarPos(), 25);
    struct Case {
        double fraction;
        int bar;
    };
    const Case cases[] = {{0.999, 99}, {1.5, 99}, {-0.1, 99}, {1.0, 100}, {0.0, 0}, {0.577, 57}};
    for (const Case& c : cases) {
        fraction = c.fraction;
        Tick();
        EXPECT_EQ(dlg.GetBarPos(), c.bar) << c.fraction;
    }
}

TEST_F(ProgressWindow, StepOfSevenRunsToNinetyEightAndStartsAgain) {
    dlg.SetStep(7);
    dlg.Start(nullptr);
    std::vector<int> seen{dlg.GetBarPos()};
    for (int tick = 0; tick < 15; ++tick) {
        Tick();
        seen.push_back(dlg.GetBarPos());
    }
    std::vector<int> expected;
    for (int p = 0; p <= 98; p += 7)
        expected.push_back(p);
    expected.push_back(0);
    EXPECT_EQ(seen, expected);
}

TEST_F(ProgressWindow, CaptionIsTakenAgainOnEveryTickUntilReset) {
    CString caption = "Scanning";
    double fraction = 0.5;
    dlg.SetFractionLink(&fraction);
    dlg.Start(&caption);
    CString title;
    dlg.GetWindowText(title);
    EXPECT_EQ(title, "Scanning");
    caption = "Scanning 2";
    Tick();
    dlg.GetWindowText(title);
    EXPECT_EQ(title, "Scanning 2");
    EXPECT_EQ(dlg.GetBarPos(), 50);

    dlg.Reset();
    caption = "not read";
    fraction = 0.9;
    Tick();
    dlg.GetWindowText(title);
    EXPECT_EQ(title, "Scanning 2");
    EXPECT_EQ(dlg.GetBarPos(), 50);
    // Start again puts the bar back at 0.
    dlg.Start(nullptr);
    EXPECT_EQ(dlg.GetBarPos(), 0);
}

TEST(ProgressWindowTimers, WithoutTimersTheUserIsTold) {
    std::vector<MessageBoxRequest> boxes;
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        boxes.push_back(r);
        return IDOK;
    });
    SetTimersUnavailable(true);
    CProgressDlg dlg;
    dlg.Create(nullptr);
    SetTimersUnavailable(false);
    SetMessageBoxResponder(old);
    EXPECT_FALSE(dlg.HasTimer());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Not enough timers available for this window.");
    EXPECT_EQ(boxes[0].caption, "Rodav Odud ");
    EXPECT_EQ(boxes[0].style & MB_ICONMASK, MB_ICONEXCLAMATION);
    dlg.DestroyWindow();
}
