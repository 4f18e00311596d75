/*
 * Runs the measurement view inside a document, template and frame window that the View fixture
 * builds, with the application and the owned windows replaced by small substitutes. A test opens
 * views with NewDocument, changes settings or engine fields directly, drives the view by messages
 * or direct calls such as ModeChange, and reads the resulting mode, axis, labels or plot data
 * back. Message boxes do not block: their text is collected and a preset answer is returned. The
 * view reaches the engine and the substitutes through global pointers, which SetUp installs before
 * a window exists and TearDown clears only after the main window is gone.
 */
#include "view/snd_view.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/entry/value_dialog_templates.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/archive.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/framework/property_sheet.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "plot/plot_engine.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/snd_doc.h"
#include "view/view_app_neighbour.h"
#include "view/view_logger_neighbour.h"

namespace {

// The main frame and the document template share this one resource id.
constexpr UINT kTemplate = 11;

// The document template makes its frames from a runtime class, so even an otherwise empty frame
// has to be dynamically creatable.
class ViewTestFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(ViewTestFrame)
};
IMPLEMENT_DYNCREATE(ViewTestFrame, CMDIChildWnd)

std::vector<int>* g_commands = nullptr;

// A measurement view that notes the logger-save command it sends itself.
class CommandView : public CSndView {
    DECLARE_DYNCREATE(CommandView)
protected:
    afx_msg void OnSaveLogger() {
        // The template creates the view from its runtime class, so a log cannot be passed in. The
        // global pointer connects the view to the fixture of the running test and is null between
        // tests.
        if (g_commands)
            g_commands->push_back(33073);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CommandView, CSndView)
BEGIN_MESSAGE_MAP(CommandView, CSndView)
ON_COMMAND(33073, OnSaveLogger)
END_MESSAGE_MAP()

// An owned window that notes when it goes.
class OwnedWnd : public CWnd {
public:
    OwnedWnd(int kind, std::vector<int>* log) : m_kind(kind), m_log(log) {}
    // Logging in the destructor records the real end of the object, so the log shows the order of
    // destruction rather than the order of close requests.
    ~OwnedWnd() override { m_log->push_back(m_kind); }
    int m_kind;
    std::vector<int>* m_log;
};

// Stands in for the program's owned windows, logger state and report worker, with switches a test
// can set and counters it can read.
class TestWindows : public CViewWindowsNeighbour {
public:
    CWnd* CreateOwnedWindow(ViewOwnedWindow kind, CSndView*) override {
        // Unless a test sets all, just the two measurements windows and the splash can be created.
        // Other kinds give null, and the view has to cope with those empty places.
        if (!all && kind != VIEW_WND_MEASUREMENTS1 && kind != VIEW_WND_MEASUREMENTS2 &&
            kind != VIEW_WND_SPLASH)
            return nullptr;
        // The window is handed to the caller and not kept here. It holds the address of destroyed,
        // so this object has to outlive the windows it makes.
        auto* w = new OwnedWnd(kind, &destroyed);
        w->CreateEx(0, nullptr, "owned", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr);
        return w;
    }
    bool LoggerHasUnsavedData() override { return unsaved; }
    void ClearLoggerUnsavedData() override { ++cleared; }
    // Null means that no worker is attached, which is also the answer again once the thread has
    // been joined.
    std::atomic<int>* ReportWorkerState() override { return worker.joinable() ? &state : nullptr; }
    void JoinReportWorker() override {
        if (worker.joinable())
            worker.join();
        // Set even when there was nothing to join: the flag records that the call was made, not
        // that a thread was running.
        joined = true;
    }
    bool all = false;
    bool unsaved = false;
    int cleared = 0;
    // In the worker test -1 is the request to stop and 2 is the worker's reply. It is atomic
    // because the view's thread and the worker both access it.
    std::atomic<int> state{0};
    std::thread worker;
    bool joined = false;
    std::vector<int> destroyed;
};

void Pump() {
    MSG m;
    // PeekMessage returns at once when the queue is empty, so the loop handles what is already
    // waiting and does not wait for later messages.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// Gives each test its own engine, main window and document template, and collects the message
// boxes and commands that the test causes.
class View : public ::testing::Test {
protected:
    void SetUp() override {
        SetDefaultLanguageCode(0);
        engine.m_nCaptureMode = CAPTURE_TEST_TONE;
        SetSoundIn(&engine);
        SetViewAppNeighbour(&app);
        SetViewWindowsNeighbour(&windows);
        // The previous responder is kept for TearDown. The lambda captures this, so it must not
        // stay installed after the fixture has gone.
        m_old = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text.GetString());
            return answer;
        });
        main = new CMDIFrameWnd;
        // A failure here ends SetUp and skips the test body, but GoogleTest still runs TearDown.
        ASSERT_TRUE(main->LoadFrame(kTemplate, WS_OVERLAPPEDWINDOW));
        AfxSetMainWnd(main);
        // CommandView takes the place of the plain view, so the logger-save command that a closing
        // view sends to itself can be observed.
        tpl = std::make_unique<CMultiDocTemplate>(kTemplate, RUNTIME_CLASS(CSndDoc),
                                                  RUNTIME_CLASS(ViewTestFrame), RUNTIME_CLASS(CommandView));
        g_commands = &commands;
    }
    void TearDown() override {
        // Closing the views calls into the engine and the substitutes, so the windows go first,
        // while the global pointers are still set.
        main->DestroyWindow();
        AfxSetMainWnd(nullptr);
        tpl.reset();
        Pump();
        // Destroying a std::thread that is still joinable ends the program, so a worker that the
        // view has not joined is joined here.
        if (windows.worker.joinable())
            windows.worker.join();
        engine.Close();
        SetViewWindowsNeighbour(nullptr);
        SetViewAppNeighbour(nullptr);
        SetSoundIn(nullptr);
        SetMessageBoxResponder(m_old);
        g_commands = nullptr;
    }
    // The argument is the total number of views wanted, not a number to add. Pumping afterwards
    // handles the messages that creation left in the queue.
    CSndDoc* NewDocument(int views) {
        doc = dynamic_cast<CSndDoc*>(tpl->OpenDocumentFile(nullptr));
        EXPECT_NE(doc, nullptr);
        if (doc)
            doc->createViews(views, TRUE);
        Pump();
        return doc;
    }
    // Gives null when the document has no view with that key, because a dynamic_cast of null is
    // null.
    CSndView* ViewOf(int key) { return dynamic_cast<CSndView*>(doc->findView(key)); }
    void Close(CSndView* v) {
        // The view is a child of its frame and goes with it, so the caller must not use the
        // pointer afterwards.
        v->GetParentFrame()->DestroyWindow();
        Pump();
    }

    CSoundIn engine;
    CViewAppNeighbour app;
    TestWindows windows;
    CMDIFrameWnd* main = nullptr;
    std::unique_ptr<CMultiDocTemplate> tpl;
    // Not owned. It follows the latest NewDocument call, so ViewOf searches the document opened
    // last.
    CSndDoc* doc = nullptr;
    std::vector<std::string> boxes;
    std::vector<int> commands;
    // Questions are declined unless a test chooses another answer.
    int answer = IDNO;
    MessageBoxResponder m_old;
};

} // namespace

