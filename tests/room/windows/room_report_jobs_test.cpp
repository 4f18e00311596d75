// The band report and the octave decay overlays on the view's control thread: the bands they cover, the
// figures of each band, the files of the report and a cancelled folder choice.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/wavwrite.h"
#include "common/decimal_comma.h"
#include "common/folder_tree.h"
#include "platform/framework/headless_ui.h"
#include "room/reverb_results.h"
#include "room/room_pdf_report_neighbour.h"
#include "room/windows/impulse_response_plugin.h"
#include "room/windows/room_report_jobs.h"
#include "room/wizard_reverb_settings.h"
#include "settings/view_settings.h"
#include "tests/room/room_signals.h"
#include "tests/support/temp_dir.h"
#include "tests/view/live_view_fixture.h"

namespace {

// The requested time is ignored, so any wait costs about 300 microseconds, yet the waiting thread
// still gives way to the others.
void ShortSleep(DWORD) {
    std::this_thread::sleep_for(std::chrono::microseconds(300));
}

// A file that can't be opened gives an empty string: a search for an expected text then fails, but
// a check that a text is absent passes, so such a check needs a positive one beside it.
std::string ReadAll(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Wires a live view to the two neighbours, which share one settings object, so a range set in
// reverb before Run is the range the job is given. The usual order is: set the range, Load a
// response, Run a command, read the files in folder.
class ReportJobs : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        // The view's screenshots pass through the remote-command folder of the tree.
        GetAppFolderTree().SetRootPath(dir.path().c_str());
        GetAppFolderTree().CreateFolders();
        reverb.m_dMinFrequency = 20.0;
        reverb.m_dMaxFrequency = 20000.0;
        reverb.m_dTimeWindow = 0.0;
        SetViewImpulseNeighbour(&plugIn);
        SetViewRoomNeighbour(&jobs);
        // The sleep hooks are static and outlive the test, so their old values are kept for
        // TearDown; otherwise later tests in the program would run with the short waits.
        savedSleep = CRoomReportJobs::s_pfnSleep;
        CRoomReportJobs::s_pfnSleep = &ShortSleep;
        savedRCSleep = CSndView::s_pfnRCSleep;
        CSndView::s_pfnRCSleep = &ShortSleep;
        // The answer is made from folder at the moment of the request: a test changes the target
        // by assigning it, and an empty string plays the user's cancel.
        SetFolderBrowseResponder([this](const FolderBrowseRequest&) {
            FolderBrowseAnswer a;
            a.ok = !folder.empty();
            a.path = folder.c_str();
            return a;
        });
        NewDocument(1);
        view = ViewOf(0);
    }
    // Whatever points into this object is taken back before the base class closes down and the
    // members are destroyed: the responder holds this, and the neighbours are members.
    void TearDown() override {
        SetFolderBrowseResponder(nullptr);
        CRoomReportJobs::s_pfnSleep = savedSleep;
        CSndView::s_pfnRCSleep = savedRCSleep;
        SetViewRoomNeighbour(nullptr);
        SetViewImpulseNeighbour(nullptr);
        live_view::Fixture::TearDown();
    }
    // Goes through a mono 32-bit float WAV, which keeps the samples exact. The return type is void
    // because the ASSERT macros need that.
    void Load(const std::vector<float>& x, double fs) {
        const std::string path = dir.path() + "/r.wav";
        Cwavwrite w;
        w.setFormatPCM();
        w.setMono();
        w.m_bits = 32;
        w.setFormatFloat32();
        w.m_inputRate = fs;
        ASSERT_EQ(w.open(path.c_str()), 1);
        // Blocks of at most 65536 samples: a response of 96000 goes out as 65536 and then 30464.
        for (size_t i = 0; i < x.size(); i += 65536)
            w.write(x.data() + i, static_cast<int>(std::min<size_t>(65536, x.size() - i)));
        w.close();
        ASSERT_EQ(view->LoadImpulseResponseWave(path.c_str(), 1, 0), static_cast<int>(x.size()));
    }
    // Runs the command and draws the view (the refresh ticks) until its job has ended.
    bool Run(UINT command) {
        view->SendMessage(WM_COMMAND, command);
        // The 20000 rounds sleep at least 200 microseconds each, so a job has no less than 4 s;
        // one that hangs makes Run return false instead of blocking the test program.
        for (int i = 0; i < 20000 && view->IsControlThreadRunning(); ++i) {
            Advance(10);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        Pump();
        return !view->IsControlThreadRunning();
    }

    TempDir dir{"roomjobs-"};
    std::string folder = dir.path() + "/report";
    CWizardReverb_settings reverb;
    CImpulseResponsePlugIn plugIn{&reverb};
    CRoomReportJobs jobs{&reverb};
    CSndView* view = nullptr;
    void (*savedSleep)(DWORD) = nullptr;
    void (*savedRCSleep)(DWORD) = nullptr;
};

} // namespace

