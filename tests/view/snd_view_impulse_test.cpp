// The view's impulse-response items and assistant messages without the room-acoustics neighbour: the
// items are disabled, the commands change nothing, the loaders read nothing and the messages answer 0.
#include <gtest/gtest.h>

#include <vector>

#include "live_view_fixture.h"
#include "platform/framework/cmd_ui.h"
#include "plot/plot_engine.h"
#include "settings/result_buffer.h"
#include "view/view_impulse_neighbour.h"

namespace {

// Records what an update handler does to a menu item. It starts out enabled, so a handler that
// does not call Enable fails the test as surely as one that enables the item.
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
    // The precondition of the whole test: with a neighbour registered, the expectations below
    // would not apply.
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
    // The switches start at 0 and must stay there after the commands above.
    for (int sw : v->m_nIRSwitch)
        EXPECT_EQ(sw, 0);
    EXPECT_EQ(v->GetViewMode(), MODE_FFT);
    // Without the neighbour -1 is the answer for loading and saving alike.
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

// Rows 255 and 264 lie just outside the range 256 to 263 and must answer 0 everywhere. Inside it,
// each mode is either a time plot or a frequency plot, so exactly one of the last two columns is
// 1.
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

// The plot's spectrogram and 3-D waterfall read the view's response through its record, in the
// impulse-response modes only, and see a new change number at the next bind.
TEST_F(ImpulseAbsent, ThePlotReadsChannelOneOfTheResponseInTheImpulseResponseModes) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // Two columns of 8192 values. Only 6000 of the 8192 count as valid: m_word2 becomes the
    // record's sample count and m_word1 its change number.
    std::vector<float> samples(2 * 8192, 0.5f);
    CResultBuffer b;
    b.count = 8192;
    b.capacity = static_cast<int32_t>(samples.size());
    b.data = samples.data();
    b.columns = 2;
    b.m_word2 = 6000;
    b.m_word1 = 17;
    b.value = 48000.0;
    v->SetImpulseResponse(b);
    b.data = nullptr; // the view keeps its own copy
    b.capacity = 0;
    // Mode 257 is one of the impulse-response modes; binding in it hands the record to the plot.
    v->SetViewMode(257);
    v->BindImpulseResponseData();
    const CPlotImpulseRecord* ir = v->m_pPlot->m_impulse;
    ASSERT_EQ(ir, &v->m_IRRecord);
    EXPECT_EQ(ir->m_samples, v->m_IRBuffer.data);
    EXPECT_EQ(ir->m_sampleCount, 6000);
    EXPECT_EQ(ir->m_validCount, 6000);
    EXPECT_DOUBLE_EQ(ir->m_sampleRate, 48000.0);
    EXPECT_EQ(ir->m_serial, 17);
    // Changing the buffer does not touch the record by itself; the new number 18 arrives with the
    // next bind.
    ++v->m_IRBuffer.m_word1;
    v->BindImpulseResponseData();
    EXPECT_EQ(ir->m_serial, 18);
    v->SetViewMode(MODE_FFT);
    v->BindImpulseResponseData();
    // Binding in a mode outside the impulse-response range takes the record away from the plot
    // again.
    EXPECT_EQ(v->m_pPlot->m_impulse, nullptr);
    // An empty buffer must also reset the record, or it would keep pointing to samples the view
    // has given up.
    v->SetImpulseResponse(CResultBuffer());
    EXPECT_EQ(v->m_IRRecord.m_validCount, 0);
    EXPECT_EQ(v->m_IRRecord.m_samples, nullptr);
}
