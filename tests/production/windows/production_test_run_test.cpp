// The production test's run: the trace log of the automatic mode and its loop, the run log of the
// manual mode, the limit-file check, the reference point, the MLS test and a run during a sweep.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "common/ini_writer.h"
#include "dialogs/shell_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/config_home.h"
#include "platform/system/password_hash.h"
#include "plot/plot_engine.h"
#include "production/windows/production_test_front_dlg.h"
#include "production/windows/production_test_templates.h"
#include "sweep_fixture.h"
#include "tests/support/file_contents.h"
#include "texts/lang_string.h"

#include <gmock/gmock.h>

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);)
        lines.push_back(line);
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class RunTest : public SweepTest {
protected:
    void SetUp() override {
        SweepTest::SetUp();
        m_limits = Path("limits");
        std::filesystem::create_directories(m_limits);
        m_engine.m_ProductionTest_settings.m_strLimitFolder = m_limits.c_str();
        std::filesystem::remove(CSndView::GetQCTracePath().GetString());
        ClearShownDialogs();
        m_engine.m_datalog_steps = 3;
        m_engine.m_sweep_start = 100.0;
        m_engine.m_sweep_stop = 10000.0;
        m_engine.m_sweep_flags = 1;
        m_engine.m_sweep_level = -20.0;
        m_engine.m_sweep_interval = 10.0;
        // The capture mode in which the generator program is not needed.
        m_engine.m_nCaptureMode = CAPTURE_ASIO_DLL;
        m_old = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.path());
    }
    void TearDown() override {
        std::filesystem::current_path(m_old);
        ClearDialogScripts();
        SweepTest::TearDown();
    }
    void Limit(const std::string& name, const std::string& text) { WriteFile(m_limits + "/" + name, text); }
    void Run() { m_view->SendMessage(WM_COMMAND, MAKEWPARAM(33048, 0), 0); }
    static std::vector<std::string> Trace() {
        return Lines(ReadFile(CSndView::GetQCTracePath().GetString()));
    }
    // Points the view's plot at an MLS response of one channel in the engine's display array: 0 dB in
    // every 100 Hz bin but one.
    void MLSCurve(int bin, float power) {
        m_engine.m_nChannels = 1;
        m_engine.fft_size = 8;
        m_engine.SizeDisplayBuffers("test");
        float* display = m_engine.m_pDisplayBuffer[0];
        std::fill(display, display + 8, 1.0f);
        display[bin] = power;
        m_view->m_pPlot->m_yData = display;
        m_view->m_pPlot->m_data.m_pointCount = 6;
        m_view->m_pPlot->m_xSpacing = 100.0;
    }
    std::string m_limits;
    std::filesystem::path m_old;
};

TEST_F(RunTest, AutomaticTraceNumbersItsRunsAndStartsTheNextOneByItself) {
    Limit("auto_trace.lim", "");
    Limit("THD.lim", "100 1\n10000 1\n");
    Limit("frequency_response_MLS_lower.lim", "100 -10\n1000 -10\n");
    MLSCurve(3, 0.5f);
    m_view->m_autoTrace = 1;
    Run();
    EXPECT_EQ(m_view->m_autoTrace, 2);
    EXPECT_EQ(m_view->m_productionMode, 1);
    EXPECT_STREQ(m_view->m_strSweepLogFile, "test.log");
    EXPECT_EQ(m_view->m_mlsPassed, 1);
    PumpUntil([&] { return Has(Trace(), "Passed::new Measurement #2 *******"); });
    // Stop the second run.
    m_engine.m_sweep_start = -std::fabs(m_engine.m_sweep_start.load());
    FinishSweep();
    const std::vector<std::string> t = Trace();
    ASSERT_GE(t.size(), 5u);
    EXPECT_EQ(t[0], "Passed::new Measurement #1 *******");
    EXPECT_EQ(
        t[1],
        "Passed::QC lower MLS frequency response test failed at CH#1 500.00Hz result  0.00dB offset  0.00dB "
        "limit -10.00dB");
    EXPECT_EQ(t[2].rfind("Passed::QC THD failed at CH#1 ", 0), 0u) << t[2];
    EXPECT_EQ(t[3], "Passed::QC all tests passed");
    EXPECT_EQ(t[4], "Passed::new Measurement #2 *******");
    const std::vector<std::string> log = Lines(ReadFile(Path("test.log")));
    EXPECT_TRUE(Has(log, "Test: THD enabled file:" + m_limits + "/THD.lim"));
    EXPECT_TRUE(Has(log, "Results after calibration and smoothing: "));
    EXPECT_TRUE(Has(log, "THD CH1: passed"));
    EXPECT_TRUE(ShownDialogs().empty());
}