// Kind 1 gives octaves, kind 3 third octaves. Both range limits are included, as 500 and 2000
// show, but half the sample rate is not: at 8000 Hz the 4000 band falls away and the list ends at
// 2000. At 48000 Hz the octaves still end at 8000, although 16000 would fit below 24000.
TEST(RoomReportBands, TheFixedTablesInsideTheRangeAndBelowHalfTheSampleRate) {
    double c[64];
    struct Case {
        int kind;
        double fs, fmin, fmax;
        std::vector<double> expected;
    } cases[] = {
        {1, 48000, 500, 2000, {500, 1000, 2000}},
        {3, 48000, 500, 2000, {500, 630, 800, 1000, 1250, 1600, 2000}},
        {1, 8000, 20, 20000, {63, 125, 250, 500, 1000, 2000}},
        {1, 48000, 20, 20000, {63, 125, 250, 500, 1000, 2000, 4000, 8000}},
    };
    for (const Case& k : cases) {
        const int n = CRoomReportJobs::BandCentres(k.kind, k.fs, k.fmin, k.fmax, c, 64);
        EXPECT_EQ(std::vector<double>(c, c + n), k.expected) << k.kind << " " << k.fs;
    }
    // Third octaves make ten bands per decade and 20 to 20000 Hz is three decades, hence 3 * 10 +
    // 1 = 31 with both ends counted.
    EXPECT_EQ(CRoomReportJobs::BandCentres(3, 48000, 20, 20000, c, 64), 31);
}

// A picture's name carries the band and its place in the list, counted from 1, so 1000 Hz is
// number 2 of three; a table's name carries the band alone.
TEST_F(ReportJobs, BandReportWritesOneSectionPictureAndTablePerOctave) {
    reverb.m_dMinFrequency = 500.0;
    reverb.m_dMaxFrequency = 2000.0;
    Load(DecayingTones(48000, 2.0, 1.0, {500, 1000, 2000}), 48000);
    ASSERT_TRUE(Run(33178));
    const std::string page = ReadAll(folder + "/report.htm");
    int sections = 0;
    for (size_t at = page.find("<h2>Band "); at != std::string::npos; at = page.find("<h2>Band ", at + 1))
        ++sections;
    EXPECT_EQ(sections, 3);
    for (const char* f : {"500", "1000", "2000"})
        EXPECT_NE(page.find(std::string("Band ") + f + "Hz"), std::string::npos) << f;
    // Only one decimal is fixed here: 1.00 and 1.04 would both match.
    EXPECT_NE(page.find("RT60=1.0"), std::string::npos);
    for (const char* file : {"500Hz_1.png", "1000Hz_2.png", "2000Hz_3.png", "Band_500Hz.csv",
                             "Band_1000Hz.csv", "Band_2000Hz.csv"})
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + file)) << file;
    EXPECT_FALSE(std::filesystem::exists(folder + "/Band_4000Hz.csv"));
    EXPECT_GT(std::filesystem::file_size(folder + "/Band_1000Hz.csv"), 100u);
}

