// The small windows a measurement view makes itself: the splash that other programs reach by the title
// "Measurements", the two Measurements windows, the cancel and countdown windows.
#include <gtest/gtest.h>

#include <memory>

#include "common/window_search.h"
#include "dialogs/cancel_button_dlg.h"
#include "dialogs/measurements_dlg.h"
#include "dialogs/room_acoustic_dlg.h"
#include "dialogs/room_value_dialog_templates.h"
#include "dialogs/shell_dialog_templates.h"
#include "dialogs/splash.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/system/messages.h"
#include "remote/remote_command.h"
#include "view/countdown_wnd.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"
#include "view/view_windows_neighbour.h"

namespace {

// Used both for the main frame and for the document template.
constexpr UINT kTemplate = 11;

// The document template creates its frame from the runtime class, so the type needs dynamic
// creation support.
class OwnedTestFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(OwnedTestFrame)
};
IMPLEMENT_DYNCREATE(OwnedTestFrame, CMDIChildWnd)

void Pump() {
    // Handles what is queued, including messages posted meanwhile, and returns once the queue is
    // empty; it does not wait for later timers.
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// Builds a main window and a document template around a real sound engine, with plain neighbours.
// Tests change the application's flags before calling NewView, because the view makes its owned
// windows while it is being created.
class OwnedWindows : public ::testing::Test {
protected:
    void SetUp() override {
        engine.m_nCaptureMode = CAPTURE_TEST_TONE;
        // The engine and both neighbours are registered before any view can exist, as the view
        // looks to them while it is being made.
        SetSoundIn(&engine);
        app.m_bSplash = 1;
        SetViewAppNeighbour(&app);
        SetViewWindowsNeighbour(&windows);
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->LoadFrame(kTemplate, WS_OVERLAPPEDWINDOW));
        main->MoveWindow(0, 0, 1200, 800);
        AfxSetMainWnd(main);
        tpl = std::make_unique<CMultiDocTemplate>(kTemplate, RUNTIME_CLASS(CSndDoc), RUNTIME_CLASS(OwnedTestFrame),
                                                  RUNTIME_CLASS(CSndView));
    }
    void TearDown() override {
        // The main window goes first, while the engine and the neighbours are still registered for
        // the views closing with it. The queue is then drained before the engine is closed and the
        // registrations are removed.
        main->DestroyWindow();
        AfxSetMainWnd(nullptr);
        tpl.reset();
        Pump();
        engine.Close();
        SetViewWindowsNeighbour(nullptr);
        SetViewAppNeighbour(nullptr);
        SetSoundIn(nullptr);
    }
    // pump = false leaves the view's timers unrun: on a loaded machine the start-up timer (3 s) can
    // already be due when the queue is first pumped, and it hides the splash.
    CSndView* NewView(bool pump = true) {
        auto* doc = dynamic_cast<CSndDoc*>(tpl->OpenDocumentFile(nullptr));
        // Gives null instead of failing here, so each test has to assert the result before using
        // it.
        if (!doc)
            return nullptr;
        doc->createViews(1, TRUE);
        if (pump)
            Pump();
        return dynamic_cast<CSndView*>(doc->findView(0));
    }

    CSoundIn engine;
    CViewAppNeighbour app;
    CViewWindowsNeighbour windows; // the view's own windows only
    CMDIFrameWnd* main = nullptr;
    std::unique_ptr<CMultiDocTemplate> tpl;
};

} // namespace

TEST_F(OwnedWindows, SplashAnswersForTheViewUnderTheTitleMeasurements) {
    CSndView* v = NewView(false);
    ASSERT_NE(v, nullptr);
    auto* splash = dynamic_cast<CSplash*>(v->GetOwnedWindow(VIEW_WND_SPLASH));
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->m_pView, v);
    EXPECT_TRUE(splash->IsWindowVisible()); // the run's first view shows it
    EXPECT_EQ(app.m_bSplashShown, 1);
    // Looked up by title, the way another program would find it; the handle must be the splash's
    // and not that of another window.
    ASSERT_EQ(FindWindowByTitle("Measurements"), splash->GetSafeHwnd());

    CRemoteCommand rc;
    rc.m_nCommand = 30000;
    rc.SetFloatArg(0, 100.0f);
    rc.SetFloatArg(1, 5000.0f);
    // The structure only points at the local command. That is enough because SendMessage returns
    // after the receiver has handled the message.
    COPYDATASTRUCT cds{CRemoteCommand::kCopyDataId, sizeof rc, &rc};
    SendMessage(FindWindowByTitle("Measurements"), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    EXPECT_EQ(v->CurrentAxis().xMin, 100.0);
    EXPECT_EQ(v->CurrentAxis().xMax, 5000.0);
    EXPECT_EQ(v->m_RCs.m_nCommand, CRemoteCommand::kDone); // wParam 1: marked done
}

