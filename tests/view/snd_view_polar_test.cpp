// Directivity runs of a view on the simulated stepper table and the manual table: the settings checks,
// the angles a run visits, the values it keeps, its files, its abort and the view's closing under it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/sweep_dialog_templates.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "production/turntable.h"
#include "settings/view_settings.h"
#include "tests/production/simulated_stepper/simulated_stepper.h"
#include "tests/support/working_folder.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"

namespace {

// The document template creates this frame from its runtime class, which is why it needs the
// dynamic creation macros.
class PolarFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(PolarFrame)
};
IMPLEMENT_DYNCREATE(PolarFrame, CMDIChildWnd)

std::vector<std::string>* g_events = nullptr;

// Replaces the turntable's sleep so that the stepping of a whole turn costs no real time.
void NoSleep(DWORD) {}
// The hook is a plain function pointer and cannot capture the fixture, so it reaches the event
// list through g_events. That pointer is set only between SetUp and TearDown, hence the null
// check. A wait of 20 ms is noted as "wait 20".
void RecordPolarWait(DWORD ms) {
    if (g_events)
        g_events->push_back("wait " + std::to_string(ms));
}

// Binary mode keeps line ends as they are, so two files compare byte for byte. A file that cannot
// be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Builds a main frame, a document and one view around an own engine, and replaces the sleeps,
// waits, message boxes and file dialogs with recorders. A test queues its dialog answers first,
// then calls the view's handler, then pumps messages until the run has ended.
class PolarTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events = &m_events;
        m_engine = std::make_unique<CSoundIn>();
        m_engine->m_nCaptureMode = CAPTURE_TEST_TONE;
        // The engine is registered before the view exists and is taken back in TearDown before it
        // is destroyed, so no registered pointer outlives it.
        SetSoundIn(m_engine.get());
        // The hooks are static members shared by all tests of the program, so the old values are
        // kept and put back in TearDown.
        m_oldSleep = CTurntable_PortTalk::s_pfnSleep;
        CTurntable_PortTalk::s_pfnSleep = NoSleep;
        m_oldWait = CSndView::s_pfnPolarWait;
        CSndView::s_pfnPolarWait = RecordPolarWait;
        // The box texts go into the same list as the waits, which lets a test check their order.
        // The mask strips icon and default-button bits, so a yes/no question is recognised
        // whatever its icon; other boxes are answered with OK.
        m_oldBoxes = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            m_events.push_back(r.text.GetString());
            return (r.style & MB_TYPEMASK) == MB_YESNO ? m_yesNoAnswer : IDOK;
        });
        // An empty m_filePath acts as a cancelled file dialog. Each request is kept so that its
        // filter, extension and direction can be checked.
        m_oldFiles = SetFileDialogResponder([this](const FileDialogRequest& r) {
            m_fileRequests.push_back(r);
            FileDialogAnswer a;
            a.ok = !m_filePath.empty();
            a.path = m_filePath.c_str();
            return a;
        });
        // A script left over from an earlier test would otherwise answer the first dialog of this
        // one.
        ClearDialogScripts();
        ClearShownDialogs();
        m_main = new CMDIFrameWnd;
        ASSERT_TRUE(m_main->LoadFrame(11, WS_OVERLAPPEDWINDOW));
        AfxSetMainWnd(m_main);
        m_tpl = std::make_unique<CMultiDocTemplate>(11, RUNTIME_CLASS(CSndDoc), RUNTIME_CLASS(PolarFrame),
                                                    RUNTIME_CLASS(CSndView));
        m_doc = dynamic_cast<CSndDoc*>(m_tpl->OpenDocumentFile(nullptr));
        ASSERT_NE(m_doc, nullptr);
        m_doc->createViews(1, TRUE);
        m_view = dynamic_cast<CSndView*>(m_doc->findView(0));
        ASSERT_NE(m_view, nullptr);
        Pump();
    }
    // The frame goes first, taking the view and a run still in progress with it, while the engine,
    // the hooks and the event list they use still exist. Those are released only afterwards.
    void TearDown() override {
        if (m_main)
            m_main->DestroyWindow();
        AfxSetMainWnd(nullptr);
        m_tpl.reset();
        ClearDialogScripts();
        SetFileDialogResponder(m_oldFiles);
        SetMessageBoxResponder(m_oldBoxes);
        CSndView::s_pfnPolarWait = m_oldWait;
        CTurntable_PortTalk::s_pfnSleep = m_oldSleep;
        SetSoundIn(nullptr);
        m_engine.reset();
        g_events = nullptr;
    }

    // No application loop runs in the tests, so posted messages stay in the queue until this is
    // called. PeekMessage does not block: it returns 0 on an empty queue, which ends the loop.
    static void Pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // Pumps until the condition holds, for at most 30 seconds, so a hanging run fails the test
    // instead of blocking it. The last Pump delivers what was posted meanwhile. The ASSERT leaves
    // only this helper, so after a timeout the calling test still goes on.
    void PumpUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done());
        Pump();
    }
    bool Saw(const std::string& text) const {
        for (const std::string& e : m_events)
            if (e == text)
                return true;
        return false;
    }

    // The settings dialog's answer: the values typed, then OK.
    static void Enter(double start, double stop, double step, double duration, int device) {
        // The script runs later, when the dialog opens, so it captures the values by copy; call
        // this before the handler that opens the dialog. std::to_string writes six decimals, so
        // 2.5 is typed as 2.500000.
        PushDialogScript([=](CDialog& d) {
            TypeDlgItemText(d, IDC_POLAR_START, std::to_string(start).c_str());
            TypeDlgItemText(d, IDC_POLAR_STOP, std::to_string(stop).c_str());
            TypeDlgItemText(d, IDC_POLAR_STEP, std::to_string(step).c_str());
            TypeDlgItemText(d, IDC_POLAR_DURATION, std::to_string(duration).c_str());
            // Entry 0 is the manual table, entry 1 the stepper.
            SelectDlgItem(d, IDC_POLAR_DEVICE, device);
            ClickDlgButton(d, IDOK);
        });
    }
    static void Cancel() {
        PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    }
    // Known values in the view's curves: channel c, point k reads 1000 c + k.
    void FillCurves() {
        CSoundIn& e = *m_engine;
        // A channel without a buffer is skipped. Point 5 reads 5 in channel 0 and 1005 in channel
        // 1, so mixed-up channels show.
        for (int c = 0; c < 2; ++c)
            if (float* d = e.m_pDisplayBuffer[c])
                for (int k = 0; k < e.m_nHalfFFT; ++k)
                    d[k] = static_cast<float>(1000 * c + k);
    }
    // What the view's curves show now, curve by curve.
    std::vector<std::vector<float>> ShownCurves(int curves) const {
        // The values are read through the view, so they include whatever it does to the raw
        // buffers. Take them before a run, because a run leaves the view in the polar plot. The
        // length of curve 0 serves for all curves.
        std::vector<std::vector<float>> out(static_cast<size_t>(curves));
        for (int c = 0; c < curves; ++c)
            for (int k = 0; k < m_view->GetCurveLength(0); ++k)
                out[static_cast<size_t>(c)].push_back(static_cast<float>(m_view->GetCurveValue(c, k)));
        return out;
    }
    void RunToEnd() {
        // Two conditions in order: the view no longer holds a run thread, then the closing box has
        // been recorded. Only after both are the results and polar_data.log complete enough to
        // check.
        PumpUntil([&] { return m_view->m_polarThread.load() == nullptr; });
        PumpUntil([&] { return Saw("Directivity measurement finished\nData saved."); });
    }

    std::unique_ptr<CSoundIn> m_engine;
    // The runs leave polar_data.log here, in a folder that belongs to one test.
    ScopedWorkingFolder m_folder;
    // A test that destroys the frame itself must set this to null, or TearDown destroys it again.
    CMDIFrameWnd* m_main = nullptr;
    std::unique_ptr<CMultiDocTemplate> m_tpl;
    CSndDoc* m_doc = nullptr;
    CSndView* m_view = nullptr;
    // Box texts and waits in the order they came.
    std::vector<std::string> m_events;
    // No by default, so the question about aborting leaves a run going until a test changes the
    // answer.
    int m_yesNoAnswer = IDNO;
    std::string m_filePath;
    std::vector<FileDialogRequest> m_fileRequests;