TEST_F(ReportJobs, ThirdOctaveReportCoversSevenBands) {
    reverb.m_dMinFrequency = 500.0;
    reverb.m_dMaxFrequency = 2000.0;
    Load(DecayingTones(48000, 1.5, 1.0, {500, 1000, 2000}), 48000);
    ASSERT_TRUE(Run(32993));
    for (const char* f : {"500", "630", "800", "1000", "1250", "1600", "2000"})
        EXPECT_TRUE(std::filesystem::exists(folder + "/Band_" + f + "Hz.csv")) << f;
    EXPECT_TRUE(std::filesystem::exists(folder + "/630Hz_2.png"));
}

TEST_F(ReportJobs, CancellingTheFolderLeavesTheViewUnchanged) {
    Load(DecayingTones(48000, 1.5, 1.0, {1000}), 48000);
    folder.clear();
    const int mode = view->GetViewMode();
    for (UINT command : {32948u, 33178u, 32993u}) {
        view->SendMessage(WM_COMMAND, command);
        EXPECT_FALSE(view->IsControlThreadRunning()) << command;
        EXPECT_EQ(view->GetViewMode(), mode) << command;
        EXPECT_TRUE(view->m_strReportName.IsEmpty()) << command;
        EXPECT_TRUE(view->m_strReportFolder.IsEmpty()) << command;
    }
}

// Nothing is loaded, so each command has to stop at one message box and start no job. The list is
// emptied in each round, otherwise the second command would be counted with the first one's box.
TEST_F(ReportJobs, WithoutAResponseTheReportsSayNoResponse) {
    for (UINT command : {32948u, 33178u, 32993u, 32997u}) {
        boxes.clear();
        view->SendMessage(WM_COMMAND, command);
        EXPECT_EQ(boxes.size(), 1u) << command;
        EXPECT_FALSE(view->IsControlThreadRunning());
    }
}

TEST_F(ReportJobs, OctaveOverlaysAreNamedWithTheirBandsReverberationTime) {
    std::vector<float> x = DecayingTones(48000, 4.0, 2.0, {250});
    const std::vector<float> fast = DecayingTones(48000, 4.0, 0.5, {4000});
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += fast[i];
    Load(x, 48000);
    ASSERT_TRUE(Run(32997));
    std::vector<std::string> names;
    for (int k = 0; k < 8; ++k)
        names.push_back(view->m_pSettings->overlays[k].name.GetString());
    // Overlay k belongs to octave k of 63, 125, 250 and so on: 250 has index 2, 4000 index 6. Each
    // band shows its own tone's decay, 2.0 s and 0.5 s, although one response holds both. The
    // trailing blank is part of the name.
    EXPECT_EQ(names[2], "250Hz RT60=2.00s ");
    EXPECT_EQ(names[6], "4000Hz RT60=0.50s ");
    // rfind from position 0 tests how the name begins. Neither tone lies in the 63 Hz band, so its
    // figure is left open.
    EXPECT_EQ(names[0].rfind("63Hz RT60=", 0), 0u);
    EXPECT_EQ(view->m_nIRBandAnalysis, 1);
    EXPECT_EQ(view->m_nIRNarrowKind, 0);
}

namespace {

// Reads the number after "key" in the text; NaN when it is not there.
double ValueAfter(const std::string& text, const std::string& key) {
    const size_t at = text.find(key);
    // atof stops at the first character that can't belong to a number, so "C80=3.0dB" gives 3.0.
    // With NaN a following EXPECT_NEAR fails, since comparisons with NaN are false.
    return at == std::string::npos ? std::nan("") : std::atof(text.c_str() + at + key.size());
}

} // namespace

