// The automatic measurement report of a view: its folder, pictures, log and page with the sweep and
// harmonics tables, the three ways to start it, the question while one runs and its abort, the missing
// generator program and the view closing under a running report.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/folder_tree.h"
#include "dsp/thd_meter_history.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "generator/synth.h"
#include "platform/audio/wave_api.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "plot/plot_engine.h"
#include "remote/remote_command.h"
#include "settings/view_settings.h"
#include "tests/audio/capture_test_util.h"
#include "tests/support/generator_on_device.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/temp_dir.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"

namespace fs = std::filesystem;

namespace {

class ReportFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(ReportFrame)
};
IMPLEMENT_DYNCREATE(ReportFrame, CMDIChildWnd)

// A measurement view that counts the end messages of automatic runs.
class ReportView : public CSndView {
    DECLARE_DYNCREATE(ReportView)
public:
    static std::atomic<int> s_finished;

protected:
    afx_msg LRESULT OnFinished(WPARAM, LPARAM) {
        ++s_finished;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(ReportView, CSndView)
BEGIN_MESSAGE_MAP(ReportView, CSndView)
ON_MESSAGE(CSndView::kMsgAssistantFinished, OnFinished)
END_MESSAGE_MAP()
std::atomic<int> ReportView::s_finished{0};

// The generator program's window, which the start looks for.
struct GeneratorWnd : CWnd {
    GeneratorWnd() { CreateEx(0, nullptr, "Tonvale", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr); }
    ~GeneratorWnd() override { DestroyWindow(); }
};

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool IsPng(const std::string& path) {
    const std::string bytes = ReadAll(path);
    return bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

std::string Fmt(const char* format, double v) {
    char b[64];
    std::snprintf(b, sizeof b, format, v);
    return b;
}

std::atomic<int>* g_blockAt = nullptr; // the wait (in ms) that holds the worker until its stop word
std::atomic<bool> g_blocked{false};
CSndView* g_view = nullptr;

// When set: the 100-ms wait of that number raises the view's sweep flag again, as a sweep that never
// ends leaves it.
std::atomic<int> g_busyAtWait100{0};
std::atomic<int> g_waits100{0};
// When set: the waits of this length take their whole time (a signal on a device needs it to reach the
// input); and the silence wait lasts until the input is silent.
std::atomic<int> g_wholeWait{0};
std::atomic<bool> g_untilSilent{false};


void ReportWait(DWORD ms) {
    if (ms == 100 && ++g_waits100 == g_busyAtWait100.load() && g_view) {
        __atomic_store_n(&g_view->m_bSweepBusy, 1, __ATOMIC_RELEASE);
        g_blocked = true;
    }
    // The waits take a tenth of their time and the polls of the meter and of the sweep their whole
    // time: the engine and the view's refresh go on meanwhile.
    const bool whole =
        ms == 20 || static_cast<int>(ms) == g_wholeWait.load() || (ms == 2000 && g_untilSilent);
    std::this_thread::sleep_for(std::chrono::milliseconds(whole ? ms : ms / 10));
    // The muted generator's silence: after the wait, until the input's last block is exact zero.
    if (ms == 2000 && g_untilSilent.load()) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (GetSoundIn()->m_dBlockMeanSquare[0] != 0.0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (g_blockAt && static_cast<int>(ms) == g_blockAt->load() && g_view) {
        g_blocked = true;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (g_view->m_reportStop.load() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void ShortRCSleep(DWORD) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// Five steps of a sweep in the view's store: frequencies 100 .. 500 Hz, levels -40 .. 0 dB and per step
// known ratios; the THD minimum is reached twice (steps 1 and 3), the THD+N minimum at step 4.
void FillSweepStore(CTHDmeterHistory& h) {
    h.free();
    h.m_nSteps = 5;
    h.m_nChannels = 1;
    h.alloc();
    const double thd[] = {0.02, 0.005, 0.01, 0.005, 0.03};
    const double thdN[] = {0.04, 0.03, 0.02, 0.05, 0.01};
    for (int i = 0; i < 5; ++i) {
        h.m_trackingFrequency[static_cast<size_t>(i)] = 100.0 * (i + 1);
        h.m_trackingLevel[static_cast<size_t>(i)] = std::pow(10.0, (-40.0 + 10.0 * i) / 20.0);
        h.setValue(0.1 * (i + 1), THD_ITEM_RMS, i, 0);
        h.setValue(0.05 * (i + 1), THD_ITEM_RMS_TRACK, i, 0);
        h.setValue(thdN[i], THD_ITEM_THDN, i, 0);
        h.setValue(thd[i], THD_ITEM_THD, i, 0);
    }
}

class AutoReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReportView::s_finished = 0;
        fs::create_directories(m_dir.file("tree"));
        fs::create_directories(m_dir.file("bin"));
        GetAppFolderTree().CreateFolders();
        // The desktop's opener notes each call's arguments.
        const std::string opener = m_dir.file("bin/xdg-open");
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s|' \"$@\" >> '" << m_dir.file("opened") << "'\necho >> '"
                              << m_dir.file("opened") << "'\n";
        ::chmod(opener.c_str(), 0755);
        m_engine = std::make_unique<CSoundIn>();
        m_engine->m_nCaptureMode = CAPTURE_TEST_TONE;
        m_engine->m_strProgramFolder = m_dir.file("no-programs").c_str();
        SetSoundIn(m_engine.get());
        m_oldWait = CSndView::s_pfnAutoReportWait;
        CSndView::s_pfnAutoReportWait = ReportWait;
        m_oldRCSleep = CSndView::s_pfnRCSleep;
        CSndView::s_pfnRCSleep = ShortRCSleep;
        m_oldBoxes = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            std::lock_guard<std::mutex> lock(m_boxLock);
            m_boxes.push_back(r.text.GetString());
            m_captions.push_back(r.caption.GetString());
            return (r.style & MB_TYPEMASK) == MB_YESNO ? m_answer.load() : IDOK;
        });
        m_main = new CMDIFrameWnd;
        ASSERT_TRUE(m_main->LoadFrame(11, WS_OVERLAPPEDWINDOW));
        AfxSetMainWnd(m_main);
        m_tpl = std::make_unique<CMultiDocTemplate>(11, RUNTIME_CLASS(CSndDoc), RUNTIME_CLASS(ReportFrame),
                                                    RUNTIME_CLASS(ReportView));
        m_doc = dynamic_cast<CSndDoc*>(m_tpl->OpenDocumentFile(nullptr));
        ASSERT_NE(m_doc, nullptr);
        m_doc->createViews(1, TRUE);
        m_view = dynamic_cast<CSndView*>(m_doc->findView(0));
        ASSERT_NE(m_view, nullptr);
        g_view = m_view;
        Pump();
        FillSweepStore(m_view->m_sweepResults);
    }
    void TearDown() override {
        if (m_main)
            m_main->DestroyWindow();
        AfxSetMainWnd(nullptr);
        m_tpl.reset();
        Pump();
        g_view = nullptr;
        g_blockAt = nullptr;
        g_blocked = false;
        g_busyAtWait100 = 0;
        g_waits100 = 0;
        g_wholeWait = 0;
        g_untilSilent = false;
        SetMessageBoxResponder(m_oldBoxes);
        CSndView::s_pfnRCSleep = m_oldRCSleep;
        CSndView::s_pfnAutoReportWait = m_oldWait;
        if (m_engine)
            m_engine->Close();
        SetSoundIn(nullptr);
        m_engine.reset();
    }

    static void Pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    void PumpUntil(const std::function<bool()>& done, int seconds = 60) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Pump();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(done());
        Pump();
    }
    void RunToEnd() {
        PumpUntil([&] { return m_view->m_reportStop.load() == 2 && ReportView::s_finished.load() > 0; });
    }
    std::string Report(const std::string& name) const { return m_dir.file("config/report/" + name); }
    std::vector<std::string> Boxes() {
        std::lock_guard<std::mutex> lock(m_boxLock);
        return m_boxes;
    }
    // The opener's calls, one line each, arguments separated by '|'.
    std::vector<std::string> Opened(bool waitForOne) {
        if (waitForOne) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!fs::exists(m_dir.file("opened")) && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::vector<std::string> lines;
        std::ifstream f(m_dir.file("opened"));
        for (std::string line; std::getline(f, line);)
            lines.push_back(line);
        return lines;
    }
    static std::vector<std::string> PicturesStartingWith(const std::string& folder, const std::string& stem) {
        std::vector<std::string> out;
        for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(stem, 0) == 0 && e.path().extension() == ".png")
                out.push_back(e.path().string());
        }
        return out;
    }

