// The assistant's progress as the view's progress window shows it: the bar takes the assistant's range
// and position, and an auto-step advances the bar on each tick of the window's timer, back to the bottom
// past the top.
#include "view/assistant_progress.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/controls/progress_dlg.h"
#include "platform/system/messages.h"

namespace {

class AssistantProgressWindow : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestMessageClock();
        ASSERT_TRUE(dlg.Create(nullptr));
        dlg.Start(nullptr);
        dlg.SetOwner(&progress);
    }
    void TearDown() override {
        dlg.SetOwner(nullptr);
        dlg.DestroyWindow();
        UseRealMessageClock();
    }
    void Tick() {
        AdvanceTestMessageClock(100);
        PumpWaitingMessages();
    }
    std::vector<int> Ticks(int n) {
        std::vector<int> seen;
        for (int i = 0; i < n; ++i) {
            Tick();
            seen.push_back(dlg.GetBarPos());
        }
        return seen;
    }
    CAssistantProgress progress;
    CProgressDlg dlg;
};

} // namespace

TEST_F(AssistantProgressWindow, AnAutoStepRunsThroughTheRangeAndStartsAgainFromTheBottom) {
    progress.SetTitle("Noise measurement");
    progress.SetPosition(0);
    progress.SetStep(2);
    progress.SetRange(3, 9);
    Tick();
    int lower = -1, upper = -1;
    dlg.GetBarRange(lower, upper);
    EXPECT_EQ(lower, 3);
    EXPECT_EQ(upper, 9);
    EXPECT_EQ(dlg.GetBarPos(), 5); // the position 0 came into the range at 3, then one step
    EXPECT_EQ(Ticks(5), (std::vector<int>{7, 9, 3, 5, 7}));
    CString title;
    dlg.GetWindowText(title);
    EXPECT_EQ(title, "Noise measurement");

    // A position set meanwhile is where the steps go on from; without a step the bar stays.
    progress.SetPosition(4);
    EXPECT_EQ(Ticks(2), (std::vector<int>{6, 8}));
    progress.SetStep(0);
    progress.SetPosition(1000);
    EXPECT_EQ(Ticks(2), (std::vector<int>{9, 9}));
}

TEST_F(AssistantProgressWindow, WithoutARangeTheBarCountsToAHundredAndARangeKeepsThePositionInside) {
    progress.SetPosition(140);
    Tick();
    int lower = -1, upper = -1;
    dlg.GetBarRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
    EXPECT_EQ(dlg.GetBarPos(), 100);
    EXPECT_DOUBLE_EQ(progress.getProgress(), 1.0);

    progress.SetRange(0, 1000);
    progress.SetPosition(250);
    EXPECT_DOUBLE_EQ(progress.getProgress(), 0.25);
    progress.SetRange(0, 81); // shrinking takes the position along
    EXPECT_EQ(progress.GetPosition(), 81);
    progress.SetRange(10, 0); // an upper end below the lower is the lower
    progress.GetRange(lower, upper);
    EXPECT_EQ(lower, 10);
    EXPECT_EQ(upper, 10);
    EXPECT_EQ(progress.GetPosition(), 10);
    EXPECT_DOUBLE_EQ(progress.getProgress(), 0.0);
    Tick();
    EXPECT_EQ(dlg.GetBarPos(), 10);
}