TEST_F(View, ClosedNumberIsReusedAndTheMeasurementsWindowIsTitled) {
    NewDocument(3);
    ASSERT_EQ(doc->viewCount, 3);
    // Closing the middle view leaves keys 0 and 2 in use, with a gap at key 1.
    Close(ViewOf(1));
    EXPECT_EQ(doc->viewCount, 2);
    EXPECT_EQ(doc->viewSettings[1], nullptr);
    // Three is again the total: two views are left, so one is added, and it has to fill the gap at
    // key 1 instead of taking key 3.
    doc->createViews(3, TRUE);
    CSndView* v = ViewOf(1);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_pSettings, doc->viewSettings[1]);
    CWnd* first = v->GetOwnedWindow(VIEW_WND_MEASUREMENTS1);
    ASSERT_NE(first, nullptr);
    CString title;
    first->GetWindowText(title);
    // The title counts from one, so key 1 appears as "V:2".
    EXPECT_EQ(std::string(title.GetString()),
              std::string(GetLangString(1000024).GetString()) + " V:2 Curve:1");
    EXPECT_FALSE(first->IsWindowVisible());
    // Despite its name, getFirstViewWnd returns the first measurements window of view 0, not the
    // view itself.
    EXPECT_EQ(doc->getFirstViewWnd(), ViewOf(0)->GetOwnedWindow(VIEW_WND_MEASUREMENTS1));
}

TEST_F(View, LoadedRecordWaitsWithoutOwnerUntilItsViewTakesIt) {
    CSndDoc loaded;
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        // The stream is written by hand in the order that loading expects: version, rectangle, a
        // zero, the engine's data, a one and then a single settings record. A change to the
        // document's format has to be repeated here.
        ar << CSndDoc::kFileVersion << RECT{0, 0, 10, 10} << int32_t(0);
        engine.Serialize(ar);
        ar << int32_t(1);
        CViewSettings record;
        record.refreshMs = 321;
        record.Serialize(ar);
        // Closing the archive flushes its buffer into the memory file. Without that, the data read
        // below could be incomplete.
        ar.Close();
    }
    CMemFile in(mem.GetData().data(), static_cast<UINT>(mem.GetData().size()));
    CArchive ar(&in, CArchive::load);
    loaded.Serialize(ar);
    ASSERT_NE(loaded.viewSettings[0], nullptr);
    // No view was created for this document, so the record has to wait under key 0 without an
    // owner.
    EXPECT_EQ(loaded.viewSettings[0]->ownerView, nullptr);
    EXPECT_EQ(loaded.viewSettings[0]->refreshMs, 321);
}

