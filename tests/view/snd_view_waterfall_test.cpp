/*
 * Drives the 3D waterfall of the impulse response through the view's commands and checks what
 * arrives in the window, the engine and the plot. Command 32816 works as a toggle: it opens the
 * window with the engine's axes copied into the plot, and closes it when sent again. Command 32832
 * changes the settings through a scripted dialog and rebuilds the open window. The response itself
 * is a buffer owned by the fixture and lent to the view, so it has to be taken back before the
 * view is torn down.
 */
#include <gtest/gtest.h>

#include <vector>

#include "live_view_fixture.h"
#include "platform/framework/dialog.h"
#include "platform/framework/headless_ui.h"
#include "plot/app_form.h"

namespace {

class Waterfall : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        ClearDialogScripts();
        ClearShownDialogs();
    }
    void TearDown() override {
        // A script that a failed test left unused would otherwise run in the next test's dialog.
        ClearDialogScripts();
        // view is still null if no document was opened. Otherwise the borrowed pointer and its
        // length are cleared together, as the memory belongs to the vector and not to the view.
        if (view) {
            view->m_pIRData = nullptr;
            view->m_nIRLength = 0;
        }
        engine.m_bImpulse3D = 0;
        engine.m_bWaterfallInUse = 0;
        live_view::Fixture::TearDown();
    }
    CSndView* OpenWithImpulse() {
        NewDocument(1);
        view = ViewOf(0);
        view->m_pIRData = ir.data();
        view->m_nIRLength = static_cast<int>(ir.size());
        view->m_dIRSampleRate = 48000.0;
        return view;
    }
    // 4800 samples at 48000 Hz make 0.1 s of silence.
    std::vector<float> ir = std::vector<float>(4800, 0.0f);
    CSndView* view = nullptr;
};

} // namespace

TEST_F(Waterfall, ImpulseWaterfallTakesTheEngineAxesIntoThePlot) {
    CSndView* v = OpenWithImpulse();
    // In order, these end up as the log flag, the lower and upper y limit, and the lower and upper
    // x limit of the plot.
    engine.m_WaterfallAxes = {0, -80.0f, 10.0f, 100.0f, 8000.0f};
    v->SendMessage(WM_COMMAND, 32816);
    ASSERT_NE(v->GetWaterfallWindow(), nullptr);
    EXPECT_EQ(engine.m_bImpulse3D, 1);
    EXPECT_EQ(v->m_pPlot->m_waterfallImpulse.load(), 1);
    const CPlotState& s = v->m_pPlot->m_state;
    EXPECT_EQ(s.m_xLog, 0);
    EXPECT_DOUBLE_EQ(s.m_yMin, -80.0);
    EXPECT_DOUBLE_EQ(s.m_yMax, 10.0);
    EXPECT_DOUBLE_EQ(s.m_xMin, 100.0);
    EXPECT_DOUBLE_EQ(s.m_xMax, 8000.0);
    v->SendMessage(WM_COMMAND, 32816);
    EXPECT_EQ(v->GetWaterfallWindow(), nullptr);
    EXPECT_EQ(v->m_pPlot->m_waterfallImpulse.load(), 0);
}

TEST_F(Waterfall, NewSettingsRebuildTheWindowWithItsCameraAndTheTimeSettings) {
    CSndView* v = OpenWithImpulse();
    v->SendMessage(WM_COMMAND, 32816);
    CAppForm* before = v->GetWaterfallWindow();
    ASSERT_NE(before, nullptr);
    CSndView::WaterfallCamera camera;
    // Five different values, so a swapped or forgotten camera field in the rebuilt window shows
    // up.
    camera.rotX = 0.3f;
    camera.rotY = -0.2f;
    camera.posX = 4.0f;
    camera.posY = 2.5f;
    camera.posZ = -9.0f;
    v->SetWaterfallCamera(camera);
    const int version = v->m_nDataVersion;
    // This and the next line set the opposite of what is expected later, so the checks prove a
    // reset and not a default.
    v->m_pPlot->m_lastSerial = 7; // the old window was fed response 7
    v->m_pPlot->m_frameInvalid = 0;
    PushDialogScript([](CDialog& d) {
        // The three fields come back as the plot's lower x limit, upper x limit and start time.
        TypeDlgItemText(d, 179, "50");
        TypeDlgItemText(d, 185, "5000");
        TypeDlgItemText(d, 197, "0.1");
        ClickDlgButton(d, IDOK);
    });
    v->SendMessage(WM_COMMAND, 32832);
    CAppForm* after = v->GetWaterfallWindow();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(g_pAppForm, after);
    EXPECT_FLOAT_EQ(after->m_rotX, 0.3f);
    EXPECT_FLOAT_EQ(after->m_rotY, -0.2f);
    EXPECT_FLOAT_EQ(after->m_posX, 4.0f);
    EXPECT_FLOAT_EQ(after->m_posY, 2.5f);
    EXPECT_FLOAT_EQ(after->m_posZ, -9.0f);
    EXPECT_NE(v->m_nDataVersion, version);
    EXPECT_EQ(v->m_pPlot->m_lastSerial, 0);   // the rebuilt window is fed the same response again
    EXPECT_EQ(v->m_pPlot->m_frameInvalid, 1); // the plot state was reset: the frame is drawn anew
    EXPECT_DOUBLE_EQ(v->m_pPlot->m_state.m_xMin, 50.0);
    EXPECT_DOUBLE_EQ(v->m_pPlot->m_state.m_xMax, 5000.0);
    EXPECT_DOUBLE_EQ(v->m_pPlot->m_state.m_startTime, 0.1);
    EXPECT_EQ(engine.m_bImpulse3D, 1);
    v->SendMessage(WM_COMMAND, 32816);
}

TEST_F(Waterfall, ClickInTheImpulseWaterfallOpensItsSettings) {
    CSndView* v = OpenWithImpulse();
    v->SendMessage(WM_COMMAND, 32816);
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    v->SendMessage(0x40F, 0, 0);
    // SetUp emptied the list and the toggle command shows no dialog, so the one entry comes from
    // the click message.
    EXPECT_EQ(ShownDialogs().size(), 1u);
    v->SendMessage(WM_COMMAND, 32816);
}
