#pragma once
// The live view's test set-up: one engine, application, windows and logger neighbours of the tests, a
// main frame with a document template, the timers on the test clock, and message boxes noted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine_channel_analyser.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "plot/plot_engine.h"
#include "settings/view_settings.h"
#include "tests/support/end_main_window.h"
#include "texts/lang_string.h"
#include "view/engine_input_lock.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"
#include "view/view_logger_neighbour.h"
#include "view/view_windows_neighbour.h"

namespace live_view {

class Frame : public CMDIChildWnd {
    DECLARE_DYNCREATE(Frame)
};

// A measurement view that counts the "default.ini" requests it is sent.
class CountingView : public CSndView {
    DECLARE_DYNCREATE(CountingView)
public:
    static int s_loadDefaultIni;

protected:
    afx_msg LRESULT OnLoadDefaultIni(WPARAM, LPARAM) {
        ++s_loadDefaultIni;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// A window that notes its show and hide messages and the commands it gets.
class NotingWnd : public CWnd {
public:
    std::vector<int> shows;
    std::vector<int> commands;

protected:
    afx_msg void OnShowWindow(BOOL bShow, UINT) { shows.push_back(bShow ? 1 : 0); }
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(static_cast<int>(LOWORD(wParam)));
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

class TestApp : public CViewAppNeighbour {
public:
    CWnd* GetFrontPanel() override { return panel; }
    int GetLANBandLevels(int quantity, float* values, int capacity) override {
        const std::vector<float>& from = quantity == 12 ? lanMax : lanLevels;
        if (lanReplyCount < 0)
            return -1;
        for (int i = 0; i < capacity && i < static_cast<int>(from.size()); ++i)
            values[i] = from[static_cast<size_t>(i)];
        return lanReplyCount;
    }
    CWnd* panel = nullptr;
    std::vector<float> lanLevels, lanMax;
    int lanReplyCount = -1;
};

class TestWindows : public CViewWindowsNeighbour {
public:
    void ShowBigMessageGreen(const CString& text) override { green.push_back(text.GetString()); }
    void SyncCoupledFrequencies() override { ++syncs; }
    int GetGeneratorRunState() override { return runState; }
    // With ownsNoWindows set the view gets none of its small windows (no Measurements window, no bar).
    CWnd* CreateOwnedWindow(ViewOwnedWindow kind, CSndView* view) override {
        return ownsNoWindows ? nullptr : CViewWindowsNeighbour::CreateOwnedWindow(kind, view);
    }
    bool ownsNoWindows = false;
    std::vector<std::string> green;
    int syncs = 0;
    int runState = 0;
};

class TestLogger : public CViewLoggerNeighbour {
public:
    bool HasWidebandMeter(int channel, int kind) override { return channel == 0 && kind <= kMeterA; }
    double GetWidebandPeak(int, int) override { return peakSinceReset; }
    double GetWidebandHeldPeak(int, int) override { return peak; }
    double GetWidebandValue(int, int, int) override { return aValue; }
    bool IsLoggerRunning() override { return running; }
    bool HasStoredData() override { return stored; }
    int GetStoredBandType() override { return bandType; }
    int GetLoggerChannelCount() override { return channels; }
    void NoteOverload(float level) override { overloads.push_back(level); }
    bool IsBlockSaveDue(const CTime&) override { return blockDue-- > 0; }
    void StopBlockLogger() override { steps.push_back("stop"); }
    void SaveBlock() override { steps.push_back("save"); }
    void StartBlockLogger() override { steps.push_back("start"); }
    int blockDue = 0;
    std::vector<std::string> steps;
    int GetRecordCount() override { return static_cast<int>(times.size()); }
    float* GetRecordTimes() override { return times.data(); }
    float* GetViewerCurve(int channel) override {
        return channel < static_cast<int>(curves.size()) ? curves[static_cast<size_t>(channel)].data()
                                                         : nullptr;
    }
    double peak = 0.0; // held
    double peakSinceReset = 0.0;
    double aValue = 1.0;
    bool running = false;
    bool stored = false;
    int bandType = 3;
    int channels = 0;
    std::vector<float> overloads;
    std::vector<float> times;
    std::vector<std::vector<float>> curves;
};

// The first channel's band analyser: B bands at 1 kHz x b, meters on all bands but those listed.
class TestAnalyser : public CEngineChannelAnalyser {
public:
    int getNumberOfBands() override { return m_nBands; }
    int isLoggerRunning() override { return 0; }
    double getLoggerBandCenter(int band) override { return 1000.0 * (band + 1); }
    int hasBandMeter(int band) override {
        for (int b : withoutMeter)
            if (b == band)
                return 0;
        return 1;
    }
    float getBandMeterValue(int band, int quantity) override {
        return quantity == 12 ? 2.0f * (band + 1) : 0.5f * (band + 1);
    }
    void init(int) override {}
    void process(float*, int) override {}
    void resetBands() override {
        ++resets;
        if (steps)
            steps->push_back("reset");
    }
    std::vector<std::string>* steps = nullptr;
    std::vector<int> withoutMeter;
    int resets = 0;
};

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetDefaultLanguageCode(0);
        CSndView::s_bDeviceWarningShown = 0;
        CountingView::s_loadDefaultIni = 0;
        UseTestMessageClock();
        engine.m_nCaptureMode = CAPTURE_TEST_TONE;
        SetSoundIn(&engine);
        SetViewAppNeighbour(&app);
        SetViewWindowsNeighbour(&windows);
        SetViewLoggerNeighbour(&logger);
        m_old = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            captions.push_back(r.caption.GetString());
            styles.push_back(r.style);
            return IDOK;
        });
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->LoadFrame(11, WS_OVERLAPPEDWINDOW));
        AfxSetMainWnd(main);
        tpl = std::make_unique<CMultiDocTemplate>(11, RUNTIME_CLASS(CSndDoc), RUNTIME_CLASS(Frame),
                                                  RUNTIME_CLASS(CountingView));
    }
    void TearDown() override {
        EndMainWindow(main->GetSafeHwnd());
        tpl.reset();
        Pump();
        for (int c = 0; c < CSoundIn::kChannels; ++c)
            if (engine.m_pAnalyser[c] == &analyser)
                InstallAnalyser(c, nullptr);
        engine.m_nRunState = RUN_CLOSED;
        engine.Close();
        SetViewLoggerNeighbour(nullptr);
        SetViewWindowsNeighbour(nullptr);
        SetViewAppNeighbour(nullptr);
        SetSoundIn(nullptr);
        SetMessageBoxResponder(m_old);
        UseRealMessageClock();
    }
    // A running engine's capture thread takes the channel's analyser under the input lock.
    void InstallAnalyser(int channel, CEngineChannelAnalyser* a) {
        CEngineInputLock lock(engine);
        engine.m_pAnalyser[channel] = a;
    }
    CSndDoc* NewDocument(int views) {
        doc = dynamic_cast<CSndDoc*>(tpl->OpenDocumentFile(nullptr));
        EXPECT_NE(doc, nullptr);
        if (doc)
            doc->createViews(views, TRUE);
        Pump();
        return doc;
    }
    CSndView* ViewOf(int key) { return dynamic_cast<CSndView*>(doc->findView(key)); }
    // Dispatches every waiting message, a quit message of a closed main frame too.
    static void Pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // Moves the test clock on in steps of 10 ms, delivering the timers of each step.
    static void Advance(int ms) {
        for (int t = 0; t < ms; t += 10) {
            AdvanceTestMessageClock(10);
            Pump();
        }
    }

    CSoundIn engine;
    TestApp app;
    TestWindows windows;
    TestLogger logger;
    TestAnalyser analyser;
    CMDIFrameWnd* main = nullptr;
    std::unique_ptr<CMultiDocTemplate> tpl;
    CSndDoc* doc = nullptr;
    std::vector<std::string> boxes;
    std::vector<std::string> captions;
    std::vector<UINT> styles;
    MessageBoxResponder m_old;
};

} // namespace live_view