TEST_F(View, SlaveNeverShowsTheSplashNorAsksToSaveLoggerData) {
    app.m_bSlave = 1;
    app.m_bSplash = 1;
    windows.unsaved = true;
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // The splash window is created even in a slave. What must not happen is that it becomes
    // visible.
    ASSERT_NE(v->GetOwnedWindow(VIEW_WND_SPLASH), nullptr);
    EXPECT_FALSE(v->GetOwnedWindow(VIEW_WND_SPLASH)->IsWindowVisible());
    Close(v);
    // Unsaved logger data is reported as the view closes, yet a slave neither asks about it nor
    // sends itself the save command.
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(commands.empty());
}

TEST_F(View, UnsavedLoggerDataIsAskedForAndTheReportWorkerStillStops) {
    // Unsaved data: the first channel's logger holds blocks, so Save is enabled.
    class BlocksLogger : public CViewLoggerNeighbour {
    public:
        int64_t GetBlockCount(int) override { return 5; }
    } logger;
    CViewLoggerNeighbour* oldLogger = GetViewLoggerNeighbour();
    SetViewLoggerNeighbour(&logger);
    windows.unsaved = true;
    answer = IDYES;
    NewDocument(1);
    std::atomic<bool> sawStop{false};
    // Plays the report worker: it runs until the closing view sets the state to -1 and then
    // answers with 2. It refers to the local sawStop, so it has to be joined before the test
    // returns.
    windows.worker = std::thread([this, &sawStop] {
        while (windows.state.load() != -1)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawStop = true;
        windows.state = 2;
    });
    // Closing has to do both jobs here: ask about the data and send the save command on "Yes", and
    // also stop and join the worker.
    Close(ViewOf(0));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::string(GetLangString(1000668).GetString()));
    EXPECT_EQ(commands, std::vector<int>{33073});
    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(windows.joined);
    EXPECT_EQ(windows.cleared, 0); // "Yes" keeps the data marked until it is saved
    // Put back before the local logger goes out of scope, because TearDown still runs after that
    // and must not find a dangling pointer.
    SetViewLoggerNeighbour(oldLogger);
}

TEST_F(View, OwnedWindowsGoInTheirOrder) {
    windows.all = true;
    NewDocument(1);
    Close(ViewOf(0));
    // The order in which a closing view destroys its windows. The splash kind is not in the list,
    // so no splash window may be destroyed in this run.
    const std::vector<int> order = {VIEW_WND_MEASUREMENTS1, VIEW_WND_MEASUREMENTS2, VIEW_WND_WOW_FLUTTER,
                                    VIEW_WND_STIPA,         VIEW_WND_WAVEFILE,      VIEW_WND_ROOM,
                                    VIEW_WND_PIANO,         VIEW_WND_PROGRESS,      VIEW_WND_PITCH_PARAM,
                                    VIEW_WND_CANCEL,        VIEW_WND_COUNTDOWN,     VIEW_WND_PERFORMANCE,
                                    VIEW_WND_SERVER_STRESS};
    // Comparing the whole list also catches a window that is destroyed twice, left alive or added.
    EXPECT_EQ(windows.destroyed, order);
}

TEST_F(View, WalksSkipViewsWithoutTheTypeTag) {
    NewDocument(2);
    CSndView* second = ViewOf(1);
    ASSERT_NE(second, nullptr);
    // The view stays open and keeps its key, but without the tag findView passes over it.
    second->m_nTypeTag = 0;
    EXPECT_EQ(doc->findView(1), nullptr);
    EXPECT_NE(doc->findView(0), nullptr);
    // The tag is copied from the untouched view, so the test does not need to know its value, and
    // TearDown closes a complete view again.
    second->m_nTypeTag = ViewOf(0)->m_nTypeTag;
}

TEST_F(View, ShowOwnedWindowByIndexAndMessage) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // The first parameter is the index of the owned window and the second the show command. Index
    // 1 is the second measurements window.
    EXPECT_EQ(v->SendMessage(WM_VIEW_SHOW_OWNED, 1, SW_SHOW), 1);
    EXPECT_TRUE(v->GetOwnedWindow(VIEW_WND_MEASUREMENTS2)->IsWindowVisible());
    v->ShowOwnedWindow(1, SW_HIDE);
    EXPECT_FALSE(v->GetOwnedWindow(VIEW_WND_MEASUREMENTS2)->IsWindowVisible());
    v->ShowOwnedWindow(7, SW_SHOW); // nothing
    // A master needs more than one running instance and must not be a slave: the default gives 0,
    // two instances give 1, and two instances with the slave flag give 0.
    EXPECT_EQ(CSndView::IsMultiInstanceMaster(), 0);
    app.m_nInstances = 2;
    EXPECT_EQ(CSndView::IsMultiInstanceMaster(), 1);
    app.m_bSlave = 1;
    EXPECT_EQ(CSndView::IsMultiInstanceMaster(), 0);
    EXPECT_EQ(CSndView::IsSlaveInstance(), 1);
}

