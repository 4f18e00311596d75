#pragma once
// The application with an engine (its channel analysers installed), its document template and its main
// frame, the timers on the test clock and the message boxes noted: what the set-up chain and the front
// panels need. Posted commands are taken from the queues and run one by one by the tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/channel_analyser_set.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/snd_app.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "logging/terzanalyzer.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/main_window.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "tests/support/end_main_window.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"
#include "view/view_windows_neighbour.h"

// The unsaved-data mark of the level statistics as the front panels see it.
class UnsavedMarkWindows : public CViewWindowsNeighbour {
public:
    bool LoggerHasUnsavedData() override { return unsaved; }
    void ClearLoggerUnsavedData() override { unsaved = false; }
    bool unsaved = false;
};

class AppFixture : public ::testing::Test {
public:
    // The commands waiting for a window, taken from its queue in order.
    static std::vector<UINT> TakeCommands(HWND hwnd) {
        std::vector<UINT> ids;
        MSG m;
        while (PeekMessage(&m, hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            ids.push_back(static_cast<UINT>(LOWORD(m.wParam)));
        return ids;
    }

protected:
    void SetUp() override {
        ClearDialogScripts();
        m_oldBoxes = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            boxStyles.push_back(r.style);
            return answer;
        });
        UseTestMessageClock();
        CSndView::s_pfnRCSleep = [](DWORD) {};
        SetViewWindowsNeighbour(&windows);
        engine = std::make_unique<CSoundIn>();
        SetSoundIn(engine.get());
        app = std::make_unique<CSndApp>();
        app->m_channelAnalysers = std::make_unique<CChannelAnalyserSet>();
        app->m_channelAnalysers->Install(*engine);
        if (m_addTemplate)
            app->AddDocTemplate(new CMultiDocTemplate(11, RUNTIME_CLASS(CSndDoc), RUNTIME_CLASS(CChildFrame),
                                                      RUNTIME_CLASS(CSndView)));
    }
    void TearDown() override {
        EndMainWindow(frameHwnd);
        app->m_pMainWnd = nullptr;
        app.reset();
        SetSoundIn(nullptr);
        engine.reset();
        SetViewWindowsNeighbour(nullptr);
        SetTimersUnavailable(false);
        UseRealMessageClock();
        SetMessageBoxResponder(m_oldBoxes);
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
    }
    // Sets fields of the frame first (layout, calibrated device) through the callback.
    void MakeFrame(const std::function<void(CMainFrame&)>& before = nullptr) {
        frame = new CMainFrame;
        if (before)
            before(*frame);
        ASSERT_TRUE(frame->LoadFrame(11, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        frameHwnd = frame->GetSafeHwnd();
        app->m_pMainWnd = frame;
        AfxSetMainWnd(frame);
    }
    // Moves the test clock and runs the window's due timers; the commands they post stay queued.
    static void RunTimers(HWND hwnd, DWORD ms) {
        AdvanceTestMessageClock(ms);
        MSG m;
        while (PeekMessage(&m, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE))
            DispatchMessage(&m);
    }
    void Run(UINT command) { ASSERT_TRUE(app->OnCmdMsg(command, CN_COMMAND, nullptr, nullptr)) << command; }
    CSndDoc* ActiveDoc() const {
        CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
        return child ? dynamic_cast<CSndDoc*>(child->GetActiveDocument()) : nullptr;
    }
    CSndView* View(int i) const {
        CSndDoc* doc = ActiveDoc();
        return doc ? dynamic_cast<CSndView*>(doc->findView(i)) : nullptr;
    }
    CTerzanalyzer* Analyser() const { return app->m_channelAnalysers->Analyser(0); }

    // A program without its document template makes no documents.
    bool m_addTemplate = true;
    UnsavedMarkWindows windows;
    std::unique_ptr<CSoundIn> engine;
    std::unique_ptr<CSndApp> app;
    CMainFrame* frame = nullptr;
    HWND frameHwnd = nullptr;
    std::vector<std::string> boxes;
    std::vector<UINT> boxStyles;
    int answer = IDOK;
    TempDir m_dir{"setups-"};
    ScopedConfigHome m_config;
    ScopedEnv m_docs{"XDG_DOCUMENTS_DIR", m_dir.path()};

private:
    MessageBoxResponder m_oldBoxes;
};