private:
    void (*m_oldSleep)(DWORD) = nullptr;
    void (*m_oldWait)(DWORD) = nullptr;
    MessageBoxResponder m_oldBoxes;
    FileDialogResponder m_oldFiles;
};

TEST_F(PolarTest, AFullTurnMeasures145AnglesAfterAZeroSearch) {
    SimulatedStepper port(40);
    Enter(0.0, 360.0, 2.5, 20.0, 1);
    // The zero search reports on standard output, so the capture has to start before the run.
    testing::internal::CaptureStdout();
    m_view->OnPolarSweepSettings();
    RunToEnd();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Zero reached\n");
    const CPolar_sweep_results& r = m_view->m_polarResults;
    EXPECT_EQ(r.angles, 145);
    // Both ends are measured: 360 / 2.5 + 1 = 145 angles, each with one settling wait.
    EXPECT_EQ(std::count(m_events.begin(), m_events.end(), "wait 20"), 145);
    // The search comes first: motor off, counter-clockwise to the sensor, off.
    const std::vector<BYTE> writes = port.DataWrites();
    ASSERT_GE(writes.size(), 3u);
    EXPECT_EQ(std::vector<BYTE>(writes.begin(), writes.begin() + 3), (std::vector<BYTE>{0, 0x20, 0}));
    EXPECT_DOUBLE_EQ(m_engine->m_Turntable.m_portTalk.m_settings.currentAngle, 360.0);
    EXPECT_EQ(m_view->GetViewMode(), MODE_PLOT_POLAR);
    EXPECT_EQ(m_view->m_nPolarPoints, 145);
    // The last index is 144, and 144 * 2.5 = 360.
    EXPECT_FLOAT_EQ(m_view->m_pSweepX[144], 360.0f);
    EXPECT_TRUE(std::filesystem::exists(m_folder.file("polar_data.log")));
}