TEST_F(View, ModeDerivation) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CViewSettings* s = v->m_pSettings;
    // The impulse response switches are stored by mode code minus 256, so code 262 is slot 6.
    v->m_nIRSwitch[262 - 256] = 1;
    s->roomBandPlot = 2;
    // Both the switch and the room band plot are on, and the switch wins. Once the switches are
    // cleared, the room band setting shows through as mode 192.
    EXPECT_EQ(v->GetViewMode(), 262);
    v->ClearIRPlotFlags();
    EXPECT_EQ(v->GetViewMode(), 192);
    s->roomBandPlot = 0;

    engine.SetMeasureMode(MEASURE_SWEEP_FREQUENCY);
    // The same band fraction leads to different modes depending on the engine: 2 during a
    // frequency sweep and 32 in measure mode 0.
    s->bandFraction = 3;
    EXPECT_EQ(v->GetViewMode(), 2);
    engine.SetMeasureMode(0);
    EXPECT_EQ(v->GetViewMode(), 32);

    // With the engine in measure mode 0, code 265 must not leave an impulse response switch on,
    // and the view falls back to mode 0.
    v->SetViewMode(265);
    for (int sw : v->m_nIRSwitch)
        EXPECT_EQ(sw, 0);
    EXPECT_EQ(v->GetViewMode(), 0);
    // Any code from a remote command ends in a code of the table.
    for (int code : {-5, 3, 33, 1023, 99999, 10001})
        v->SetViewMode(code);
    EXPECT_EQ(v->GetViewMode(), 32); // 10001: octave bars
    // An unknown code ends in mode 0 and does not keep the octave bars that were showing.
    v->SetViewMode(12345);
    EXPECT_EQ(v->GetViewMode(), 0);
    EXPECT_EQ(CSndView::GetModeName(262), "MODE_REVERBDATA_OCT3");
    EXPECT_EQ(CSndView::GetModeName(11), "default");
}

TEST_F(View, BarCommandCyclesThirdOctaveOctaveOff) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // Each pair is the bar switch and the band fraction after one more press: third-octave bars,
    // octave bars, then off. The engine's bar type has to follow the fraction.
    const int expected[][2] = {{1, 3}, {1, 1}, {0, 0}};
    for (const auto& e : expected) {
        v->SendMessage(WM_COMMAND, 33036);
        EXPECT_EQ(v->m_pSettings->barGraph, e[0]);
        EXPECT_EQ(v->m_pSettings->bandFraction, e[1]);
        EXPECT_EQ(engine.m_nBarType, e[1]);
    }
}

TEST_F(View, ScopeCommandInASecondViewLeavesTheEngineAlone) {
    NewDocument(2);
    CSndView* v = ViewOf(1);
    v->SendMessage(WM_COMMAND, 33035);
    // The second view enters a mode of its own, 320, while the first view and the engine's measure
    // mode both stay at 0. The same command leaves it again.
    EXPECT_EQ(v->GetViewMode(), 320);
    EXPECT_EQ(ViewOf(0)->GetViewMode(), 0);
    EXPECT_EQ(engine.GetMeasureMode(), 0);
    v->SendMessage(WM_COMMAND, 33035); // back
    EXPECT_EQ(v->GetViewMode(), 0);
}

TEST_F(View, LinLogOnLevelSweepOfAxisKindZeroDoesNothing) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->m_pSettings->mode128 = 1;
    v->m_pSettings->resultCount = 1;
    v->ModeChange();
    // Checked first because the commands below are meant to act on the axis of mode 128.
    ASSERT_EQ(v->GetViewMode(), 128);
    const int before = v->CurrentAxis().logX;
    v->SendMessage(WM_COMMAND, 33046);
    EXPECT_EQ(v->CurrentAxis().logX, before);
    // The axis kind starts at bit 1 of the options, so 1 << 1 selects kind 1 and leaves bit 0
    // clear. With kind 0 the same command changed nothing.
    v->m_pSettings->axisOptions = 1 << 1; // voltage axis
    v->SendMessage(WM_COMMAND, 33046);
    EXPECT_EQ(v->CurrentAxis().logX, !before);
}

TEST_F(View, TwoChannelCommandRefusesAMonoFile) {
    NewDocument(1);
    engine.m_nCaptureMode = CAPTURE_WAVE_FILE;
    engine.m_bMonoFile = 1;
    const int mode = engine.m_nChannelMode;
    ViewOf(0)->SendMessage(WM_COMMAND, 33043);
    // An ASSERT, because boxes[0] must not be read when no box was shown.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "This is a mono file");
    EXPECT_EQ(engine.m_nChannelMode, mode);
}

