/*
 * Runs sweeps and datalogger runs on a test-tone engine inside a document and its views, with
 * nobody at the screen. SetUp installs hooks shared by the whole process (engine, wait function,
 * file dialog responder, view neighbour, main window) and TearDown takes them back, so a fixture
 * that overrides either must call the base. While a worker runs, its waits arrive in RecordWait,
 * which finds the test through s_current, and the test thread pumps messages in Finish. What the
 * worker recorded is to be read after that call returns.
 */
#pragma once
// A headless document with measurement views, the sweep features installed, message boxes and file
// dialogs answered, and the workers' waits recorded (with a hook that may raise a stop request).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/folder_tree.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "generator/synth.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/system/messages.h"
#include "platform/system/sync.h"
#include "production/windows/sweep_features.h"
#include "settings/view_settings.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/temp_dir.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"

// Has to be creatable by class, since the document template makes its child frame from
// RUNTIME_CLASS(SweepFrame).
class SweepFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(SweepFrame)
};

// What a wait saw: its length and the generator's state at that moment.
struct SweepWait {
    DWORD ms;
    // Linear amplitude, not decibels: a sweep at -20 dB shows 0.1 here. Volume and frequency stay
    // 0 if the engine has no synth.
    double volume;
    double frequency;
};

class SweepTest : public ::testing::Test {
protected:
    static SweepTest* s_current;

    void SetUp() override {
        // Set before the wait hook goes in, because RecordWait is a plain function and reaches the
        // test only through this pointer.
        s_current = this;
        const std::string root = m_dir.path();
        std::filesystem::create_directories(root + "/programs");
        GetAppFolderTree().SetRootPath(root.c_str());
        m_engine.m_nCaptureMode = CAPTURE_TEST_TONE;
        m_engine.m_strProgramFolder = (root + "/programs").c_str();
        SetSoundIn(&m_engine);
        m_oldWait = CSweepFeatures::s_pfnWait;
        CSweepFeatures::s_pfnWait = &RecordWait;
        // Answers with m_filePath as it stands when the dialog opens; an empty path counts as
        // Cancel. The lambda holds this, so the old responder must be back before the test object
        // goes.
        m_oldFiles = SetFileDialogResponder([this](const FileDialogRequest& r) {
            m_fileRequests.push_back(r);
            FileDialogAnswer a;
            a.ok = !m_filePath.empty();
            a.path = m_filePath.c_str();
            return a;
        });
        SetViewSweepNeighbour(&m_features);
        m_main = new CMDIFrameWnd;
        ASSERT_TRUE(m_main->LoadFrame(11, WS_OVERLAPPEDWINDOW));
        AfxSetMainWnd(m_main);
        m_tpl = std::make_unique<CMultiDocTemplate>(11, RUNTIME_CLASS(CSndDoc), RUNTIME_CLASS(SweepFrame),
                                                    RUNTIME_CLASS(CSndView));
        m_doc = dynamic_cast<CSndDoc*>(m_tpl->OpenDocumentFile(nullptr));
        ASSERT_NE(m_doc, nullptr);
        m_doc->createViews(Views(), TRUE);
        m_view = dynamic_cast<CSndView*>(m_doc->findView(0));
        ASSERT_NE(m_view, nullptr);
        m_view->m_strSweepLogFile = Path("sweep.log").c_str();
    }
    void TearDown() override {
        // The windows go first, while the template, the hooks and the engine are still in place.
        m_main->DestroyWindow();
        AfxSetMainWnd(nullptr);
        m_tpl.reset();
        SetViewSweepNeighbour(nullptr);
        SetFileDialogResponder(m_oldFiles);
        CSweepFeatures::s_pfnWait = m_oldWait;
        SetSoundIn(nullptr);
        s_current = nullptr;
    }
    // SetUp asks through a virtual call, so an override in a derived fixture decides how many
    // views are made.
    virtual int Views() const { return 1; }

    std::string Path(const std::string& name) const { return m_dir.file(name); }

    static void RecordWait(DWORD ms, const std::atomic<double>&) {
        SweepTest* t = s_current;
        SweepWait w{ms, 0.0, 0.0};
        CSigGen_settings s;
        if (t->m_engine.m_pSynth[0]) {
            t->m_engine.m_pSynth[0]->GetSettings(s);
            w.volume = s.m_volume;
            w.frequency = s.m_frequency;
        }
        // Stored before the hook runs, so the hook gets 1 at the first wait. Nothing sleeps here:
        // the worker goes on as soon as the hook returns.
        t->m_waits.push_back(w);
        if (t->m_onWait)
            t->m_onWait(t->m_waits.size());
    }

    // Answers the workers' messages until the predicate holds (at most 20 s).
    void PumpUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Evaluates the predicate once more, so it must bear repeated calls.
        ASSERT_TRUE(done());
    }
    static void Pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // Waits for the sweep worker's end and answers its completion.
    void FinishSweep() { Finish(m_view->m_sweepThread, m_view->m_hSweepJoin); }
    void FinishDatalogger() { Finish(m_view->m_dataloggerThread, m_view->m_hDataloggerJoin); }
    // The thread handle is copied at the call, so the worker has to be started before; if it is
    // null, only the marker is waited for. The marker is a reference and is read anew in each
    // round.
    void Finish(const std::atomic<HANDLE>& marker, HANDLE thread) {
        PumpUntil([&] { return marker.load() == nullptr && (!thread || WaitForSingleObject(thread, 0) == WAIT_OBJECT_0); });
        // A completion posted after the last pump but before the thread's end would still be
        // queued.
        Pump();
    }

public:
    // Declared before the other members, so it is destroyed after them.
    CSoundIn m_engine;

protected:
    TempDir m_dir{"sweeps"};
    CSweepFeatures m_features;
    CapturedMessageBoxes m_boxes;
    CMDIFrameWnd* m_main = nullptr;
    std::unique_ptr<CMultiDocTemplate> m_tpl;
    CSndDoc* m_doc = nullptr;
    CSndView* m_view = nullptr;
    std::vector<SweepWait> m_waits;
    std::function<void(size_t)> m_onWait;
    std::string m_filePath;
    std::vector<FileDialogRequest> m_fileRequests;

private:
    void (*m_oldWait)(DWORD, const std::atomic<double>&) = nullptr;
    FileDialogResponder m_oldFiles;
};