// The room manager's PDF report as the job calls it.
class PdfReport : public CRoomPdfReportNeighbour {
public:
    // Notes the folder, the chart and the lower frequency as one string, so that one comparison
    // covers them: an empty chart and 20.0 Hz give the folder followed by "||20". The lock is
    // there because the job calls from its own thread.
    int CreateReport_DIN3382(CString folder, const CWizardReverb_settings& settings, const CReverb_results&,
                             CString chartFile) override {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(std::string(folder.GetString()) + "|" + chartFile.GetString() + "|" +
                        std::to_string(static_cast<int>(settings.m_dMinFrequency)));
        return 0;
    }
    std::mutex mutex;
    std::vector<std::string> calls;
};

TEST_F(ReportJobs, ImpulseAnalysisReportHoldsItsPicturesFiguresTablesAndFiles) {
    Load(DecayingTones(48000, 3.0, 1.0, {125, 250, 500, 1000, 2000, 4000, 8000}), 48000);
    PdfReport pdf;
    SetRoomPdfReportNeighbour(&pdf);
    const bool ended = Run(32948);
    // pdf lives on this test's stack, so it is unregistered before the ASSERT can leave the
    // function.
    SetRoomPdfReportNeighbour(nullptr);
    ASSERT_TRUE(ended);
    // The PDF report of the first channel into the report's folder, with the standard chart.
    EXPECT_EQ(pdf.calls, std::vector<std::string>{folder + "||20"});
    const std::string page = ReadAll(folder + "/impulse analysis report.htm");
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find("Impulse analysis report"), std::string::npos);
    EXPECT_NE(page.find("RT60=1.00s"), std::string::npos);
    // The exponential decay's clarity is 3.05 dB; the tones' sum lies within a tenth of it.
    EXPECT_NEAR(ValueAfter(page, "C80="), ExponentialClarityDb(1.0, 0.08), 0.1);
    // For an ideal decay of 1.0 s the first 50 ms hold 1 - e^(-13.816 * 0.05) = 49.9 % of the
    // energy, which is inside the tolerance.
    EXPECT_NEAR(ValueAfter(page, "D50="), 49.7, 0.5);
    EXPECT_NE(page.find("STI"), std::string::npos);
    EXPECT_NE(page.find("room impulse response (.wav file)"), std::string::npos);
    for (const char* file :
         {"Impulse.png", "FreqResponse.png", "Schroeder.png", "reverb.png", "impulse.wav", "reverb_CH1.rt60",
          "RT60(EDT)_octave_3.csv", "RT60(T20)_octave_3.csv", "RT60(T30)_octave_3.csv",
          "RT60(EDT)_octave_1.csv", "RT60(T20)_octave_1.csv", "RT60(T30)_octave_1.csv"})
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + file)) << file;
    const std::string csv = ReadAll(folder + "/RT60(T20)_octave_1.csv");
    EXPECT_EQ(csv.rfind("frequency [Hz];RT60(T20) [s]\n", 0), 0u) << csv;
    EXPECT_NE(csv.find("\n1000.0;1.00\n"), std::string::npos) << csv;
    CReverb_results saved;
    saved.Load((folder + "/reverb_CH1.rt60").c_str(), "");
    EXPECT_NEAR(saved.T20, 1.0, 0.01);
    EXPECT_GT(saved.STI, 0.0);
}