TEST_F(View, FFTZoomComesBackAfterTheScope) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // This zoom belongs to the FFT display. Entering the scope must not lose it, and leaving the
    // scope must bring back exactly these limits.
    v->CurrentAxis().xMin = 100.0;
    v->CurrentAxis().xMax = 5000.0;
    engine.m_bScope = 1;
    v->ModeChange();
    EXPECT_EQ(v->GetViewMode(), 1);
    engine.m_bScope = 0;
    v->ModeChange();
    EXPECT_EQ(v->CurrentAxis().xMin, 100.0);
    EXPECT_EQ(v->CurrentAxis().xMax, 5000.0);
}

TEST_F(View, ScopeTimeUnitFollowsTheResultLength) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    engine.m_nSampleRate = 48000;
    engine.m_bSRC = 0;
    engine.m_bScope = 1;
    // 1024 samples at 48000 per second last about 21.3 ms, so the axis is shown in milliseconds
    // with factor 1000.
    engine.m_nHalfFFT = 1024; // 21 ms
    v->ModeChange();
    EXPECT_EQ(v->m_pPlot->m_data.m_xFactor, 1000.0);
    EXPECT_EQ(v->GetXAxisLabel(1), std::string(GetLangString(1000031).GetString()) + " [ms]");
    // A zoom stored in milliseconds becomes seconds with a half-second result.
    v->CurrentAxis().xMin = 0.0;
    v->CurrentAxis().xMax = 300.0;
    // The scale tells which unit the stored limits are in. ModeChange uses it to convert them: 300
    // at scale 1000 becomes 300 / 1000 = 0.3 at scale 1.
    v->CurrentAxis().scale = 1000.0;
    // 24000 / 48000 is half a second, which is long enough for the axis to switch to seconds.
    engine.m_nHalfFFT = 24000;
    v->ModeChange();
    EXPECT_EQ(v->m_pPlot->m_data.m_xFactor, 1.0);
    EXPECT_DOUBLE_EQ(v->CurrentAxis().xMax, 0.3);
    EXPECT_EQ(v->GetXAxisLabel(1), std::string(GetLangString(1000031).GetString()) + " [s]");
    // The label takes its unit from the plot's current factor, so it changes to minutes without
    // another ModeChange.
    v->m_pPlot->m_data.m_xFactor = 1.0 / 60.0;
    EXPECT_EQ(v->GetXAxisLabel(1), std::string(GetLangString(1000031).GetString()) + " [min]");
    engine.m_bScope = 0;
}

TEST_F(View, LevelOverTimeChoosesDaysOrHours) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->m_pSettings->levelView = 1;
    engine.m_LevelMonitor.averageTime = 3.0;
    const struct {
        int samples;
        double factor;
    } cases[] = {{100000, 1.0 / 86400.0}, {5000, 1.0 / 3600.0}, {40, 1.0}};
    // The total time is samples times the 3 s average. 100000 samples make 300000 s, about 3.5
    // days, shown in days; 5000 make 15000 s, about 4.2 hours, shown in hours; 40 make 120 s and
    // stay in seconds.
    for (const auto& c : cases) {
        engine.m_LevelMonitor.samples = c.samples;
        v->ModeChange();
        ASSERT_EQ(v->GetViewMode(), 64);
        EXPECT_DOUBLE_EQ(v->m_pPlot->m_data.m_xFactor, c.factor) << c.samples;
        EXPECT_EQ(v->m_pPlot->m_data.m_pointCount, c.samples);
    }
}

TEST_F(View, BarRangeIsResetOnEveryChangeBelow24kHz) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    engine.m_nSampleRate = 22050;
    v->m_pSettings->bandFraction = 3;
    v->m_pSettings->barGraph = 1;
    // The second pass starts with the view already in bar mode. It shows that the narrow zoom is
    // dropped on each ModeChange and not just when the mode is entered.
    for (int i = 0; i < 2; ++i) {
        v->CurrentAxis().xMin = 500.0;
        v->CurrentAxis().xMax = 600.0;
        v->ModeChange();
        ASSERT_EQ(v->GetViewMode(), 32);
        EXPECT_EQ(v->CurrentAxis().xMax, v->m_pPlot->m_data.m_xMax);
        EXPECT_EQ(v->CurrentAxis().xMin, v->m_pPlot->m_data.m_xMin);
    }
}

TEST_F(View, DbUnitOnlyWithTheDbAxis) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->CurrentAxis().dbY = 0;
    v->ModeChange();
    EXPECT_EQ(v->m_strYUnit, "");
    EXPECT_EQ(v->GetYAxisLabel(0), "");
    // The label reads the axis flag at once, without a ModeChange in between.
    v->CurrentAxis().dbY = 1;
    EXPECT_EQ(v->GetYAxisLabel(0), "[dB]");
    v->m_pSettings->mode96 = 1;
    v->m_pSettings->resultCount = 1;
    v->ModeChange();
    ASSERT_EQ(v->GetViewMode(), 96);
    v->CurrentAxis().dbY = 0;
    v->ModeChange();
    // Mode 96 keeps its dB unit even with the axis flag off, unlike the FFT display above.
    EXPECT_EQ(v->m_strYUnit, "dB");
}