// The marker file lies in the limit folder before the view starts.
class AutoTraceStartTest : public SweepTest {
protected:
    AutoTraceStartTest() {
        std::filesystem::create_directories(m_dir.file("limits"));
        WriteFile(m_dir.file("limits/auto_trace.lim"), "");
        m_engine.m_ProductionTest_settings.m_strLimitFolder = m_dir.file("limits").c_str();
    }
    int Views() const override { return 2; }
};

TEST_F(AutoTraceStartTest, ViewStartsInAutomaticTraceModeWhenTheMarkerFileIsThere) {
    EXPECT_EQ(m_view->m_autoTrace, 1);
    auto* second = dynamic_cast<CSndView*>(m_doc->findView(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_autoTrace, 1);
    std::filesystem::remove(m_dir.file("limits/auto_trace.lim"));
    EXPECT_EQ(m_view->m_productionMode, 0);
}

TEST_F(RunTest, ManualRunAsksForItsLogUntilGivenOneAndReportsAFailingMLSChannel) {
    Limit("frequency_response_MLS_lower.lim", "100 -10\n1000 -10\n");
    MLSCurve(3, 0.01f);
    int asked = 0;
    SetFileDialogResponder([&](const FileDialogRequest& r) {
        FileDialogAnswer a;
        EXPECT_FALSE(r.open);
        EXPECT_STREQ(r.defaultExtension, ".log");
        a.ok = ++asked == 3;
        a.path = Path("run.log").c_str();
        return a;
    });
    Run();
    EXPECT_EQ(asked, 3);
    EXPECT_STREQ(m_view->m_strSweepLogFile, Path("run.log").c_str());
    const std::string message = "QC lower MLS frequency response test failed at CH#1 300.00Hz result "
                                "-20.00dB offset  0.00dB limit -10.00dB";
    EXPECT_STREQ(m_view->m_mlsMessage, message.c_str());
    EXPECT_EQ(m_view->m_mlsResult, 1);
    EXPECT_EQ(m_view->m_mlsPassed, 0);
    std::vector<ShownDialog> shown = ShownDialogs();
    ASSERT_FALSE(shown.empty());
    EXPECT_STREQ(shown[0].caption, "MLS Frequency Response");
    // The spectrum goes to the program's data folder, one value a line.
    const std::vector<std::string> dump = Lines(ReadFile((GetUserDataFolder() + "/FR_MLS_CH1").GetString()));
    ASSERT_EQ(dump.size(), 6u);
    EXPECT_NEAR(std::stod(dump[3]), 0.01, 1e-9);
    FinishSweep();
    EXPECT_TRUE(Has(Lines(ReadFile(Path("run.log"))), message));
    EXPECT_TRUE(Trace().empty());
}

TEST_F(RunTest, ReferencePointShiftsTheMLSLevelsAndTwoPointsAreRefused) {
    m_view->m_autoTrace = 1;
    Limit("frequency_response_MLS_upper.lim", "100 1\n1000 1\n");
    // Bin 2 (200 Hz) at +3 dB, over the limit; a reference of 0 dB at 249.9 Hz lies 49 whole Hz from bin 2
    // and 50 from bin 3, so bin 2 is moved onto 0 dB and every bin passes.
    MLSCurve(2, 2.0f);
    Limit("frequency_response_reference.lim", "249.9 0\n");
    Run();
    // A channel that passes is named "lower".
    EXPECT_EQ(Trace()[1],
              "Passed::QC lower MLS frequency response test failed at CH#1 500.00Hz result -3.01dB offset  "
              "3.01dB limit  1.00dB");
    EXPECT_EQ(m_view->m_mlsPassed, 1);
    m_engine.m_sweep_start = -std::fabs(m_engine.m_sweep_start.load());
    FinishSweep();

    std::filesystem::remove(CSndView::GetQCTracePath().GetString());
    Limit("frequency_response_reference.lim", "249 3\n300 3\n");
    m_boxes.texts.clear();
    m_engine.m_sweep_start = 100.0;
    MLSCurve(2, 2.0f);
    Run();
    EXPECT_TRUE(m_boxes.saw("OC invalid reference point file"));
    EXPECT_EQ(Trace()[1],
              "failed::QC upper MLS frequency response test failed at CH#1 200.00Hz result  3.01dB offset  "
              "0.00dB limit  1.00dB");
    m_engine.m_sweep_start = -std::fabs(m_engine.m_sweep_start.load());
    FinishSweep();
}

TEST_F(RunTest, LimitFileErrorEndsTheRunBeforeAnythingIsMeasured) {
    m_filePath = Path("run.log");
    Limit("THD.lim", "500 1\n1000 1\n800 1\n");
    Run();
    ASSERT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_EQ(m_boxes.texts[0], "Limit file is not monotonic: " + m_limits + "/THD.lim");
    EXPECT_EQ(m_view->m_hSweepJoin, nullptr);
    EXPECT_EQ(m_view->m_productionMode, 1);
    EXPECT_STREQ(m_view->m_strSweepLogFile, Path("run.log").c_str());
}

TEST_F(RunTest, WithoutLimitFilesTheOperatorIsToldAndTheSweepRuns) {
    m_filePath = Path("run.log");
    Run();
    EXPECT_TRUE(m_boxes.saw("No limit file were found"));
    FinishSweep();
    EXPECT_EQ(m_view->m_mlsPassed, 0);
    EXPECT_EQ(m_view->m_mlsResult, -1);
    EXPECT_TRUE(std::filesystem::exists(Path("run.log")));
    for (const ShownDialog& d : ShownDialogs())
        EXPECT_NE(d.templateId, 544u) << "no test: no summary window";
}

// Before its sweep the run switches off the analyses that would change the sweep's readings, shows its
// own progress title and stores the sweep's linear frequency step (0 for a sweep of one step).
TEST_F(RunTest, TheRunPreparesItsSweepAndStoresTheLinearFrequencyStep) {
    m_filePath = Path("run.log");
    for (const auto& c : {std::make_pair(3, 4950.0), std::make_pair(1, 0.0)}) {
        SCOPED_TRACE(c.first);
        m_engine.m_datalog_steps = c.first;
        m_engine.m_sweep_linear_step = -1.0;
        m_engine.m_bSweep = 1;
        m_engine.m_bSmoothing = 1;
        m_engine.m_bPeakInterpolate = 1;
        m_view->m_pSettings->mode96 = 1;
        m_view->m_pSettings->mode128 = 1;
        Run();
        EXPECT_DOUBLE_EQ(m_engine.m_sweep_linear_step, c.second);
        EXPECT_EQ(m_engine.m_bSweep, 0);
        EXPECT_EQ(m_engine.m_bSmoothing, 0);
        EXPECT_EQ(m_engine.m_bPeakInterpolate, 0);
        EXPECT_EQ(m_view->m_pSettings->mode96, 0);
        EXPECT_EQ(m_view->m_pSettings->mode128, 0);
        EXPECT_STREQ(m_features.Progress(m_view).getCaption().GetString(), "Production Test Run");
        FinishSweep();
    }
}

TEST_F(RunTest, RunDuringASweepOnlyAsksWhetherToAbortIt) {
    m_view->m_sweepThread = reinterpret_cast<HANDLE>(1);
    Run();
    m_view->m_sweepThread = nullptr;
    ASSERT_EQ(m_boxes.texts.size(), 1u);
    CString question;
    question.Format(GetLangString(1000379).GetString(), GetLangString(1000381).GetString());
    EXPECT_EQ(m_boxes.texts[0], question.GetString());
    EXPECT_EQ(m_view->m_productionMode, 0);
    EXPECT_GT(m_engine.m_sweep_start.load(), 0.0);
    EXPECT_TRUE(m_fileRequests.empty());
}

// The front screen's script: presses a button, or types a passcode into the security dialog it opens.
void Press(CDialog& d, int id) {
    d.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
}

void PushPasscode(const char* text) {
    PushDialogScript([text](CDialog& security) {
        security.SetDlgItemText(IDC_SECURITY_PASSCODE, text);
        Press(security, IDOK);
    });
}

// The installation's file of the analyzer passcode lies beside the test program, which the tests of
// every program in the folder share and which the test programs run side by side: while a test
// holds this lock, no other test writes or removes the file.
class PasscodeFileLock {
public:
    PasscodeFileLock() {
        const char* base = std::getenv("QVX_TEST_TMP");
        const std::string folder = base && *base ? base : "/tmp";
        std::filesystem::create_directories(folder);
        m_fd = ::open((folder + "/analyzer-passcode.lock").c_str(), O_RDWR | O_CREAT, 0644);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~PasscodeFileLock() {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    PasscodeFileLock(const PasscodeFileLock&) = delete;
    PasscodeFileLock& operator=(const PasscodeFileLock&) = delete;

private:
    int m_fd = -1;
};

// The installation's analyzer passcode, stored as its hash, under the lock; Remove() takes it away
// again (a process that ends by exit runs no destructor, and its end releases the lock).
struct AnalyzerCode {
    explicit AnalyzerCode(const char* code) : file(CProductionTestFrontDlg::GetPasscodeFile().GetString()) {
        existedBefore = std::filesystem::exists(file);
        CIniWriter(file.c_str()).WriteString(kAnalyzerCodeSection, kAnalyzerCodeValue, HashPassword(code));
    }
    ~AnalyzerCode() { Remove(); }
    void Remove() const { std::filesystem::remove(file); }
    PasscodeFileLock lock;
    std::string file;
    bool existedBefore = false;
};

TEST_F(RunTest, FrontScreenOpensOnlyForTheConfiguredPasscodeAndEscapeChangesNothing) {
    // The installation's file lies beside the test program, which every later test shares: it goes
    // again at the end, or the tests that expect no passcode would find this one.
    const AnalyzerCode code("qcstand");
    const CString file = code.file.c_str();
    ASSERT_FALSE(code.existedBefore) << code.file;
    bool afterEscape = false, afterWrong = false, afterEmpty = false, afterRight = true;
    PushDialogScript([&](CDialog& front) {
        Press(front, IDCANCEL);
        afterEscape = front.ContinueModal();
        PushPasscode("qcstanD");
        Press(front, IDOK);
        afterWrong = front.ContinueModal();
        PushPasscode("");
        Press(front, IDOK);
        afterEmpty = front.ContinueModal();
        PushPasscode("qcstand");
        Press(front, IDOK);
        afterRight = front.ContinueModal();
    });
    m_view->SendMessage(WM_COMMAND, MAKEWPARAM(33047, 0), 0);
    EXPECT_TRUE(afterEscape);
    EXPECT_TRUE(afterWrong);
    EXPECT_TRUE(afterEmpty);
    EXPECT_FALSE(afterRight);
    // The production set-up posted before the screen opened is prepared while it is open (it reads the
    // limit folder's settings file, which this folder lacks).
    EXPECT_EQ(m_boxes.texts,
              (std::vector<std::string>{"Warning: No default setting file found. Please check:\n" + m_limits +
                                            "/ProductionTest.ini",
                                        "Password is not correct", "Password is not correct"}));
    const std::vector<ShownDialog> shown = ShownDialogs();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].templateId, IDD_PRODUCTION_TEST_FRONT);
    EXPECT_STREQ(shown[0].caption, "Production Test");
    // Only the hash is stored.
    const std::string stored = ReadFile(file.GetString());
    EXPECT_EQ(stored.find("qcstand"), std::string::npos);
    EXPECT_NE(stored.find("Analyzer code hash=$"), std::string::npos);
    EXPECT_EQ(m_view->m_productionMode, 0) << "no run was started";
}

TEST_F(RunTest, WithoutAConfiguredPasscodeNothingUnlocks) {
    const PasscodeFileLock noPasscodeFile;
    bool open = false;
    PushDialogScript([&](CDialog& front) {
        PushPasscode("anything");
        Press(front, IDOK);
        open = front.ContinueModal();
    });
    m_view->SendMessage(WM_COMMAND, MAKEWPARAM(33047, 0), 0);
    EXPECT_TRUE(open);
    EXPECT_TRUE(m_boxes.saw("Password is not correct"));
}

TEST_F(RunTest, RunTestsClosesTheFrontScreenBeforeTheRunAsksForItsLog) {
    Limit("THD.lim", "100 1\n");
    bool frontOpen = true;
    PushDialogScript([&](CDialog& front) {
        Press(front, IDC_PTF_RUN_TESTS);
        frontOpen = front.ContinueModal();
    });
    int asked = 0;
    SetFileDialogResponder([&](const FileDialogRequest&) {
        ++asked;
        EXPECT_FALSE(frontOpen);
        FileDialogAnswer a;
        a.ok = true;
        a.path = Path("run.log").c_str();
        return a;
    });
    m_view->SendMessage(WM_COMMAND, MAKEWPARAM(33047, 0), 0);
    EXPECT_FALSE(frontOpen);
    EXPECT_EQ(asked, 0) << "the run comes through the main window afterwards";
    PumpUntil([&] { return asked == 1; });
    EXPECT_EQ(m_view->m_productionMode, 1);
    // The manual loop shows the front screen again after the run; it stays until the headless user
    // closes it.
    FinishSweep();
}

// The manual loop after a run: the front screen comes back, and "Analyzer" with the passcode leaves
// the loop: nothing is posted, no run starts and no screen comes back.
TEST_F(RunTest, AnalyzerWithThePasscodeAfterAManualRunEndsTheLoop) {
    AnalyzerCode code("qcbench");
    m_filePath = Path("run.log");
    int fronts = 0;
    bool frontOpen = true;
    PushDialogScript([&](CDialog& front) {
        ++fronts;
        EXPECT_EQ(front.GetTemplateID(), IDD_PRODUCTION_TEST_FRONT);
        PushPasscode("qcbench");
        Press(front, IDOK);
        frontOpen = front.ContinueModal();
    });
    Run();
    FinishSweep();
    EXPECT_EQ(fronts, 1);
    EXPECT_FALSE(frontOpen);
    // A while later: still no second run (it would ask for its log) and no second front screen.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(m_fileRequests.size(), 1u);
    size_t frontsShown = 0;
    for (const ShownDialog& d : ShownDialogs())
        if (d.templateId == IDD_PRODUCTION_TEST_FRONT)
            ++frontsShown;
    EXPECT_EQ(frontsShown, 1u);
    EXPECT_EQ(m_view->m_sweepThread.load(), nullptr);
    EXPECT_FALSE(m_boxes.saw("Password is not correct"));
}

// The files of a folder tree that hold the text.
std::vector<std::string> FilesHolding(const std::string& root, const std::string& text) {
    std::vector<std::string> found;
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec))
        return found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root, ec))
        if (e.is_regular_file(ec) && ReadFile(e.path().string()).find(text) != std::string::npos)
            found.push_back(e.path().string());
    return found;
}

