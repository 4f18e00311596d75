/*
 * Checks the evaluation range of a sound view, and the commands that depend on it, while the
 * file-evaluation neighbour is null. The fixture opens a frame, a document and its view, then
 * stops the view's timers so that no tick changes the plot under a test. Each test writes a range
 * rectangle or sends a command id, and reads the edges back in seconds. Rectangle edges are stored
 * in plot units, so SetUp must have fixed the x factor before a range means anything. Message
 * boxes are answered at once and kept as text for the tests to count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/entry/calibration_ref_level_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "plot/measure_rect.h"
#include "plot/plot_engine.h"
#include "texts/lang_string.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"
#include "view/view_file_evaluation_neighbour.h"

namespace {

constexpr UINT kTemplate = 11;

class RangeFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(RangeFrame)
};
IMPLEMENT_DYNCREATE(RangeFrame, CMDIChildWnd)

void Pump() {
    // PeekMessage returns at once on an empty queue, where GetMessage would block the test.
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// Without the file-evaluation neighbour: the range is the view's own.
class ViewRange : public ::testing::Test {
protected:
    void SetUp() override {
        SetSoundIn(&engine);
        SetViewFileEvaluationNeighbour(nullptr);
        // The lambda captures this, so TearDown has to put the old responder back before the
        // fixture is destroyed.
        m_oldBox = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            return IDOK;
        });
        ClearDialogScripts();
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->LoadFrame(kTemplate, WS_OVERLAPPEDWINDOW));
        AfxSetMainWnd(main);
        tpl = std::make_unique<CMultiDocTemplate>(kTemplate, RUNTIME_CLASS(CSndDoc),
                                                  RUNTIME_CLASS(RangeFrame), RUNTIME_CLASS(CSndView));
        doc = dynamic_cast<CSndDoc*>(tpl->OpenDocumentFile(nullptr));
        ASSERT_NE(doc, nullptr);
        doc->createViews(1, TRUE);
        Pump();
        view = dynamic_cast<CSndView*>(doc->findView(0));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->m_pPlot, nullptr);
        engine.m_bDisplayUpdate = 0;
        // No paint or refresh tick may set the plot up anew (its x factor too) while a test's dialog
        // runs its message loop.
        engine.m_bSettingsChanged = 0;
        for (UINT timer : {1u, 2u, 3u, 10u, 253u, 256u, 257u})
            view->KillTimer(timer);
        // KillTimer leaves timer messages that are already queued, so they are drained here,
        // before the plot's scale is set below.
        Pump();
        // Two plot units per second, 100 s plotted.
        view->m_pPlot->m_data.m_xFactor = 2.0;
        view->m_pPlot->m_data.m_xMax = 200.0;
    }
    // The window goes first, while the engine and the template its view was built with still
    // exist. The global engine pointer is cleared before the member it points to is destroyed.
    void TearDown() override {
        main->DestroyWindow();
        AfxSetMainWnd(nullptr);
        tpl.reset();
        Pump();
        engine.Close();
        SetSoundIn(nullptr);
        SetMessageBoxResponder(m_oldBox);
        ClearDialogScripts();
    }
    // Takes seconds and stores plot units: Range(10, 20) writes 20 and 40. The literal 2.0 has to
    // match the x factor from SetUp. Clearing m_active2 ends an earlier select-all, so the
    // rectangle's own edges count again.
    void Range(double start, double end) {
        CMeasureRect& r = view->GetRangeRect();
        r.m_shown = 1;
        r.m_active2 = 0;
        r.m_x1 = start * 2.0;
        r.m_x2 = end * 2.0;
    }
    // Asks the view for the command's state the way a menu does, with a probe that records the
    // answer. The state starts as TRUE, so a command without an update handler counts as enabled,
    // and check stays -1 when SetCheck was not called.
    bool enabled(UINT id, int* check = nullptr) {
        struct Probe : CCmdUI {
            void Enable(BOOL on) override { state = on; }
            void SetCheck(int c) override { checked = c; }
            BOOL state = TRUE;
            int checked = -1;
        } p;
        p.m_nID = id;
        view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr);
        if (check)
            *check = p.checked;
        return p.state;
    }

    CSoundIn engine;
    CMDIFrameWnd* main = nullptr;
    std::unique_ptr<CMultiDocTemplate> tpl;
    CSndDoc* doc = nullptr;
    CSndView* view = nullptr;
    std::vector<std::string> boxes;
    MessageBoxResponder m_oldBox;
};

} // namespace

TEST_F(ViewRange, SelectAllSpansThePlottedDataUntilAnEdgeIsSet) {
    Range(10.0, 20.0);
    view->SendMessage(WM_COMMAND, 33280, 0);
    int check = -1;
    enabled(33280, &check);
    EXPECT_EQ(check, 1);
    EXPECT_EQ(view->GetRangeStart(), 0.0);
    EXPECT_EQ(view->GetRangeEnd(), 100.0);
    // Setting one edge ends select-all and leaves the other edge as the rectangle has it: x2 is
    // still 40 plot units, which is 20 s, not the 100 s just reported.
    view->SetRangeStart(15.0);
    enabled(33280, &check);
    EXPECT_EQ(check, 0);
    EXPECT_EQ(view->GetRangeStart(), 15.0);
    EXPECT_EQ(view->GetRangeEnd(), 20.0) << "the rectangle's own end again";
    view->SendMessage(WM_COMMAND, 33280, 0);
    view->SetRangeEnd(50.0);
    EXPECT_EQ(view->GetRangeRect().m_active2, 0);
    EXPECT_EQ(view->GetRangeEnd(), 50.0);
}

// Each row sets the range from..to, moves one edge to t and gives the edges expected afterwards.
// Landing exactly on the other edge counts as crossing it. The edge being moved gives way and the
// other one stays, except that a start is never pushed below 0, which can leave less than one
// second: 0.5 - 1 is negative, so 0 to 0.5 remains.
TEST_F(ViewRange, AnEdgeThatWouldCrossTheOtherKeepsOneSecondBetweenThem) {
    const struct {
        bool start;
        double from, to, t;
        double wantStart, wantEnd;
        const char* length;
    } cases[] = {
        {true, 10, 20, 25, 19, 20, "1.00"}, // at or after the end: end - 1 s
        {true, 10, 20, 20, 19, 20, "1.00"},
        {true, 0.2, 0.5, 3, 0, 0.5, "0.50"}, // end - 1 s is negative: 0
        {true, 10, 20, 12, 12, 20, "8.00"},
        {false, 10, 20, 5, 10, 11, "1.00"}, // at or before the start: start + 1 s
        {false, 10, 20, 10, 10, 11, "1.00"},
        {false, 10, 20, 30, 10, 30, "20.00"},
    };
    for (const auto& c : cases) {
        Range(c.from, c.to);
        if (c.start)
            view->SetRangeStart(c.t);
        else
            view->SetRangeEnd(c.t);
        EXPECT_DOUBLE_EQ(view->GetRangeStart(), c.wantStart) << c.t;
        EXPECT_DOUBLE_EQ(view->GetRangeEnd(), c.wantEnd) << c.t;
        EXPECT_STREQ(view->m_strRangeLength, c.length) << c.t;
    }
}

TEST_F(ViewRange, SetLengthProposesFiveSecondsFromTheStart) {
    // One range is shorter than five seconds and one is longer, which shows that the proposal does
    // not depend on the present length.
    for (double end : {11.0, 60.0}) {
        Range(10.0, end);
        CString caption;
        double proposed = 0.0;
        // The script runs while the command's dialog is open, inside the SendMessage below, so the
        // captured locals are filled when that call returns.
        PushDialogScript([&](CDialog& d) {
            d.GetWindowText(caption);
            proposed = static_cast<CCalibrationRefLevelDlg&>(d).m_dValue;
            ClickDlgButton(d, IDOK);
        });
        view->SendMessage(WM_COMMAND, 33302, 0);
        EXPECT_STREQ(caption, "Time Length");
        EXPECT_EQ(proposed, 5.0);
        EXPECT_DOUBLE_EQ(view->GetRangeStart(), 10.0);
        EXPECT_DOUBLE_EQ(view->GetRangeEnd(), 15.0);
    }
    // Cancelling must keep the range of the last pass, 10 to 15 s.
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    view->SendMessage(WM_COMMAND, 33302, 0);
    EXPECT_DOUBLE_EQ(view->GetRangeEnd(), 15.0);
}

TEST_F(ViewRange, TheRangeChannelIsTheSelectedCurveAmongTheActiveChannels) {
    engine.m_nChannels = 4;
    // Channel 1 is off, so the curves 0, 1 and 2 belong to the channels 0, 2 and 3. A curve index
    // outside 0 to 2, -1 included, falls back to channel 0.
    for (int c = 0; c < 4; ++c)
        engine.m_ChannelSettings.get(c).active = c != 1;
    const struct { int curve, channel; } cases[] = {{0, 0}, {1, 2}, {2, 3}, {3, 0}, {-1, 0}, {4, 0}};
    for (const auto& c : cases) {
        view->m_pPlot->m_cursorCurve = c.curve;
        EXPECT_EQ(view->GetRangeChannel(), c.channel) << c.curve;
    }
    // This count includes the inactive channel, and it never drops below 1, even for an engine
    // without channels.
    EXPECT_EQ(view->GetChannelCountAtLeastOne(), 4);
    engine.m_nChannels = 0;
    EXPECT_EQ(view->GetChannelCountAtLeastOne(), 1);
}

TEST_F(ViewRange, WithoutTheNeighbourTheEvaluationsAreDisabledAndOnlyTheRangeIsChecked) {
    for (UINT id : {33124u, 33127u, 33125u, 33157u, 33158u, 33170u, 33174u, 33206u, 33207u, 33208u,
                    33209u, 33213u, 33275u, 33276u, 33299u, 33300u, 33303u, 33329u, 33210u, 33135u, 33336u})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(33280));
    EXPECT_TRUE(enabled(33302));
    // No rectangle is shown yet, so the call returns 0 and reports it in one box. The later calls
    // have a range, return 1 and must not add another box.
    EXPECT_EQ(view->RunRangeEvaluation(-1), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], GetLangString(1000738).GetString());
    Range(1.0, 2.0);
    EXPECT_EQ(view->RunRangeEvaluation(-1), 1);
    EXPECT_EQ(view->RunRangeEvaluation(2), 1);
    view->GetRangeRect().m_shown = 0;
    view->SendMessage(WM_COMMAND, 33280, 0);
    EXPECT_EQ(view->RunRangeEvaluation(-1), 1) << "select-all makes the rectangle active";
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ViewRange, WithoutTheNeighbourTheExportsReportsAndMarkersAreDisabledAndChangeNothing) {
    for (UINT id : {33279u, 33301u, 33216u, 33331u, 33334u, 33123u, 33142u, 33122u, 33126u, 33141u, 33143u,
                    33356u, 33357u, 33358u})
        EXPECT_FALSE(enabled(id)) << id;
    // A valid range is set first, so a missing range cannot be the reason that nothing happens.
    // SendMessage reaches the view even though the commands are disabled.
    Range(1.0, 2.0);
    for (UINT id : {33279u, 33301u, 33216u, 33331u, 33334u, 33123u, 33142u, 33122u, 33126u, 33141u, 33143u,
                    33356u, 33357u, 33358u})
        view->SendMessage(WM_COMMAND, id, 0);
    EXPECT_TRUE(boxes.empty());
    // The marker bars' notifications: only the allow request answers yes.
    EXPECT_EQ(view->SendMessage(CSndView::kMsgMarkerDragEnd, 0, 0), 0);
    EXPECT_EQ(view->SendMessage(CSndView::kMsgMarkerDblClick, 0, 0), 0);
    EXPECT_EQ(view->SendMessage(CSndView::kMsgMarkerAllow, 0, 0), 1);
    EXPECT_EQ(view->SendMessage(CSndView::kMsgMarkerDblClick2, 0, 0), 0);
}