    TempDir m_dir{"auto_report"};
    ScopedFolderTreeRoot m_root{m_dir.file("tree")};
    ScopedEnv m_config{"QVX_CONFIG_HOME", m_dir.file("config")};
    ScopedEnv m_path{"PATH", m_dir.file("bin") + ":/usr/bin:/bin"};
    ScopedEnv m_display{"DISPLAY", ":99"};
    std::unique_ptr<CSoundIn> m_engine;
    CMDIFrameWnd* m_main = nullptr;
    std::unique_ptr<CMultiDocTemplate> m_tpl;
    CSndDoc* m_doc = nullptr;
    CSndView* m_view = nullptr;
    std::mutex m_boxLock;
    std::vector<std::string> m_boxes;
    std::vector<std::string> m_captions;
    std::atomic<int> m_answer{IDNO};

private:
    void (*m_oldWait)(DWORD) = nullptr;
    void (*m_oldRCSleep)(DWORD) = nullptr;
    MessageBoxResponder m_oldBoxes;
};

TEST_F(AutoReportTest, TheRemoteStartWritesTheWholeReportWithoutOpeningIt) {
    GeneratorWnd generator;
    m_engine->m_bDCBlock = 1;
    m_engine->m_level_sweep_frequency = 1000.0;
    m_view->m_pSettings->maxHarmonics = 3;
    CRemoteCommand c;
    c.m_nCommand = 100001;
    m_view->RC_sendCMD(&c);
    RunToEnd();
    EXPECT_EQ(m_view->m_reportThread.load(), nullptr);
    EXPECT_EQ(ReportView::s_finished.load(), 1);
    EXPECT_TRUE(Opened(false).empty());
    // Without the keep bit the default set-up comes first: the DC filter is off.
    EXPECT_EQ(m_engine->m_bDCBlock, 0);
    // The channel filter of the run is off again and the plot marks no generator frequency.
    EXPECT_EQ(m_engine->m_FreeFilter[0][0].enable(), 0);
    EXPECT_DOUBLE_EQ(m_view->m_pPlot->m_fundamental, -1.0);

    const std::string folder = m_dir.file("config/report");
    for (const char* name : {"sine_fullscale.png", "sine_fullscale_lin.png", "sine_scope.png", "sine_FFT_hi_res.png",
                             "silence.png", "white_noise.png", "MLS1.png", "MLS2.png", "MLS2a.png", "MLS3.png"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(IsPng(folder + "/" + name));
    }
    const std::vector<std::string> sweeps = PicturesStartingWith(folder, "Sweep");
    const std::vector<std::string> harmonics = PicturesStartingWith(folder, "THD");
    EXPECT_EQ(sweeps.size(), 12u);
    EXPECT_EQ(harmonics.size(), 3u);
    for (const std::string& p : sweeps)
        EXPECT_TRUE(IsPng(p)) << p;
    for (const std::string& p : harmonics)
        EXPECT_TRUE(IsPng(p)) << p;

    const std::string log = ReadAll(Report("Sweep Report.log"));
    EXPECT_EQ(log.rfind("Automatic measurement report\nSample rate ", 0), 0u) << log.substr(0, 80);
    EXPECT_NE(log.find("FFT size 4096 points\n"), std::string::npos);
    EXPECT_NE(log.find("Frequency: 1000.00Hz measured: "), std::string::npos);
    EXPECT_NE(log.find("Silence level "), std::string::npos);

    const std::string page = ReadAll(Report("Sweep Report.htm"));
    EXPECT_NE(page.find("Automatic measurement report"), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 14), "</BODY></HTML>");
    for (const std::string& p : sweeps)
        EXPECT_NE(page.find("<IMG SRC=\"" + fs::path(p).filename().string() + "\""), std::string::npos) << p;

    // Both sweep tables: the header with the kinds' labels (the percent ones in "[%]") and a row per
    // step with the store's values of channel 1.
    CTHDmeterHistory labels;
    auto label = [&](int kind, bool percent) {
        labels.m_nType = kind;
        std::string s = labels.getLabel().GetString();
        const size_t at = s.find("[dB]");
        if (percent && at != std::string::npos)
            s.replace(at, 4, "[%]");
        return s;
    };
    std::string header;
    for (auto [kind, percent] : {std::pair{THD_ITEM_RMS, false}, {THD_ITEM_RMS_TRACK, false}, {THD_ITEM_THDN, false},
                                 {THD_ITEM_THDN, true}, {THD_ITEM_THD, false}, {THD_ITEM_THD, true}})
        header += "<TD> " + label(kind, percent) + "</TD>\n";
    const std::string table =
        "<TABLE border=\"1\" cellpadding=\"4\" bordercolordark=\"#666666\" bordercolorlight=\"#999999\">\n<TR>\n";
    EXPECT_EQ(std::count(header.begin(), header.end(), '%'), 2);
    EXPECT_NE(page.find(table + "<TD> Frequency </TD>\n" + header + "</TR>\n"), std::string::npos);
    EXPECT_NE(page.find(table + "<TD> Level [dB] </TD>\n" + header + "</TR>\n"), std::string::npos);
    const std::string thirdFrequencyRow = "<TR>\n<TD> 300.00 </TD>\n<TD> " + Fmt("%.2f", 20 * std::log10(0.3)) +
                                          " </TD>\n<TD> " + Fmt("%.2f", 20 * std::log10(0.15)) + " </TD>\n<TD> " +
                                          Fmt("%.2f", 20 * std::log10(0.02)) + " </TD>\n<TD> 2.00000</TD>\n<TD> " +
                                          Fmt("%.2f", 20 * std::log10(0.01)) + " </TD>\n<TD> 1.00000</TD>\n</TR>\n";
    EXPECT_NE(page.find(thirdFrequencyRow), std::string::npos) << thirdFrequencyRow;
    const size_t levelTable = page.find("<TD> Level [dB] </TD>");
    ASSERT_NE(levelTable, std::string::npos);
    const std::string levelPart = page.substr(levelTable, page.find("</TABLE>", levelTable) - levelTable);
    size_t rows = 0;
    for (size_t at = levelPart.find("<TR>\n"); at != std::string::npos; at = levelPart.find("<TR>\n", at + 1))
        ++rows;
    EXPECT_EQ(rows, 5u);
    for (const char* level : {"<TD> -40.00 </TD>", "<TD> -30.00 </TD>", "<TD> 0.00 </TD>"})
        EXPECT_NE(levelPart.find(level), std::string::npos) << level;
    // The THD minimum is the first of the two equal ones: step 2 at -30 dB.
    EXPECT_NE(page.find("Spectral analysis at minimum THD " + Fmt("%0.2f", 20 * std::log10(0.005)) +
                        "dB : level -30.00dB\n"),
              std::string::npos);
    EXPECT_NE(page.find("<TD> Harmonic </TD> <TD> Frequency </TD><TD> Level [dB] </TD><TD> Level rel. [dB] "
                        "</TD><TD> Level rel. [%] </TD>\n"),
              std::string::npos);
    for (const char* row : {"<TD> 1 </TD>\n<TD> 2000.00 </TD>", "<TD> 3 </TD>\n<TD> 4000.00 </TD>"})
        EXPECT_NE(page.find(row), std::string::npos) << row;
    EXPECT_EQ(page.find("<TD> 4 </TD>\n<TD> 5000.00 </TD>"), std::string::npos);
}