// With debug output on, the front screen answers a wrong, a cancelled (empty) and the right passcode;
// neither typed text stands in the debug output or in any file the program keeps, only the hash.
TEST_F(RunTest, TypedPasscodesStandInNoDebugOutputAndNoFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("QVX_DEBUG", "1", 1);
    const auto run = [this] {
        AnalyzerCode code("qcbench");
        m_engine.m_App.m_nDebugOutput = 1;
        bool open = true;
        PushDialogScript([&](CDialog& front) {
            PushPasscode("qcbencx");
            Press(front, IDOK);
            // The security dialog left open: the headless user cancels it, an empty text.
            PushDialogScript([](CDialog&) {});
            Press(front, IDOK);
            PushPasscode("qcbench");
            Press(front, IDOK);
            open = front.ContinueModal();
        });
        m_view->SendMessage(WM_COMMAND, MAKEWPARAM(33047, 0), 0);
        Pump();
        bool clean = !open && m_boxes.texts.size() >= 2 && m_boxes.saw("Password is not correct");
        const std::string hash = ReadFile(code.file);
        clean = clean && hash.find("Analyzer code hash=$") != std::string::npos;
        for (const char* typed : {"qcbench", "qcbencx"})
            for (const std::string& root :
                 {m_dir.path(), std::string(GetUserDataFolder().GetString()), GetQvxConfigHome(), code.file})
                clean = clean && FilesHolding(root, typed).empty() && hash.find(typed) == std::string::npos;
        code.Remove();
        std::exit(clean ? 0 : 1);
    };
    using testing::AllOf;
    using testing::HasSubstr;
    using testing::Not;
    EXPECT_EXIT(
        run(), testing::ExitedWithCode(0),
        AllOf(HasSubstr("\"Security\" left open"), Not(HasSubstr("qcbench")), Not(HasSubstr("qcbencx"))));
    unsetenv("QVX_DEBUG");
}

} // namespace