TEST_F(PolarTest, TheManualTableAsksForEveryAngleDownwardBeforeItsWait) {
    // The step stays positive although the run goes down: from 90 to 0 in steps of 10 gives 10
    // angles.
    Enter(90.0, 0.0, 10.0, 50.0, 0);
    m_view->OnPolarSweepSettings();
    RunToEnd();
    std::vector<std::string> expected;
    // Each prompt is followed by its own wait, so the list starts with the prompt for 90.0, "wait
    // 50", then the prompt for 80.0. Comparing the whole list also rules out extra boxes.
    for (int a = 90; a >= 0; a -= 10) {
        expected.push_back("Please set the turntable to " + std::to_string(a) + ".0degree");
        expected.push_back("wait 50");
    }
    expected.push_back("Directivity measurement finished\nData saved.");
    EXPECT_EQ(m_events, expected);
    EXPECT_EQ(m_view->m_polarResults.angles, 10);
    EXPECT_EQ(m_engine->m_Turntable.m_nMode.load(), CTurntable::kManual);
}

// The messages are listed in the order they must appear. storedStep counts only for accepted
// entries; refused ones are checked against the step set before the dialog.
struct CheckCase {
    const char* name;
    double start, stop, step, duration;
    std::vector<std::string> messages;
    bool accepted;
    double storedStep;
};

TEST_F(PolarTest, TheSettingsAreCheckedAndTheStepSnapped) {
    // Steps snap to multiples of 2.5: 4.0 becomes 5.0 with a message, while 7.5 already fits and
    // passes silently. A duration of 20.0 is accepted and 19.9 is not. In the two limits cases
    // both angles are wrong, and the complaint about the minimum comes before the one about the
    // maximum, whichever angle it concerns.
    const CheckCase cases[] = {
        {"snapped", 0.0, 90.0, 4.0, 20.0, {"Stepsize has been set to 5.0°"}, true, 5.0},
        {"exact", 0.0, 90.0, 7.5, 20.0, {}, true, 7.5},
        {"range", 0.0, 2.0, 2.5, 100.0, {"Stepsize must be less than sweep range of 2.000000°"}, false, 0.0},
        {"short", 0.0, 90.0, 10.0, 19.9, {"Duration must be larger than 20ms"}, false, 0.0},
        {"step", 0.0, 90.0, 1.0, 100.0, {"Stepsize must be larger than 2.500000°"}, false, 0.0},
        {"limits",
         -10.0,
         400.0,
         10.0,
         100.0,
         {"Start angle must be larger than minimum angle of 0°",
          "Stop angle must be less than maximum angle of 360°"},
         false,
         0.0},
        {"limits2",
         370.0,
         -5.0,
         10.0,
         100.0,
         {"Stop angle must be larger than minimum angle of 0°",
          "Start angle must be less than maximum angle of 360°"},
         false,
         0.0},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_events.clear();
        ClearShownDialogs();
        SimulatedStepper port;
        // The cases share one view and an accepted case stores its own step, so a known value is
        // put back for each turn.
        m_view->m_pSettings->polarSweep.stepSize = 10.0;
        Enter(c.start, c.stop, c.step, c.duration, 1);
        // A refused entry makes the dialog show again, and this second script is what closes it.
        if (!c.accepted)
            Cancel();
        m_view->OnPolarSweepSettings();
        if (c.accepted) {
            RunToEnd();
            // Drops the closing box that RunToEnd waited for, leaving only waits and the messages
            // of the checks.
            m_events.pop_back();
            EXPECT_DOUBLE_EQ(m_view->m_pSettings->polarSweep.stepSize, c.storedStep);
        } else {
            EXPECT_EQ(m_view->m_polarThread.load(), nullptr);
            EXPECT_DOUBLE_EQ(m_view->m_pSettings->polarSweep.stepSize, 10.0);
        }
        // All messages of a refused entry come before the dialog shows again.
        EXPECT_EQ(ShownDialogs().size(), c.accepted ? 1u : 2u);
        // Finding "wait" at position 0 marks a recorded wait; everything else is the text of a
        // box.
        std::vector<std::string> boxes;
        for (const std::string& e : m_events)
            if (e.rfind("wait", 0) != 0)
                boxes.push_back(e);
        EXPECT_EQ(boxes, c.messages);
    }
}