// The chain of a sound card whose output is wired to its input: the engine's generator plays into the
// "Loopback" output and the engine measures the "Loopback" input. The run is ended after the silence.
TEST_F(AutoReportTest, OnLoopbackTheSineIsMeasuredAtItsFrequencyAndTheMutedGeneratorIsDigitalSilence) {
    GeneratorWnd generator;
    // The float input: the 16-bit one dithers, which keeps silence off exact zero.
    m_engine->m_nCaptureMode = CAPTURE_DIRECTSOUND;
    m_engine->m_nBitsPerSample = 32;
    m_engine->m_nCaptureDevice = WaveDeviceIndex("Loopback", true);
    ASSERT_GE(m_engine->m_nCaptureDevice, 0);
    ASSERT_NE(m_engine->m_pSynth[0], nullptr);
    GeneratorOnDevice output(*m_engine->m_pSynth[0], WaveDeviceIndex("Loopback", false),
                             static_cast<int>(m_engine->m_nSampleRate));
    ASSERT_TRUE(output.open());
    // The view measures already when the report starts.
    m_view->OnStart();
    PumpUntil([&] { return m_engine->m_nPublished > 0; });

    g_wholeWait = 500; // the sine's way to the input before the readings
    // The run's channel filter rings out in float for a little longer than the silence wait.
    g_untilSilent = true;
    std::atomic<int> blockAt{7000}; // the white-noise wait, after the silence
    g_blockAt = &blockAt;
    m_view->startAutoSweepReport(0);
    PumpUntil([&] { return g_blocked.load(); });
    m_answer = IDYES;
    m_view->startAutoSweepReport(0);
    RunToEnd();

    const std::string log = ReadAll(Report("Sweep Report.log"));
    const std::string lead = "Frequency: 1000.00Hz measured: ";
    const size_t at = log.find(lead);
    ASSERT_NE(at, std::string::npos) << log;
    const double measured = std::atof(log.c_str() + at + lead.size());
    const double bin = m_engine->m_nSampleRate / 4096.0;
    EXPECT_NEAR(measured, 1000.0, bin) << log;
    EXPECT_NE(log.find("Silence level -infdB\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Dynamic infdB"), std::string::npos) << log;
}

