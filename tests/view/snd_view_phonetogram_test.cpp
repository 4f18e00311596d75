/*
 * Sends a view the phonetogram command 32973 and checks what it leaves in the engine, the view's
 * settings and its windows. The fixture swaps in a windows neighbour that hands the view a piano
 * window and notes the display values, so a test can inspect both after the command. The same
 * command switches on the first time and off the second. A separate table test covers the choice
 * of a mixer by name and needs no view.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "live_view_fixture.h"
#include "platform/framework/cmd_ui.h"
#include "view/measured_param_view.h"

namespace {

// The piano window of the tests: a plain window that notes its show and hide messages; the display
// values the view gives it are noted by the neighbour.
class PianoWindows : public live_view::TestWindows {
public:
    CWnd* CreateOwnedWindow(ViewOwnedWindow kind, CSndView* view) override {
        if (kind != VIEW_WND_PIANO)
            return live_view::TestWindows::CreateOwnedWindow(kind, view);
        auto* w = new live_view::NotingWnd;
        // The style has no WS_VISIBLE, so a piano that is visible later was shown by the view and
        // not by its creation.
        w->CreateEx(0, nullptr, "Piano", WS_OVERLAPPED, 10, 10, 200, 80, nullptr, nullptr);
        piano = w;
        return w;
    }
    void SetPianoDisplay(CWnd* w, int shift, int first, int last) override {
        shown = w;
        display = {shift, first, last};
    }
    live_view::NotingWnd* piano = nullptr;
    CWnd* shown = nullptr;
    std::vector<int> display;
};

// Stands in for a menu item. The -1 stays if no handler calls SetCheck, which keeps "not handled"
// apart from 0, "unchecked".
struct Probe : CCmdUI {
    void SetCheck(int n) override { check = n; }
    int check = -1;
};

class Phonetogram : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        // This must be in place before a test calls NewDocument, because the view asks this
        // neighbour for its piano window.
        SetViewWindowsNeighbour(&pianoWindows);
    }
    int Check(CSndView* v) {
        Probe p;
        p.m_nID = 32973;
        v->OnCmdMsg(32973, CN_UPDATE_COMMAND_UI, &p, nullptr);
        return p.check;
    }
    PianoWindows pianoWindows;
};

} // namespace

// The result is an index into the names: 1 for a match in second place, 0 when nothing matches, -1
// for an empty list.
TEST(PhonetogramMixer, TheUsbMicrophoneElseTheFirstMixer) {
    const struct {
        std::vector<CString> names;
        int expected;
    } cases[] = {
        {{"Line In", "USB Studio Microphone"}, 1},
        {{"Line In", "PRONOMIC USB-M900        "}, 1},
        {{"Line In", "PRONOMIC USB-M900"}, 0}, // the name has its eight trailing blanks
        {{"Line In", "Mic"}, 0},
        {{}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSndView::FindPhonetogramMixer(c.names.data(), static_cast<int>(c.names.size())),
                  c.expected)
            << c.names.size();
}

TEST_F(Phonetogram, OnSetsTheToneAnalysisAndItsWindowsOffOnlyHidesThePiano) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // The starting values differ from the ones the command must leave (16384 becomes 4096, window
    // 0 becomes 3, weighting 1 becomes 0), so each check below proves a write.
    engine.fft_size = 16384;
    engine.m_nWindowType = 0;
    engine.m_nWeightType = 1;
    engine.m_bFFTSwitch = 0;
    v->SendMessage(WM_COMMAND, 32973);
    EXPECT_EQ(v->m_pSettings->phonetogram, 1);
    EXPECT_EQ(engine.m_bFFTSwitch, 1);
    EXPECT_EQ(Check(v), 1);
    EXPECT_EQ(engine.m_ToneAnalyzer.m_bOn, 1);
    EXPECT_EQ(engine.fft_size, 4096);
    EXPECT_EQ(engine.m_nWindowType, 3);
    EXPECT_EQ(engine.m_nWeightType, 0);
    ASSERT_NE(pianoWindows.piano, nullptr);
    EXPECT_EQ(pianoWindows.shown, pianoWindows.piano);
    EXPECT_EQ(pianoWindows.display, (std::vector<int>{-2, 0, 59}));
    EXPECT_TRUE(pianoWindows.piano->IsWindowVisible());
    ASSERT_EQ(v->m_ParamViews.GetCount(), 1);
    EXPECT_EQ(v->m_ParamViews.GetWindow(0)->m_kind, 8);

    // Taken just before switching off, so the later comparison holds whether or not the input is
    // running.
    const BOOL running = engine.IsRunning();
    v->SendMessage(WM_COMMAND, 32973);
    EXPECT_EQ(v->m_pSettings->phonetogram, 0);
    EXPECT_EQ(Check(v), 0);
    EXPECT_FALSE(pianoWindows.piano->IsWindowVisible());
    EXPECT_EQ(engine.IsRunning(), running) << "switching off leaves the measurement as it is";
    EXPECT_EQ(v->m_ParamViews.GetCount(), 1);
    engine.m_nRunState = RUN_CLOSED;
}

TEST_F(Phonetogram, SwitchesOnWithoutPianoOrPitchWindow) {
    // Both lines are needed: PianoWindows creates its piano whatever this flag says, so the base
    // neighbour has to be put back as well.
    windows.ownsNoWindows = true;
    SetViewWindowsNeighbour(&windows);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->SendMessage(WM_COMMAND, 32973);
    EXPECT_EQ(v->m_pSettings->phonetogram, 1);
    EXPECT_EQ(engine.m_ToneAnalyzer.m_bOn, 1);
    engine.m_nRunState = RUN_CLOSED;
}