TEST_F(PolarTest, TheRunKeepsTheCurvesAndTheFilesHoldThem) {
    SimulatedStepper port;
    FillCurves();
    m_engine->m_nChannels = 2;
    // Copied after the curves are filled and before the run, as the reference for every angle.
    const std::vector<std::vector<float>> shown = ShownCurves(2);
    Enter(0.0, 20.0, 10.0, 20.0, 1);
    m_view->OnPolarSweepSettings();
    RunToEnd();
    const CPolar_sweep_results& r = m_view->m_polarResults;
    ASSERT_EQ(r.angles, 3);
    ASSERT_EQ(r.channels, 2);
    ASSERT_GT(r.bins, 10);
    ASSERT_EQ(static_cast<int>(shown[0].size()), r.bins);
    // Each angle has one row with the channels one after another: bin k of channel c is at c *
    // bins + k, so bin 5 of channel 1 is at bins + 5.
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < r.bins; ++k)
                ASSERT_FLOAT_EQ(r.rows[i][static_cast<size_t>(c * r.bins + k)], shown[c][k]);
    // Guards the loop above: if both channels held equal values, swapped channels would pass
    // unseen.
    EXPECT_NE(r.rows[1][5], r.rows[1][r.bins + 5]);
    // The text table: a row of angles, then per bin its frequency and channel 1's value at each angle.
    const std::string log = ReadAll(m_folder.file("polar_data.log"));
    EXPECT_EQ(log.rfind("Angle\t0.0°\t10.0°\t20.0°\n", 0), 0u) << log.substr(0, 80);
    char row[128];
    // This is the end of the line for bin 5, so the frequency in front of "Hz" is left out of the
    // search. The value appears three times because the curves stay the same at all three angles.
    std::snprintf(row, sizeof row, "Hz\t%e\t%e\t%e\n", shown[0][5], shown[0][5], shown[0][5]);
    EXPECT_NE(log.find(row), std::string::npos) << row;

    m_filePath = m_folder.file("a.plr");
    m_view->OnPolarSave();
    ASSERT_EQ(m_fileRequests.size(), 1u);
    EXPECT_FALSE(m_fileRequests[0].open);
    EXPECT_EQ(m_fileRequests[0].defaultExtension, ".plr");
    EXPECT_EQ(m_fileRequests[0].filter, "Directivity measurements (*.plr) | *.plr||");
    // The start angle is changed and the results are released, so the load has to bring back both
    // the 3 angles and the start angle of 0.
    m_view->m_pSettings->polarSweep.startAngle = 45.0;
    m_view->m_polarResults.release();
    m_filePath = m_folder.file("a.plr");
    m_view->OnPolarLoad();
    EXPECT_TRUE(m_fileRequests.back().open);
    EXPECT_EQ(m_fileRequests.back().filter, "Directivity measurements (*.plr) | *.plr||");
    EXPECT_EQ(m_view->m_polarResults.angles, 3);
    EXPECT_DOUBLE_EQ(m_view->m_pSettings->polarSweep.startAngle, 0.0);
    // Saving the loaded data again must give the same bytes, which shows that loading keeps
    // everything that saving writes.
    m_filePath = m_folder.file("b.plr");
    m_view->OnPolarSave();
    EXPECT_EQ(ReadAll(m_folder.file("a.plr")), ReadAll(m_folder.file("b.plr")));

    // A refused file keeps the results.
    std::ofstream(m_folder.file("bad.plr")) << "short";
    // The stream above is a temporary, so the file is written and closed before the load opens it.
    m_filePath = m_folder.file("bad.plr");
    m_view->OnPolarLoad();
    EXPECT_EQ(m_view->m_polarResults.angles, 3);
}