TEST_F(OwnedWindows, MeasurementsWindowsSendToTheirViewAndAreNotMarkedDone) {
    CSndView* v = NewView();
    ASSERT_NE(v, nullptr);
    auto* first = dynamic_cast<CMeasurementsDlg*>(v->GetOwnedWindow(VIEW_WND_MEASUREMENTS1));
    auto* second = dynamic_cast<CMeasurementsDlg*>(v->GetOwnedWindow(VIEW_WND_MEASUREMENTS2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->m_pView, v);
    // The two windows are of the same class and differ by their curve number, 0 and 1.
    EXPECT_EQ(first->m_nCurve, 0);
    EXPECT_EQ(second->m_nCurve, 1);
    EXPECT_FALSE(first->IsWindowVisible());
    // Placed by the main window: x = its right - client width - 10 at the default density.
    CRect frame, placed;
    main->GetWindowRect(&frame);
    first->GetWindowRect(&placed);
    // The main window was moved to x = 0 with a width of 1200, so its right edge is 1200 and the
    // window is expected at 1200 - 215 - 10 = 975.
    EXPECT_EQ(placed.left, frame.right - 215 - 10);

    CRemoteCommand rc;
    rc.m_nCommand = 30000;
    rc.SetFloatArg(0, 200.0f);
    rc.SetFloatArg(1, 4000.0f);
    COPYDATASTRUCT cds{CRemoteCommand::kCopyDataId, sizeof rc, &rc};
    // Here wParam carries a real window handle as the sender, unlike the 0 sent to the splash.
    first->SendMessage(WM_COPYDATA, reinterpret_cast<WPARAM>(main->GetSafeHwnd()), reinterpret_cast<LPARAM>(&cds));
    EXPECT_EQ(v->CurrentAxis().xMin, 200.0);
    // The sender's structure stays as it was while the view's m_RCs reads done, so the view works
    // on a copy of its own.
    EXPECT_EQ(rc.m_nCommand, 30000); // not marked done
    EXPECT_EQ(v->m_RCs.m_nCommand, CRemoteCommand::kDone);
}

TEST_F(OwnedWindows, CancelRaisesTheViewsFlagAndTheCountdownWaitsHidden) {
    CSndView* v = NewView();
    ASSERT_NE(v, nullptr);
    CWnd* cancel = v->GetOwnedWindow(VIEW_WND_CANCEL);
    ASSERT_NE(dynamic_cast<CCancelButtonDlg*>(cancel), nullptr);
    CRect r;
    cancel->GetWindowRect(&r);
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 0);
    ClickDlgButton(*cancel, IDC_CANCEL_BUTTON);
    // The second click must leave the flag at 1: it is a request that is set, neither a toggle nor
    // a count.
    ClickDlgButton(*cancel, IDC_CANCEL_BUTTON);
    EXPECT_EQ(v->m_bCancelRequest, 1);

    auto* countdown = dynamic_cast<CCountdownWnd*>(v->GetOwnedWindow(VIEW_WND_COUNTDOWN));
    ASSERT_NE(countdown, nullptr);
    EXPECT_FALSE(countdown->IsWindowVisible());
    EXPECT_NE(v->GetOwnedWindow(VIEW_WND_PROGRESS), nullptr);
    // The room-acoustic values window, hidden, with no values yet.
    auto* room = dynamic_cast<CRoomAcousticDlg*>(v->GetOwnedWindow(VIEW_WND_ROOM));
    ASSERT_NE(room, nullptr);
    EXPECT_FALSE(room->IsWindowVisible());
    CString rt60;
    room->GetDlgItemText(IDC_RA_RT60, rt60);
    EXPECT_STREQ(rt60, "--");
    // The kinds other subsystems make stay empty.
    EXPECT_EQ(v->GetOwnedWindow(VIEW_WND_PIANO), nullptr);
}

TEST_F(OwnedWindows, SlaveInstanceHasTheSplashButNeverShowsIt) {
    // Set before the view is made, since that is when the splash would be shown.
    app.m_bSlave = 1;
    CSndView* v = NewView();
    ASSERT_NE(v, nullptr);
    CWnd* splash = v->GetOwnedWindow(VIEW_WND_SPLASH);
    ASSERT_NE(splash, nullptr);
    EXPECT_FALSE(splash->IsWindowVisible());
    // Being hidden does not take the window out of the title search, so a slave instance can still
    // be reached by other programs.
    EXPECT_EQ(FindWindowByTitle("Measurements"), splash->GetSafeHwnd());
}

TEST_F(OwnedWindows, WithoutTheSplashSettingThereIsNoSplash) {
    app.m_bSplash = 0;
    CSndView* v = NewView();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetOwnedWindow(VIEW_WND_SPLASH), nullptr);
    // The Measurements windows do not answer to this exact title either, so without the splash the
    // search finds nothing.
    EXPECT_EQ(FindWindowByTitle("Measurements"), nullptr);
}
