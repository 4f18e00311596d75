// Tonvale's start-up: the generator's filter designer and RIAA items reach their dialogs.
#include "generator_app/tonvale_app.h"

#include <gtest/gtest.h>

#include "dialogs/processing_dialog_templates.h"
#include "generator_app/generator_view.h"
#include "generator_app/main_frame.h"
#include "generator_app/tonvale_ids.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/main_window.h"
#include "platform/system/messages.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/working_folder.h"

namespace {

// Runs the real start-up and leaves the view ready, so a test only has to queue a dialog script
// and send the menu command to the main window.
class TonvaleStartup : public ::testing::Test {
protected:
    void SetUp() override {
        // Scripts and the record of shown dialogs live outside the fixture, so leftovers of an
        // earlier test would otherwise count here.
        ClearDialogScripts();
        ClearShownDialogs();
        ASSERT_TRUE(app.InitInstance());
        auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        view = frame->GetView();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->m_pPanel, nullptr);
    }
    void TearDown() override {
        if (CWnd* main = app.m_pMainWnd) {
            // Both main window pointers are cleared before the window goes, so nothing reached
            // during its destruction finds it through them.
            app.m_pMainWnd = nullptr;
            AfxSetMainWnd(nullptr);
            main->DestroyWindow();
        }
        app.ExitInstance();
        // A script still pending means that an expected dialog never opened. EXPECT lets the
        // clearing below run even then.
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
    }

    // Declared before the application, these are set up first and destroyed after it, so it lives
    // wholly within them.
    ScopedConfigHome config;
    ScopedWorkingFolder folder;
    CapturedMessageBoxes boxes;
    CTonvaleApp app;
    CGeneratorView* view = nullptr;
};

} // namespace

TEST_F(TonvaleStartup, TheRiaaItemRunsTheDialogAndTheSynthesizerTakesItsFlags) {
    // Queued before the command, because SendMessage does not return until the dialog has been
    // answered.
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_PROC_ENABLED);
        ClickDlgButton(d, IDC_RIAA_INVERSE);
        ClickDlgButton(d, IDOK);
    });
    app.m_pMainWnd->SendMessage(WM_COMMAND, ID_TV_RIAA, 0);
    // Stops the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(ShownDialogs().empty());
    EXPECT_EQ(ShownDialogs().back().templateId, IDD_RIAA_FILTER);
    EXPECT_EQ(view->m_synth.m_RIAAenable, 1);
    EXPECT_EQ(view->m_synth.m_riaa.m_section.m_inverse, 1);
}

TEST_F(TonvaleStartup, TheFreeFilterItemWritesTheDesignersBandIntoTheSynthesizer) {
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, 130, "300");  // low cut
        TypeDlgItemText(d, 133, "3000"); // high cut
        ClickDlgButton(d, IDOK);
    });
    app.m_pMainWnd->SendMessage(WM_COMMAND, ID_TV_FREE_FILTER, 0);
    // The band is checked twice: in the settings handed out, and below in the synthesizer's filter
    // itself.
    CSigGen_settings s;
    view->m_synth.GetSettings(s);
    EXPECT_DOUBLE_EQ(s.m_filter.m_frequencyLow, 300.0);
    EXPECT_DOUBLE_EQ(s.m_filter.m_frequencyHigh, 3000.0);
    EXPECT_DOUBLE_EQ(view->m_synth.m_filter.m_frequencyHigh, 3000.0); // the output filter designs anew
}