TEST_F(AutoReportTest, TheMenuCommandsOpenThePageAndOnlyTheDefaultOneResets) {
    GeneratorWnd generator;
    struct Case {
        UINT command;
        int dcBlockAfter;
    };
    for (const Case& c : {Case{32928, 0}, Case{33243, 1}}) {
        SCOPED_TRACE(c.command);
        fs::remove(m_dir.file("opened"));
        ReportView::s_finished = 0;
        m_engine->m_bDCBlock = 1;
        m_view->SendMessage(WM_COMMAND, c.command, 0);
        RunToEnd();
        EXPECT_EQ(m_engine->m_bDCBlock, c.dcBlockAfter);
        const std::vector<std::string> opened = Opened(true);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], Report("Sweep Report.htm") + "|");
    }
}

TEST_F(AutoReportTest, ASecondStartOnlyAsksAndYesEndsTheRunningReport) {
    GeneratorWnd generator;
    std::atomic<int> blockAt{5000}; // the wait of the high-resolution spectrum
    g_blockAt = &blockAt;
    m_view->SendMessage(WM_COMMAND, 32928, 0);
    PumpUntil([&] { return g_blocked.load(); });
    CWinThread* running = m_view->m_reportThread.load();
    ASSERT_NE(running, nullptr);

    m_view->startAutoSweepReport(0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Assistant is already running. Do you want to abort it?"});
    EXPECT_EQ(m_view->m_reportThread.load(), running);
    EXPECT_EQ(m_view->m_reportMode, 1);
    EXPECT_EQ(m_view->m_reportStop.load(), 0);

    m_answer = IDYES;
    m_view->startAutoSweepReport(0);
    RunToEnd();
    EXPECT_EQ(ReportView::s_finished.load(), 1);
    EXPECT_EQ(m_view->m_reportThread.load(), nullptr);
    // The files are closed, the measurements after the stop are not made and the page is not opened.
    EXPECT_EQ(ReadAll(Report("Sweep Report.htm")).substr(ReadAll(Report("Sweep Report.htm")).size() - 14),
              "</BODY></HTML>");
    EXPECT_TRUE(IsPng(Report("sine_scope.png")));
    EXPECT_FALSE(fs::exists(Report("silence.png")));
    EXPECT_EQ(m_engine->m_FreeFilter[0][0].enable(), 0);
    EXPECT_TRUE(Opened(false).empty());
}

TEST_F(AutoReportTest, YesEndsAReportThatWaitsForASweepWithoutEnd) {
    GeneratorWnd generator;
    g_busyAtWait100 = 2; // the wait after the frequency sweep's start
    m_view->startAutoSweepReport(0);
    PumpUntil([&] { return g_blocked.load(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Pump();
    EXPECT_NE(m_view->m_reportThread.load(), nullptr);
    EXPECT_EQ(ReportView::s_finished.load(), 0);
    m_answer = IDYES;
    m_view->startAutoSweepReport(0);
    RunToEnd();
    EXPECT_EQ(ReportView::s_finished.load(), 1);
    EXPECT_TRUE(PicturesStartingWith(m_dir.file("config/report"), "Sweep").empty());
    const std::string page = ReadAll(Report("Sweep Report.htm"));
    EXPECT_NE(page.find("Frequency Sweep"), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 14), "</BODY></HTML>");
}

TEST_F(AutoReportTest, WithoutTheGeneratorProgramNothingStarts) {
    m_view->startAutoSweepReport(1);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Failed Finding Signal Generator Application");
    EXPECT_EQ(m_captions.back(), "Error");
    EXPECT_EQ(m_view->m_reportThread.load(), nullptr);
    EXPECT_FALSE(fs::exists(Report("Sweep Report.htm")));
}

TEST_F(AutoReportTest, ClosingTheViewEndsARunningReport) {
    GeneratorWnd generator;
    std::atomic<int> blockAt{7000}; // the white-noise wait
    g_blockAt = &blockAt;
    m_view->startAutoSweepReport(1);
    PumpUntil([&] { return g_blocked.load(); });
    m_main->DestroyWindow();
    m_main = nullptr;
    m_view = nullptr;
    const std::string page = ReadAll(Report("Sweep Report.htm"));
    EXPECT_EQ(page.substr(page.size() - 14), "</BODY></HTML>");
    EXPECT_EQ(m_engine->m_FreeFilter[0][0].enable(), 0);
    EXPECT_TRUE(Opened(false).empty());
}

} // namespace