TEST(ViewStatusBar, AveragingTimeTexts) {
    const struct {
        double t;
        const char* text;
    } cases[] = {{0.5, "500ms"},  {2.5, "2.50s"},  {90.0, "90.0s"},
                 {500.0, "500s"}, {5400.0, "90m"}, {120000.0, "2000m"}};
    for (const auto& c : cases)
        EXPECT_EQ(CSndView::FormatAveragingTime(c.t), c.text) << c.t;
}

namespace {

// A view with three channel curves of n equidistant points and overlays in slots 5 and 9.
void SetUpCurves(CSndView* v, std::vector<float>& data, int n) {
    CPlotEngine& p = *v->m_pPlot;
    p.m_channelCount = 3;
    for (int c = 0; c < PLOT_MAX_CHANNELS; ++c)
        p.m_channelOn[c] = c < 3 ? 1 : 0;
    p.m_curveMode = 0;
    data.assign(static_cast<size_t>(3 * n), 0.0f);
    // i % n gives each channel the same ramp from 0 to n - 1. Channel c starts at index c * n,
    // which matches the row stride set below.
    for (int i = 0; i < 3 * n; ++i)
        data[static_cast<size_t>(i)] = static_cast<float>(i % n);
    // The plot only borrows the vector's memory. A test has to set this pointer back to null
    // before its vector goes.
    p.m_yData = data.data();
    p.m_rowStride = n;
    p.m_data.m_pointCount = n;
    // Without an x array, positions come from the offset and the spacing: point i lies at 100 + 10
    // * i.
    p.m_xArray = nullptr;
    p.m_xSpacing = 10.0;
    p.m_view.m_xFactor = 1.0;
    p.m_data.m_xOffset = 100.0;
    for (int slot : {5, 9})
        v->m_pSettings->overlays[slot].visible = 1;
    v->m_pSettings->overlays[9].name = "nine";
}

} // namespace

TEST_F(View, CurveTableJoinsChannelsAndShownOverlays) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    std::vector<float> data;
    SetUpCurves(v, data, 8);
    // Curves 0 to 2 are the channels, and the shown overlays follow in slot order: slot 5 is curve
    // 3 and slot 9 is curve 4. A channel index or an index past the end has no slot and gives -1.
    EXPECT_EQ(v->GetCurveCount(), 5);
    EXPECT_EQ(v->GetOverlaySlot(4), 9);
    EXPECT_EQ(v->GetOverlaySlot(2), -1);
    EXPECT_EQ(v->GetOverlaySlot(5), -1);
    // This index counts shown overlays alone, without the channels, so 1 is the second one, in
    // slot 9.
    EXPECT_EQ(v->GetOverlaySlotByIndex(1), 9);
    EXPECT_EQ(v->GetOverlaySlotByIndex(64), -1);
    EXPECT_EQ(v->GetCurveIndexOfOverlay(5), 3);
    EXPECT_EQ(v->GetCurveName(4), "nine");
    EXPECT_EQ(v->GetOverlayName(1), "nine");
    // Hiding slot 5 closes the gap, and slot 9 moves from curve 4 to curve 3. A curve index is
    // therefore not a lasting name for an overlay.
    v->m_pSettings->overlays[5].visible = 0;
    EXPECT_EQ(v->GetOverlaySlot(3), 9);
    EXPECT_EQ(v->GetCurveIndexOfOverlay(9), 3);
    EXPECT_EQ(v->GetCurveCount(), 4);

    v->SyncPlotCurveStyles();
    // A new name has to arrive in three places: the stored channel settings, the view's own lookup
    // and the plot's legend.
    v->SetCurveName(1, "left mic");
    EXPECT_EQ(v->m_pSettings->channels.get(1).lineStyle.m_label, "left mic");
    EXPECT_EQ(v->GetCurveName(1), "left mic");
    EXPECT_EQ(v->m_pPlot->m_legend.m_entries[1].m_label, "left mic");

    // Only four curves are left, so a cursor on curve 7 is out of range and curve 0 is reported
    // instead.
    v->m_pPlot->m_cursorCurve = 7;
    EXPECT_EQ(v->GetSelectedCurve(), 0);
    v->m_pPlot->m_cursorCurve = 2;
    EXPECT_EQ(v->GetSelectedCurve(), 2);
    // The view lives on until TearDown, while the vector ends with this function, so the plot must
    // let go of the data here.
    v->m_pPlot->m_yData = nullptr;
}