// The figures of the seven-tone decay of T = 1.0 s after 10 ms of silence as the page prints them:
// clarity and definition counted from the onset, and the speech transmission index.
TEST_F(ReportJobs, ImpulseAnalysisReportPrintsTheFiguresOfTheSevenToneDecay) {
    // Tone i of the octaves 125 ... 8000 Hz with phase i under e^(-6.9078 t / T), after 10 ms of zeros.
    const double fs = 48000.0, T = 1.0;
    std::vector<float> x(static_cast<size_t>((4.0 * T + 0.01) * fs), 0.0f);
    const int zeros = static_cast<int>(0.01 * fs);
    for (size_t n = static_cast<size_t>(zeros); n < x.size(); ++n) {
        const double t = (static_cast<double>(n) - zeros) / fs;
        double sum = 0.0;
        int i = 0;
        for (double f : {125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0})
            sum += std::sin(2.0 * M_PI * f * t + i++);
        // 6.9078 is ln(1000): at t = T the amplitude is down to a thousandth, which is 60 dB.
        x[n] = static_cast<float>(sum * std::exp(-6.9078 * t / T));
    }
    Load(x, fs);
    ASSERT_TRUE(Run(32948));
    const std::string page = ReadAll(folder + "/impulse analysis report.htm");
    // The file holds the clarity as an energy ratio, which needs 10 * log10 before it is compared
    // with decibels; the page prints decibels already.
    CReverb_results saved;
    saved.Load((folder + "/reverb_CH1.rt60").c_str(), "");
    // The clarity from the onset after the silence: the exponential decay's 3.05 dB. The evaluation
    // takes it after the range's band filter, whose 20 Hz high-pass delays the lowest tones a little:
    // 3.04 dB, so the page reads "C80=3.0dB" (the unfiltered decay gives 3.054 dB).
    EXPECT_NEAR(10.0 * std::log10(saved.C80), ExponentialClarityDb(1.0, 0.08), 0.05);
    EXPECT_NEAR(ValueAfter(page, "C80="), ExponentialClarityDb(1.0, 0.08), 0.1);
    // One decimal is enough to tell the two apart: 3.04 prints as 3.0, while 3.054 would print as
    // 3.1.
    EXPECT_NE(page.find("C80=3.0dB"), std::string::npos);
    EXPECT_NEAR(ValueAfter(page, "D50="), 49.7, 0.3);
    CString sti;
    sti.Format("%.2f", saved.STI);
    EXPECT_STREQ(sti, "0.59");
    EXPECT_NE(page.find(std::string(sti)), std::string::npos);
}

// With the decimal-comma option the page's band tables carry commas: the 1.00 s bands read "1,00".
TEST_F(ReportJobs, ImpulseAnalysisReportTablesTakeTheDecimalComma) {
    Load(DecayingTones(48000, 3.0, 1.0, {125, 250, 500, 1000, 2000, 4000, 8000}), 48000);
    g_bDecimalComma = 1;
    const bool ran = Run(32948);
    // The option is a global, so it is set back before the ASSERT can leave the test with the
    // commas still on.
    g_bDecimalComma = 0;
    ASSERT_TRUE(ran);
    const std::string page = ReadAll(folder + "/impulse analysis report.htm");
    EXPECT_NE(page.find("1,00"), std::string::npos);
    EXPECT_EQ(page.find(">1.00<"), std::string::npos);
}

// Calls the writer directly, without a view. Of the three octaves the range 500 to 1000 keeps both
// limits and drops 250. No third octaves are filled in, and their file is still written with its
// heading line.
TEST(OctaveCsvFiles, BandLinesInsideTheRangeWithTheDecimalComma) {
    TempDir dir("octcsv-");
    CReverb_results r;
    r.Clear();
    r.octaveBands = 3;
    const float c[] = {250.0f, 500.0f, 1000.0f}, t[] = {1.25f, 1.5f, 0.75f};
    for (int i = 0; i < 3; ++i) {
        r.octFcenter[i] = c[i];
        r.octT20[i] = t[i];
    }
    WriteOctaveCsvFiles(dir.path().c_str(), r, 500.0, 1000.0);
    EXPECT_EQ(ReadAll(dir.path() + "/RT60(T20)_octave_1.csv"),
              "frequency [Hz];RT60(T20) [s]\n500.0;1.50\n1000.0;0.75\n");
    EXPECT_EQ(ReadAll(dir.path() + "/RT60(T30)_octave_3.csv"), "frequency [Hz];RT60(T30) [s]\n");
    // With the decimal comma only the band lines change.
    g_bDecimalComma = 1;
    WriteOctaveCsvFiles(dir.path().c_str(), r, 500.0, 1000.0);
    g_bDecimalComma = 0;
    EXPECT_EQ(ReadAll(dir.path() + "/RT60(T20)_octave_1.csv"),
              "frequency [Hz];RT60(T20) [s]\n500,0;1,50\n1000,0;0,75\n");
}
