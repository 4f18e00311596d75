// The view's impulse-response items and assistant messages without the room-acoustics neighbour: the
// items are disabled, the commands change nothing, the loaders read nothing and the messages answer 0.
#include <gtest/gtest.h>

#include "live_view_fixture.h"
#include "platform/framework/cmd_ui.h"
#include "view/view_impulse_neighbour.h"

namespace {

struct Probe : CCmdUI {
    void SetCheck(int n) override { check = n; }
    void Enable(BOOL on) override { enabled = on; }
    int check = -1;
    BOOL enabled = TRUE;
};

using ImpulseAbsent = live_view::Fixture;

constexpr UINT kItems[] = {32825, 32826, 32827, 32943, 32939, 32944, 32831, 32846, 32936,
                           32938, 32880, 32879, 32940, 32937, 32941, 32984, 32992, 32946};

} // namespace

TEST_F(ImpulseAbsent, ItemsAreDisabledAndCommandsChangeNothing) {
    ASSERT_EQ(GetViewImpulseNeighbour(), nullptr);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    for (UINT id : kItems) {
        Probe probe;
        probe.m_nID = id;
        v->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        EXPECT_FALSE(probe.enabled) << id;
        v->SendMessage(WM_COMMAND, id);
    }
    Pump();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(v->m_IRBuffer.count, 0);
    for (int sw : v->m_nIRSwitch)
        EXPECT_EQ(sw, 0);
    EXPECT_EQ(v->GetViewMode(), MODE_FFT);
    EXPECT_EQ(v->LoadImpulseResponseWave("missing.wav", 1, 0), -1);
    EXPECT_EQ(v->LoadImpulseResponseText("missing.txt"), -1);
    EXPECT_EQ(v->SaveImpulseRespWav("never.wav"), -1);
    EXPECT_FALSE(v->IsAssistantRunning());
}

TEST_F(ImpulseAbsent, MessagesAnswerZero) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    EXPECT_EQ(v->SendMessage(CSndView::kMsgIRPlugIn, 7, 9), 0);
    EXPECT_EQ(v->SendMessage(CSndView::kMsgAssistantFinished, 0x500, 3), 0);
    EXPECT_EQ(v->SendMessage(CSndView::kMsgAssistantFinished, 0, 0), 0);
}

TEST(IRPlotModes, ModeTables) {
    struct Row {
        int mode, plot, time, frequency;
    };
    const Row rows[] = {{255, 0, 0, 0}, {256, 1, 1, 0}, {257, 1, 0, 1}, {258, 1, 0, 1}, {259, 1, 1, 0},
                        {260, 1, 1, 0}, {261, 1, 1, 0}, {262, 1, 0, 1}, {263, 1, 0, 1}, {264, 0, 0, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(CSndView::IsIRPlotMode(r.mode), r.plot) << r.mode;
        EXPECT_EQ(CSndView::IsIRTimePlotMode(r.mode), r.time) << r.mode;
        EXPECT_EQ(CSndView::IsIRFrequencyPlotMode(r.mode), r.frequency) << r.mode;
    }
}