TEST_F(View, InterpolatedValueOfAnEquidistantCurve) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    std::vector<float> data;
    SetUpCurves(v, data, 8); // x = 100 + 10 i, y = i
    // Outside the range from 100 to 170 the nearest end value is returned. Inside it the value is
    // interpolated: 125 is 2.5 steps from the start and gives 2.5. At 170 the last point itself is
    // hit, with no neighbour to its right.
    EXPECT_EQ(v->GetCurveValueAt(0, 50.0), 0.0f);
    EXPECT_EQ(v->GetCurveValueAt(0, 1000.0), 7.0f);
    EXPECT_FLOAT_EQ(v->GetCurveValueAt(0, 125.0), 2.5f);
    EXPECT_FLOAT_EQ(v->GetCurveValueAt(0, 170.0), 7.0f);
    v->m_pPlot->m_xSpacing = 0.0; // no step: the first value
    EXPECT_EQ(v->GetCurveValueAt(0, 150.0), 0.0f);
    // The A-weighting curve has no measured data behind it. The weighting is 0 dB at 1 kHz, a
    // factor close to 1.
    EXPECT_GT(v->GetCurveValueAt(CSndView::kCurveAWeighting, 1000.0), 0.9f);
    v->m_pPlot->m_yData = nullptr;
}

TEST_F(View, AutoscaleOfFlatCurves) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CPlotEngine& p = *v->m_pPlot;
    // With no channels, the overlay alone decides the range.
    p.m_channelCount = 0;
    v->m_pOverlayPlot[0] = new CPlotEngine();
    COverlay_settings& o = v->m_pSettings->overlays[0];
    o.visible = 1;
    o.curve.release();
    o.curve.count = 4;
    o.curve.step = 1.0;
    o.curve.yValues = new float[4];
    // The array from new[] now belongs to the curve, so the test does not delete it.
    o.curve.ownsData = 1;
    v->CurrentAxis().xMin = 0.0;
    v->CurrentAxis().xMax = 10.0;
    const struct {
        float level;
        // Zero is one limit and 1.2 times the level the other: -20 * 1.2 = -24 and 5 * 1.2 = 6. A
        // flat curve has no height of its own to scale by.
        double min, max;
    } cases[] = {{-20.0f, -24.0, 0.0}, {5.0f, 0.0, 6.0}};
    for (const auto& c : cases) {
        std::fill(o.curve.yValues, o.curve.yValues + 4, c.level);
        // The start values differ from the expected ones, so the check fails if the call leaves
        // them untouched.
        double min = 1, max = 2;
        v->calcYAutoscale(&min, &max);
        EXPECT_DOUBLE_EQ(min, c.min);
        EXPECT_DOUBLE_EQ(max, c.max);
    }
}

TEST_F(View, AutoscaleWithoutDataKeepsTheLimitsAndCounts) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->m_pPlot->m_channelCount = 0;
    v->CurrentAxis().yMin = -77.0;
    v->CurrentAxis().yMax = 3.0;
    const uint64_t before = v->RC_getCounter(CSndView::kCounterAutoscale);
    v->SendMessage(WM_COMMAND, 33044);
    // The counter counts the command, even when there is nothing to scale.
    EXPECT_EQ(v->RC_getCounter(CSndView::kCounterAutoscale), before + 1);
    EXPECT_EQ(v->CurrentAxis().yMin, -77.0);
    EXPECT_EQ(v->CurrentAxis().yMax, 3.0);
}

TEST_F(View, RemoteCommandsTheViewRunsItself) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->RC_setXRange(200.0, 800.0);
    EXPECT_EQ(v->CurrentAxis().xMin, 200.0);
    EXPECT_EQ(v->CurrentAxis().xMax, 800.0);
    CRemoteCommand c;
    c.m_nCommand = 20016;
    c.SetFloatArg(0, 6.0f);
    // The record lives on the stack. That is enough because SendMessage returns only after the
    // view has handled it.
    COPYDATASTRUCT data{1, sizeof c, &c};
    EXPECT_EQ(v->SendMessage(WM_VIEW_REMOTE_CMD, 1, reinterpret_cast<LPARAM>(&data)), 0);
    EXPECT_EQ(v->GetViewMode(), 6);
    EXPECT_EQ(c.m_nCommand, 9999); // the carried record is marked done
    c.m_nCommand = 555;
    EXPECT_EQ(v->SendMessage(WM_VIEW_REMOTE_CMD, 0, reinterpret_cast<LPARAM>(&data)), 0);
    EXPECT_EQ(c.m_nCommand, 555); // ignored, not marked done
    c.m_nCommand = 20016;
    c.SetFloatArg(0, 0.0f);
    // Announces just 8 bytes of the record. The view has to ignore it, so the mode stays 6
    // although the argument asks for 0, and the command number is not marked as done.
    COPYDATASTRUCT shortData{1, 8, &c};
    EXPECT_EQ(v->SendMessage(WM_VIEW_REMOTE_CMD, 1, reinterpret_cast<LPARAM>(&shortData)), 0);
    EXPECT_EQ(v->GetViewMode(), 6);
    EXPECT_EQ(c.m_nCommand, 20016);
}