TEST_F(PolarTest, ThePlotSettingsShowEveryChannelAtTheFrequency) {
    SimulatedStepper port;
    FillCurves();
    m_engine->m_nChannels = 2;
    Enter(0.0, 20.0, 10.0, 20.0, 1);
    m_view->OnPolarSweepSettings();
    RunToEnd();
    // After a run one curve is plotted; accepting the plot settings raises this to one per
    // channel.
    EXPECT_EQ(m_view->m_nPolarCurves, 1);
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_DIRPLOT_FREQUENCY, "3000");
        ClickDlgButton(d, IDOK);
    });
    m_view->OnPolarPlotSettings();
    const CPolar_sweep_results& r = m_view->m_polarResults;
    EXPECT_DOUBLE_EQ(r.plotFrequency, 3000.0);
    EXPECT_EQ(m_view->GetViewMode(), MODE_PLOT_POLAR);
    EXPECT_EQ(m_view->m_nPolarCurves, 2);
    // The plotted values lie curve after curve with three angles each: channel 1 at 10 degrees is
    // index 1 * 3 + 1 = 4. The angles in m_pSweepX are checked once.
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < 3; ++j)
            EXPECT_FLOAT_EQ(m_view->m_pSweepY[c * 3 + j], r.getValue(j, c));
    EXPECT_FLOAT_EQ(m_view->m_pSweepX[2], 20.0f);
    PushDialogScript([](CDialog& d) {
        // With the polar plot showing, one click on the enable box switches it off, and the view
        // mode returns to 0.
        ClickDlgButton(d, IDC_DIRPLOT_ENABLE);
        ClickDlgButton(d, IDOK);
    });
    m_view->OnPolarPlotSettings();
    EXPECT_EQ(m_view->GetViewMode(), 0);
}

TEST_F(PolarTest, AnAbortStillWritesTheLogAndFinishes) {
    SimulatedStepper port;
    // The stalled table keeps the run from getting ahead, so it is still going when the test asks
    // to abort it.
    port.SetStalled(true);
    // Replaces NoSleep before the run starts; with a stalled table, waits that return at once
    // would keep the run's thread spinning.
    CTurntable_PortTalk::s_pfnSleep = [](DWORD) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    FillCurves();
    const std::vector<std::vector<float>> shown = ShownCurves(1);
    Enter(10.0, 50.0, 10.0, 20.0, 1);
    m_view->OnPolarSweepSettings();
    ASSERT_NE(m_view->m_polarThread.load(), nullptr);
    // Gives the run time to reach the stalled table.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // No keeps the run going; the dialog does not open.
    m_view->OnPolarSweepSettings();
    EXPECT_TRUE(Saw("directivity measurement is already running. Do you want to abort it?"));
    EXPECT_NE(m_view->m_polarThread.load(), nullptr);
    m_yesNoAnswer = IDYES;
    m_view->OnPolarSweepSettings();
    RunToEnd();
    // Only the first call opened the settings dialog; the two later calls stopped at the question.
    EXPECT_EQ(ShownDialogs().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(m_folder.file("polar_data.log")));
    // The last byte written is 0, motor off, also after an abort.
    EXPECT_EQ(port.DataWrites().back(), 0);
    // The first angle was measured without its settling wait; the others hold 0.
    const CPolar_sweep_results& r = m_view->m_polarResults;
    EXPECT_EQ(std::count(m_events.begin(), m_events.end(), "wait 20"), 0);
    EXPECT_FLOAT_EQ(r.rows[0][3], shown[0][3]);
    // Were this value 0, the measured first angle could not be told from the angles that were
    // never reached.
    EXPECT_NE(shown[0][3], 0.0f);
    for (int i = 1; i < r.angles; ++i)
        EXPECT_EQ(r.rows[i][3], 0.0f);
}

TEST_F(PolarTest, ClosingTheViewEndsARunningRun) {
    SimulatedStepper port;
    port.SetStalled(true);
    CTurntable_PortTalk::s_pfnSleep = [](DWORD) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    Enter(10.0, 50.0, 10.0, 20.0, 1);
    m_view->OnPolarSweepSettings();
    ASSERT_NE(m_view->m_polarThread.load(), nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Destroying the main frame destroys the view with it. The checks below follow without
    // pumping, so the run must have ended by the time this returns.
    m_main->DestroyWindow();
    // Keeps TearDown from destroying the frame a second time.
    m_main = nullptr;
    EXPECT_EQ(m_engine->m_Turntable.m_settings.enabled.load(), 0);
    EXPECT_EQ(port.DataWrites().back(), 0);
}

} // namespace