TEST_F(View, ChannelColoursReachThePlotRoles) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->m_pSettings->channels.get(2).lineStyle.m_colorIndex = 5;
    v->m_pSettings->overlays[3].lineStyle.m_colorIndex = 7;
    v->ModeChange();
    // In the plot's colour table the channels start at 64 and the overlay slots at 256, so channel
    // 2 is entry 66 and overlay 3 is entry 259.
    EXPECT_EQ(v->m_pPlot->m_colors.GetColor(64 + 2), v->m_pSettings->channels.get(2).lineStyle.GetColor());
    EXPECT_EQ(v->m_pPlot->m_colors.GetColor(256 + 3), v->m_pSettings->overlays[3].lineStyle.GetColor());
    EXPECT_EQ(v->m_nLastBlockCount, 0);
}

TEST_F(View, CheckMarksFollowTheSwitches) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    struct Probe : CCmdUI {
        void SetCheck(int n) override { check = n; }
        void Enable(BOOL on) override { enabled = on; }
        // -1 is neither checked nor unchecked, so it would reveal that no handler has set the
        // mark.
        int check = -1;
        BOOL enabled = TRUE;
    };
    auto probe = [&](UINT id) {
        Probe p;
        p.m_nID = id;
        // This notification code asks only for the state of the command and does not run it.
        v->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr);
        return p;
    };
    v->m_pSettings->spectrogram = 1;
    EXPECT_EQ(probe(33038).check, 1);
    v->m_pSettings->spectrogram = 0;
    EXPECT_EQ(probe(33038).check, 0);
    EXPECT_FALSE(probe(33099).enabled); // no intermodulation dialog installed
}

TEST_F(View, WithoutTheFileEvaluationTheFileCommandsAreDisabled) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    EXPECT_EQ(v->GetWaveAnalyzer(), nullptr);
    struct Probe : CCmdUI {
        void Enable(BOOL on) override { enabled = on; }
        BOOL enabled = TRUE;
    };
    for (UINT id : {33112u, 33113u, 33114u, 33116u, 33297u}) {
        Probe p;
        p.m_nID = id;
        v->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr);
        EXPECT_FALSE(p.enabled) << id;
    }
    EXPECT_EQ(v->SendMessage(0x412, reinterpret_cast<WPARAM>(v), 0), 0);
    // A disabled menu item does not stop a command sent directly, so the handler itself has to
    // return quietly without an evaluation.
    v->SendMessage(WM_COMMAND, 33112);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(View, DisplayPropertiesCommandRunsTheSheetWithTheDisplayPausedThenUpdatesTheView) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->m_pSettings->workAxes[0].yMin = -100;
    v->m_pSettings->workAxes[0].yMax = 0;
    // In turn on the same view: each case starts from what the one before stored.
    struct Case {
        // GUI mode 0 shows ten pages and mode 1 three. The last case cancels after typing 30, so
        // the 20 stored by the case before must remain.
        int guiMode;
        const char* yMaxEntered;
        int button;
        int pages;
        double yMaxStored;
    } const cases[] = {{0, "12.5", IDOK, 10, 12.5}, {1, "20", IDOK, 3, 20}, {0, "30", IDCANCEL, 10, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yMaxEntered);
        app.m_nGuiMode = c.guiMode;
        engine.m_bDisplayUpdate = 1;
        engine.m_bInvalidateRequest = 0;
        int pages = 0, displayUpdateInside = -1;
        // The script is queued before the command because the sheet is modal: SendMessage returns
        // only once the script has pressed a button.
        PushDialogScript([&](CDialog& d) {
            pages = static_cast<CPropertySheet&>(d).GetPageCount();
            displayUpdateInside = engine.m_bDisplayUpdate;
            TypeDlgItemText(*ActiveSheetPage(d), IDC_ZOOM_Y_MAX, c.yMaxEntered);
            ClickDlgButton(d, c.button);
        });
        v->SendMessage(WM_COMMAND, 32783);
        // No script left over proves that the sheet was really opened and took it.
        EXPECT_EQ(PendingDialogScripts(), 0u);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(displayUpdateInside, 0) << "the display is paused while the sheet is open";
        EXPECT_EQ(engine.m_bDisplayUpdate, 1) << "and resumed after it";
        // The sheet asks for a full redraw whatever the answer, which the view's full update consumes.
        EXPECT_EQ(engine.m_bInvalidateRequest, 0);
        EXPECT_DOUBLE_EQ(v->m_pSettings->workAxes[0].yMax, c.yMaxStored);
        EXPECT_DOUBLE_EQ(v->m_pSettings->workAxes[0].yMin, -100);
    }
    app.m_nGuiMode = 0;
    ClearDialogScripts();
}
