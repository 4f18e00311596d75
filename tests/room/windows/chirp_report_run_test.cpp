// The chirp reverberation run on the view's assistant thread, started by the view's chirp commands: its
// report folder and files, the evaluation of the measured response in them, the quiet starts, the
// modes without reports, a stop during the run, and the open-loop chirp's settings.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/device_asio_input.h"
#include "audio/wavread.h"
#include "audio/wavwrite.h"
#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "common/shell_functions.h"
#include "dsp/iir_filter_settings.h"
#include "dsp/spectral_transfer.h"
#include "engine/engine_generator_matrix_link.h"
#include "generator/generator_matrix.h"
#include "noise_reports/records/level_result.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/headless_ui.h"
#include "platform/graphics/image_file.h"
#include "platform/system/debug_output.h"
#include "platform/system/process.h"
#include "plot/plot_engine.h"
#include "remote/lan_slave_wait.h"
#include "remote/pipe_commands.h"
#include "remote/remote_instance_table.h"
#include "room/reverb_properties_dlg.h"
#include "room/reverb_results.h"
#include "room/room_pdf_report_neighbour.h"
#include "room/room_size_dlg.h"
#include "room/sti_result.h"
#include "room/windows/assistant_meter.h"
#include "room/windows/assistant_run.h"
#include "room/windows/background_level_link.h"
#include "room/windows/chirp_commands.h"
#include "room/windows/chirp_frequency_response.h"
#include "room/windows/chirp_level_save_link.h"
#include "room/windows/chirp_measurement.h"
#include "room/windows/impulse_response_plugin.h"
#include "room/windows/reverb_report.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_reverb_settings.h"
#include "room_projects/din18041_reverb_chart.h"
#include "room_projects/report_pdf_link.h"
#include "room_projects/reverb_band_tables.h"
#include "room_projects/runs/chirp_level_save.h"
#include "tests/remote/lan_test_support.h"
#include "tests/room/room_signals.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_room_device.h"
#include "tests/view/live_view_fixture.h"
#include "texts/lang_string.h"
#include "view/view_logger_neighbour.h"

namespace {

constexpr double kFs = 48000.0;

// A file that cannot be opened gives an empty string, so the checks that look for text in it fail
// and nothing is thrown.
std::string ReadAll(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The time asked for is dropped and each wait lasts about 100 microseconds. The run's loops still
// make all their turns, so their number and order stay as they are in use.
void ShortSleep(DWORD) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
}

// The room the chirp measures: an exponential decay of the response, taken as the view's take-over
// would, through a float wave of the response. An empty response stands for a silent path.
class RoomResponse : public CChirpMeasurement {
public:
    // Notes the input filter and the plot's cursor flag as they are at this moment, since the run
    // sets both back afterwards. The response then goes to the view through a wave file, the same
    // loading path as a recorded impulse response. With an empty response the view receives
    // nothing, though the call is still counted.
    void TakeResponse(CSndView& view) override {
        ++takes;
        if (CSoundIn* engine = GetSoundIn()) {
            CIIRfilterSettings f;
            engine->m_FreeFilter[0][0].getParams(f);
            filterAtTake = f;
        }
        cursorAtTake = view.m_pPlot ? view.m_pPlot->m_readout.m_cursorOn : -1;
        if (response.empty())
            return;
        Cwavwrite w;
        w.setFormatPCM();
        w.setMono();
        // Float samples keep the late part of the decay, which 16-bit steps would round away; the
        // evaluation of T30 depends on it.
        w.m_bits = 32;
        w.setFormatFloat32();
        w.m_inputRate = fs;
        if (w.open(file.c_str()) != 1)
            return;
        w.write(response.data(), static_cast<int>(response.size()));
        w.close();
        view.LoadImpulseResponseWave(file.c_str(), 1, 0);
    }
    bool ChirpBufferEmpty(CSndView&) override { return false; }
    double NoiseLevelLAeq(CSndView&) override {
        std::lock_guard<std::mutex> lock(mutex);
        // Each call takes the next level and the last one repeats: with {-60, -20} the first
        // reading is -60 and each further one -20. Without a list the level is -60.
        const size_t i = levelReads++;
        return levels.empty() ? -60.0 : levels[std::min(i, levels.size() - 1)];
    }
    // The input's response as the room report reads it: the long response, up to the count asked for.
    void CopyChirpResponse(CSndView&, std::vector<float>& out, int count) override {
        std::lock_guard<std::mutex> lock(mutex);
        // The sequence length set in the engine is noted with the count asked for, so that a test
        // can tell the first chirp from the second.
        copies.push_back({count, GetSoundIn() ? GetSoundIn()->mls_size : -1});
        const std::vector<float>& from = longResponse.empty() ? response : longResponse;
        // Limited to the samples there are; a longer request gets a shorter vector, so a test that
        // needs the full count must supply a long enough response.
        out.assign(from.begin(), from.begin() + std::min<size_t>(from.size(), static_cast<size_t>(count)));
    }
    struct Copy {
        int count, mlsSize;
    };
    // Returns a copy made under the lock, so the caller can go through it while the run adds
    // further entries.
    std::vector<Copy> Copies() {
        std::lock_guard<std::mutex> lock(mutex);
        return copies;
    }
    std::mutex mutex;
    std::vector<double> levels; // the levels read in turn; the last one stays
    size_t levelReads = 0;
    std::vector<Copy> copies;
    std::vector<float> longResponse;
    std::vector<float> response;
    CIIRfilterSettings filterAtTake;
    int cursorAtTake = -1;
    double fs = kFs;
    std::string file;
    std::atomic<int> takes{0};
};

// Plays the application towards the view. With automatic at 1 the chirp commands start quietly,
// without dialogs or questions. Starts of slaves are counted and each selected range is recorded,
// so a test can also see that a call did not happen.
class RemoteApp : public live_view::TestApp {
public:
    int GetAutomaticRun() const override { return automatic; }
    int StartSlavesAndWait() override {
        ++slaveStarts;
        return slavesReady;
    }
    int GetStoredRange(bool slave) const override { return slave ? slaveRange : masterRange; }
    int SetSPL_range(int index) override {
        ranges.push_back(index);
        return 1;
    }
    int automatic = 1;
    int slaveStarts = 0;
    int slavesReady = 1;
    int masterRange = -1, slaveRange = -1;
    std::vector<int> ranges;
};

struct TitledWnd : CWnd {
    // The run finds the generator program by its window title and minimises it; this window gives
    // it something to find, and IsIconic shows that it did.
    explicit TitledWnd(const char* title) {
        CreateEx(0, nullptr, title, WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr);
    }
    ~TitledWnd() override { DestroyWindow(); }
};

// The room manager's PDF report as the run calls it (on its own thread).
class PdfReports : public CRoomPdfReportNeighbour {
public:
    struct Call {
        std::string folder, chart;
        double t20 = 0.0, fmin = 0.0;
    };
    int CreateReport_DIN3382(CString folder, const CWizardReverb_settings& settings,
                             const CReverb_results& result, CString chartFile) override {
        // The report is called on the run's thread while the test reads the list through Calls, so
        // both take the lock.
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back({folder.GetString(), chartFile.GetString(), result.T20, settings.m_dMinFrequency});
        return 0;
    }
    // With a script set, the report is a program of that shell script started in the folder.
    HANDLE StartReport_DIN3382(CString folder, const CWizardReverb_settings& settings,
                               const CReverb_results& result, CString chartFile) override {
        // Recorded through the other method, so a report counts once whichever of the two the run
        // uses. A null handle means that there is no process to wait for.
        CreateReport_DIN3382(folder, settings, result, chartFile);
        if (script.empty())
            return nullptr;
        QvxProcessStart start;
        start.argv = {"/bin/sh", "-c", script};
        // The script starts in the report folder, so a relative file name in it ends up beside the
        // other report files.
        start.workingFolder = folder.str();
        start.hidden = true;
        return QvxStartProcess(start);
    }
    std::vector<Call> Calls() {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
    std::mutex mutex;
    std::vector<Call> calls;
    std::string script;
};

class ChirpRun : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        // The base fixture comes first because it installs its own application neighbour, which
        // SetViewAppNeighbour replaces further down.
        SetRoomPdfReportNeighbour(&pdf);
        GetAppFolderTree().SetRootPath(root.path().c_str());
        GetAppFolderTree().CreateFolders();
        // These settings are global. They start from the defaults here and are put back in
        // TearDown, so that no test inherits a window or a block size from another.
        GetRoomReverbSettings() = CWizardReverb_settings();
        SetViewImpulseNeighbour(&plugIn);
        SetViewAppNeighbour(&remote);
        room.file = root.path() + "/room.wav";
        // One and a half seconds of noise that decays by 60 dB in 0.25 s; the seed fixes the
        // noise, so the evaluated times are the same in each run.
        room.response = ExponentialDecay(kFs, 1.5, 0.25, true, 3);
        SetChirpMeasurement(&room);
        savedSleep = CAssistantRun::s_pfnSleep;
        CAssistantRun::s_pfnSleep = &ShortSleep;
        savedRCSleep = CSndView::s_pfnRCSleep;
        CSndView::s_pfnRCSleep = &ShortSleep;
        // The low four bits of the style hold the kind of buttons. Questions with yes and no get
        // the test's answer, other boxes their default. The texts are collected under a lock
        // because boxes also come from the run's thread.
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            std::lock_guard<std::mutex> lock(boxMutex);
            boxes.push_back(r.text.GetString());
            return (r.style & 0xF) == MB_YESNO ? answer : DefaultMessageBoxAnswer(r.style);
        });
        NewDocument(1);
        engine.m_nSampleRate = 48000;
        view = ViewOf(0);
        view->m_pSettings->sampleRate = kFs;
    }
    void TearDown() override {
        // The global pointers lead to members of this fixture and are cleared before those are
        // destroyed; the two sleep functions go back to the saved ones.
        SetRoomPdfReportNeighbour(nullptr);
        SetChirpMeasurement(nullptr);
        SetViewImpulseNeighbour(nullptr);
        CAssistantRun::s_pfnSleep = savedSleep;
        CSndView::s_pfnRCSleep = savedRCSleep;
        live_view::Fixture::TearDown(); // the fixture's own app neighbour is put back and removed there
        GetRoomReverbSettings() = CWizardReverb_settings();
    }
    bool WaitForEnd() {
        // The shared state is polled for 2, the end of the run. Pumping in between serves the
        // messages the run needs from the window thread, and once more afterwards lets the view
        // take notice of the end. A run that hangs makes this return false after 120000 turns.
        std::shared_ptr<std::atomic<int>> state = view->m_pAssistantState;
        for (int i = 0; i < 120000 && state->load() != 2; ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Pump();
        return state->load() == 2 && !view->IsAssistantRunning();
    }
    bool Run(UINT command) {
        view->SendMessage(WM_COMMAND, command);
        return WaitForEnd();
    }
    // The folder a remote start uses. Commands that make a run folder of their own leave its name
    // in m_strReportFolder.
    std::string Folder() const { return root.path() + "/autoreport_Test"; }
    std::string Report(const std::string& file) const { return ReadAll(Folder() + "/" + file); }
    bool Exists(const std::string& file) const { return std::filesystem::exists(Folder() + "/" + file); }
    // Pixels of the picture in the colour of the view's overlay slot.
    int OverlayPixels(const std::string& file, int slot) const {
        // A picture that cannot be loaded gives -1, so it fails both the test for many pixels and
        // the test for none.
        CImageFile picture;
        if (!picture.Load((Folder() + "/" + file).c_str()))
            return -1;
        const COLORREF colour = view->m_pPlot->m_colors.GetColor(PLOT_COLOR_OVERLAY + slot);
        int n = 0;
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x)
                n += picture.GetPixelColor(x, y) == colour;
        return n;
    }
    bool BoxWith(const std::string& part) {
        std::lock_guard<std::mutex> lock(boxMutex);
        for (const std::string& b : boxes)
            if (Has(b, part))
                return true;
        return false;
    }

    // A whole run in a room of that reverberation time with a white-noise floor 100 dB below full
    // scale: the program's own generator plays the chirp into a test device standing in the room, the
    // engine captures it and computes the response, and the view's plug-in takes what the engine measured.
    bool RunInRoom(UINT command, double t60) {
        // Without the test's own measurement the program's standard one is used. Clock and sleeps
        // are real again because the device plays and records in real time.
        SetChirpMeasurement(nullptr);
        UseRealMessageClock();
        CAssistantRun::s_pfnSleep = savedSleep;
        CSndView::s_pfnRCSleep = savedRCSleep;
        QvxTestAudioRoom hall;
        // The response is scaled to unit energy, so the room changes the shape of the sound and
        // not its overall power.
        hall.response = UnitEnergy(ExactEnergyDecay(kFs, t60));
        hall.noiseFloorDb = -100.0;
        TestRoomDevice device("Room of the chirp", hall);
        SetASIOInputTestDevice("Room of the chirp", 2, 2);
        CGeneratorMatrix matrix;
        CEngineGeneratorMatrixLink link(matrix);
        engine.InstallGeneratorMatrix(&link);
        engine.m_nCaptureMode = CAPTURE_ASIO_DLL;
        const bool loaded = engine.LoadASIOInput() == 1;
        // The run is skipped when the device did not load, but the clean-up below is reached on
        // each path. The link and the matrix are local, so the engine must be stopped and detached
        // from them before this returns.
        const bool ended = loaded && Run(command);
        engine.Stop();
        engine.Close();
        engine.InstallGeneratorMatrix(nullptr);
        SetASIOInputTestDevice("");
        EXPECT_TRUE(loaded);
        return ended;
    }

    TempDir root{"chirp-root-"};
    PdfReports pdf;
    // Works on the global settings, the same object the tests change, so a time window set by a
    // test reaches the evaluation.
    CImpulseResponsePlugIn plugIn{&GetRoomReverbSettings()};
    RemoteApp remote;
    RoomResponse room;
    TitledWnd generator{"Tonvale"};
    CSndView* view = nullptr;
    std::mutex boxMutex;
    std::vector<std::string> boxes;
    int answer = IDNO;
    void (*savedSleep)(DWORD) = nullptr;
    void (*savedRCSleep)(DWORD) = nullptr;
};

} // namespace

TEST_F(ChirpRun, RemoteStartWritesTheReportsOfTheMeasuredRoomIntoTheAutoReportFolder) {
    ASSERT_TRUE(Run(32945));
    EXPECT_TRUE(generator.IsIconic()); // the generator program's window is minimised
    for (const char* file : {"Room_Report.log", "Room_Reportdetails.htm", "Room_Report.htm", "impulse.wav",
                             "ChirpImpulse.png", "Schroeder.png", "FreqResponse.png", "reverb.png",
                             "reverb_CH1.rt60", "STI.data", "report.zip", "settings.cal"})
        EXPECT_TRUE(Exists(file)) << file;
    // These files belong to the noise and tone checks, which the default settings skip.
    for (const char* file : {"noise.wav", "silence.png", "SineFFTShort.png", "SineFFT.png", "ChirpFFT.png"})
        EXPECT_FALSE(Exists(file)) << file;

    CReverb_results r;
    r.Load((Folder() + "/reverb_CH1.rt60").c_str(), "");
    // Times within 3 percent, the early decay within 5: it is taken from the first 10 dB alone,
    // where the noise in the response weighs more.
    EXPECT_NEAR(r.T20, 0.25, 0.25 * 0.03);
    EXPECT_NEAR(r.T30, 0.25, 0.25 * 0.03);
    EXPECT_NEAR(r.EDT, 0.25, 0.25 * 0.05);
    EXPECT_NEAR(r.STI, 0.86, 0.02);
    CSTIResult sti;
    sti.Load((Folder() + "/STI.data").c_str(), "STI");
    EXPECT_NEAR(sti.STI, 0.86, 0.02);

    const std::string details = Report("Room_Reportdetails.htm");
    const std::string log = Report("Room_Report.log");
    const std::string summary = Report("Room_Report.htm");
    EXPECT_TRUE(Has(details, "Sample Rate 48000.00Hz"));
    EXPECT_TRUE(Has(log, "Sample Rate 48000.00Hz\n"));
    EXPECT_TRUE(Has(log, "Chirp sequence length 65536 points\n"));
    EXPECT_TRUE(Has(summary, "Room_Reportdetails.htm"));
    EXPECT_TRUE(Has(summary, "reverb.png"));
    // C80 and D50 of a decay of T = 0.25 s: 19.1 dB and 93.7 %.
    const auto number = [&](const std::string& key) {
        // A missing key gives -1e9, which no tolerance accepts, so an absent figure fails like a
        // wrong one.
        const size_t at = summary.find(key);
        return at == std::string::npos ? -1e9 : std::atof(summary.c_str() + at + key.size());
    };
    // 13.8155 is the natural logarithm of a million, the energy ratio of 60 dB. The exponent is
    // 0.08 x 13.8155 / 0.25 = 4.42, e to that power is 83.2, and 10 log10(82.2) = 19.1 dB. In the
    // same way D50 is 1 - exp(-2.76) = 93.7 percent.
    EXPECT_NEAR(number("C80="), 10.0 * std::log10(std::exp(0.08 * 13.8155 / 0.25) - 1.0), 0.5);
    EXPECT_NEAR(number("D50="), 93.7, 1.0);
    EXPECT_FALSE(BoxWith("Assistant"));         // a quiet start shows no box
    EXPECT_TRUE(Has(summary, "RT60(T20) [s]")); // the band tables
    EXPECT_FALSE(Has(summary, ".pdf"));         // no link to it without the room projects' blocks
    // The PDF report of the measured result, once, in the run's folder with the standard chart.
    const std::vector<PdfReports::Call> calls = pdf.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].folder, Folder());
    EXPECT_EQ(calls[0].chart, "");
    EXPECT_NEAR(calls[0].t20, r.T20, 1e-9); // the file keeps twelve places
    EXPECT_DOUBLE_EQ(calls[0].fmin, GetRoomReverbSettings().m_dMinFrequency);

    // The archive holds every other file of the folder, not itself.
    const std::string list = root.path() + "/zip.txt";
    // The unzip program lists the bare names in the archive; a missing program or a broken archive
    // gives a status other than 0.
    ASSERT_EQ(std::system(("unzip -Z1 '" + Folder() + "/report.zip' > '" + list + "'").c_str()), 0);
    const std::string zipped = ReadAll(list);
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        const std::string name = entry.path().filename().string();
        // One comparison covers both directions: each file must be listed, and the archive's own
        // name must not be.
        EXPECT_EQ(Has(zipped, name), name != "report.zip") << name;
    }
}

TEST_F(ChirpRun, TheArchiveWaitsForTheReportProgram) {
    // The file appears a second after the program was started. An archive packed without waiting
    // for the process would be finished long before and would lack it.
    pdf.script = "sleep 1; echo pdf > Report_DIN3382.pdf";
    ASSERT_TRUE(Run(32945));
    const std::string list = root.path() + "/zip.txt";
    ASSERT_EQ(std::system(("unzip -Z1 '" + Folder() + "/report.zip' > '" + list + "'").c_str()), 0);
    EXPECT_TRUE(Has(ReadAll(list), "Report_DIN3382.pdf"));
}

// With the room projects' report blocks installed the run's report gets the band CSV files, the plain
// band table and the PDF link.
TEST_F(ChirpRun, InstalledReportBlocksAddTheBandFilesAndThePdfLink) {
    // Static, since the report keeps a pointer to the table while the run's thread uses it. The
    // entries are matched to the table's fields by position.
    static const CReverbReportBlocks blocks = {&WriteReverbBandTables, &WriteReverbBandTablesOfResults,
                                               &DrawRT60PlotDIN18041Paused, &WriteReportPdfLink,
                                               &WriteRT60BandCsvFiles};
    // The destructor removes the blocks on each way out, also when an ASSERT leaves the test
    // early, so later tests see the plain report.
    struct Installed {
        Installed() { SetReverbReportBlocks(&blocks); }
        ~Installed() { SetReverbReportBlocks(nullptr); }
    } installed;
    GetRoomReverbSettings().m_din18041.m_show = 1;
    ASSERT_TRUE(Run(32945));
    // Type 1 stands for octaves and type 3 for thirds of an octave, so the three decay times give
    // six files.
    for (const char* q : {"RT60(EDT)", "RT60(T20)", "RT60(T30)"})
        for (int type : {1, 3})
            EXPECT_TRUE(Exists(std::string(q) + "_octave_" + std::to_string(type) + ".csv")) << q << type;
    const std::string t20 = Report("RT60(T20)_octave_3.csv");
    // The line break in front ties the match to the first column; the text found is eight
    // characters long, which is the 8 added to reach the value.
    const size_t at = t20.find("\n1000.0;");
    ASSERT_NE(at, std::string::npos) << t20;
    // The band's value is the evaluation's, as the run stored it.
    CReverb_results r;
    r.Load((Folder() + "/reverb_CH1.rt60").c_str(), "");
    char value[32];
    // The stored result is printed with the two places of the CSV file and compared as text, line
    // break included, so further digits or columns would be noticed.
    std::snprintf(value, sizeof value, "%.2f\n", r.GetT20AtFrequency(1000.0));
    EXPECT_EQ(t20.substr(at + 8, std::strlen(value)), value) << t20;
    // A single third-octave band of noise scatters much more than the broadband time, hence the
    // tolerance of a quarter.
    EXPECT_NEAR(std::atof(value), 0.25, 0.25 * 0.25);
    EXPECT_TRUE(Has(Report("Room_Reportdetails.htm"), "<TD> RT60(EDT) </TD>"));
    EXPECT_TRUE(
        Has(Report("Room_Report.htm"), "<BR>\n<a href=\"Report_DIN3382.pdf\">Results as PDF file</a>"));
    EXPECT_TRUE(Has(Report("Room_Reportdetails.htm"), "<h2>DIN18041:2016</h2>"));
    // The two limit lines in the chart, in the colours of the overlays they were sent as; a chart without
    // the limits has none of these colours.
    const int limitPixels[2] = {OverlayPixels("reverb.png", 0), OverlayPixels("reverb.png", 1)};
    // The second run writes its chart over the first one in the same folder, so the pixels of the
    // first had to be counted before this point.
    GetRoomReverbSettings().m_din18041.m_show = 0;
    ASSERT_TRUE(Run(32945));
    for (int slot : {0, 1}) {
        EXPECT_GT(limitPixels[slot], 200) << slot;
        EXPECT_EQ(OverlayPixels("reverb.png", slot), 0) << slot;
    }
}

TEST_F(ChirpRun, AWindowBeyondTheDecayGivesTheHintsAndALongDecayTheWarning) {
    // A decay of 1 s with a window of 1000 ms. The default sequence of 65536 samples lasts just
    // 1.37 s at 48 kHz, which brings the second warning.
    room.response = ExponentialDecay(kFs, 2.0, 1.0, true, 5);
    GetRoomReverbSettings().m_dTimeWindow = 1000.0;
    ASSERT_TRUE(Run(32945));
    const std::string details = Report("Room_Reportdetails.htm");
    EXPECT_TRUE(Has(details, "Hinweise:"));
    EXPECT_TRUE(Has(details, "Das aktuelle Zeitfenster beträgt 1000ms."));
    const size_t at = details.find("also ca. ");
    ASSERT_NE(at, std::string::npos);
    // The figure follows the nine characters of the text searched for: about 750 ms is suggested
    // for this room of 1 s.
    EXPECT_NEAR(std::atof(details.c_str() + at + 9), 750.0, 30.0);
    // 1 s is above what the default sequence measures: the warning in both reports.
    EXPECT_TRUE(Has(details, "Wichtiger Hinweis!!:"));
    EXPECT_TRUE(Has(Report("Room_Report.htm"), "Wichtiger Hinweis!!:"));
}

// The sine step's readings: a tone found elsewhere than at 1 kHz.
class ToneMeter : public CAssistantMeter {
public:
    // The frequency is 1100 Hz away from the tone played, while distortion and level are good, so
    // the failure can be traced to the frequency.
    double GetToneFrequency(CSndView&) override { return 2100.0; }
    double GetThdNRatio(CSndView&) override { return 0.001; }
    double GetRmsLevel(CSndView&) override { return -20.0; }
};

TEST_F(ChirpRun, AFailedCheckOfAQuietRunEndsInTheFailedSummaryWithoutAsking) {
    ToneMeter meter;
    SetAssistantMeter(&meter);
    // The checks are off by default; the meter's readings matter once they are switched on here.
    GetRoomReverbSettings().m_bSkipLevelling = 0;
    ASSERT_TRUE(Run(32945));
    SetAssistantMeter(nullptr);
    const std::string summary = Report("Room_Report.htm");
    EXPECT_TRUE(Has(summary, GetLangString(1000076).GetString()));
    EXPECT_TRUE(Has(summary, "Room_Reportdetails.htm"));
    EXPECT_FALSE(Has(summary, "RT60(EDT)="));
    EXPECT_TRUE(Has(Report("Room_Report.log"), "Peak found at  2100.00Hz"));
    EXPECT_TRUE(Exists("silence.png"));
    EXPECT_TRUE(Exists("SineFFTShort.png"));
    EXPECT_FALSE(BoxWith("Möchten Sie die Messung trotzdem starten?"));
    // The run ended before the chirp, so no response was taken over, yet the pictures of the steps
    // already made are kept.
    EXPECT_EQ(room.takes.load(), 0);
    EXPECT_TRUE(pdf.Calls().empty()); // a failed measurement gets no PDF report
}

// The debug hook is a plain function pointer and cannot carry a test object, hence the list at
// file level with a lock of its own.
static std::mutex g_traceMutex;
static std::vector<std::string> g_traces;

static void KeepTrace(const char* line) {
    std::lock_guard<std::mutex> lock(g_traceMutex);
    g_traces.emplace_back(line);
}

TEST_F(ChirpRun, ModesWithoutReportsWriteTheResultFilesOnly) {
    for (UINT command : {33286u, 33287u}) { // master and slave: quiet, a run folder of their own
        SCOPED_TRACE(command);
        // Emptied for each command, as the lines of the previous run would otherwise count for
        // this one.
        g_traces.clear();
        SetDebugOutputHook(&KeepTrace);
        const bool ended = Run(command);
        // The hook is taken off before the list is read, so the loop below can go through it
        // without the lock.
        SetDebugOutputHook(nullptr);
        ASSERT_TRUE(ended);
        // Mode 4 (the slave's) traces its steps and the saved wave's level; mode 3 stays silent.
        int steps = 0, levels = 0;
        for (const std::string& line : g_traces) {
            // rfind with position 0 compares the start of the line alone. The comparison adds 1 or
            // 0 to the count.
            steps += line.rfind("ThreadProc_Reverb_Report_Chirp ", 0) == 0;
            double rms = 0.0, db = 0.0;
            // The line has to start with the text, end with a line break and hold two numbers, the
            // second a level below full scale.
            levels += line.rfind("Wave RMS ", 0) == 0 && line.back() == '\n' &&
                      std::sscanf(line.c_str(), "Wave RMS %lf %lf dBFS", &rms, &db) == 2 && db < 0.0;
        }
        EXPECT_EQ(steps > 0, command == 33287u);
        EXPECT_EQ(levels, command == 33287u ? 1 : 0);
        // Read after each run because each command creates a new folder.
        const std::string folder = view->m_strReportFolder.GetString();
        EXPECT_NE(folder, Folder());
        const bool slave = command == 33287;
        EXPECT_NE(folder.find(slave ? "/RT60_SL" : "/RT60_MA"), std::string::npos);
        for (const char* file :
             {"Room_Report.log", "impulse.wav", "reverb_CH1.rt60", "STI.data", "report.zip"})
            EXPECT_TRUE(std::filesystem::exists(folder + "/" + file)) << file;
        for (const char* file : {"Room_Report.htm", "Room_Reportdetails.htm", "reverb.png", "Schroeder.png"})
            EXPECT_FALSE(std::filesystem::exists(folder + "/" + file)) << file;
        EXPECT_EQ(std::filesystem::exists(folder + "/Room_Report.log_STI"), slave);
        EXPECT_TRUE(pdf.Calls().empty()); // no reports, no PDF report
        // The chirp completion after the view was set back: the frequency-response page of the response.
        for (int i = 0; i < 2000 && GetRoomReverbSettings().m_method.m_nRunState != 100; ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Run state 100 is reached by the completion that follows the end of the thread, so the
        // run being over does not yet mean that the page exists. The loop above pumps until then,
        // and this line tells a timeout from a wrong page.
        EXPECT_EQ(GetRoomReverbSettings().m_method.m_nRunState, 100);
        const std::string page = ReadAll(folder + "/ChirpMeasurement.htm");
        EXPECT_TRUE(Has(page, "Frequenzbereich von 42.0Hz bis 12000.0Hz"));
        EXPECT_TRUE(Has(page, "Sample Rate 48000.0Hz"));
        Cwavread saved;
        saved.open((folder + "/impulse.wav").c_str());
        ASSERT_TRUE(saved.isOpen());
        // The expected text is built from the frames of the saved wave, so page and file must
        // agree whatever length the take-over kept.
        char size[80];
        std::snprintf(size, sizeof size, "Impulse Response size %i samples(%.1fs)",
                      static_cast<int>(saved.m_info.m_frames), saved.m_info.m_frames / kFs);
        EXPECT_TRUE(Has(page, size)) << size << page;
        // The first four bytes of a PNG file, enough to tell a picture from an empty or missing
        // one.
        EXPECT_EQ(ReadAll(folder + "/ChirpFreqResponse.png").substr(0, 4), "\x89PNG");
    }
}

void MillisecondSleep(DWORD) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(ChirpRun, StopDuringTheChirpWaitEndsTheRunAtItsNextWait) {
    // Ten times the usual short sleep; otherwise the chirp could be over between two looks of the
    // test.
    CAssistantRun::s_pfnSleep = &MillisecondSleep; // the chirp's wait lasts long enough to be caught
    std::shared_ptr<std::atomic<int>> state = view->m_pAssistantState;
    view->SendMessage(WM_COMMAND, 32945);
    ASSERT_TRUE(view->IsAssistantRunning());
    // The run sets the chirp under the FFT size lock.
    auto chirp = [&] {
        // Reading under the same lock the run uses to set the chirp gives the test a consistent
        // value from the other thread.
        EnterCriticalSection(&engine.m_csFFTSize);
        const int on = engine.m_bChirp;
        LeaveCriticalSection(&engine.m_csFFTSize);
        return on;
    };
    for (int i = 0; i < 20000 && chirp() == 0; ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(chirp(), 1);
    // The stop is stored once the chirp is known to play, so the run has to notice it while it
    // waits for the response.
    state->store(1);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(room.takes.load(), 0);
    EXPECT_TRUE(Exists("Room_Report.log"));
    // The end step also runs after a stop: the log stays and the folder is packed, but there is no
    // evaluation.
    EXPECT_TRUE(Exists("report.zip")); // the end step ran
    EXPECT_FALSE(Exists("reverb_CH1.rt60"));
}

TEST_F(ChirpRun, AChirpCommandDuringARunStartsNoSecondRun) {
    remote.automatic = 1;
    view->SendMessage(WM_COMMAND, 32945);
    // The handle identifies the run. If the second command had started another one, the handle
    // would differ afterwards.
    HANDLE running = view->m_hAssistantThread.load();
    ASSERT_NE(running, nullptr);
    view->SendMessage(WM_COMMAND, 32945); // quiet: no question either
    EXPECT_EQ(view->m_hAssistantThread.load(), running);
    EXPECT_FALSE(BoxWith("Assistant"));
    ASSERT_TRUE(WaitForEnd());
}

TEST_F(ChirpRun, OpenLoopSettingsStoreTheChirpLengthAndWholeMilliseconds) {
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, CRoomSizeDlg::IDC_SIZE_SMALL_HALL);
        // The fraction is cut off and not rounded: 12.7 becomes 12.
        TypeDlgItemText(d, CRoomSizeDlg::IDC_TIME_WINDOW, "12.7");
        ClickDlgButton(d, IDOK);
    });
    view->SendMessage(WM_COMMAND, kChirpOpenLoopSettingsCommand);
    const COpenLoopRecord& o = GetRoomReverbSettings().m_openLoop;
    EXPECT_EQ(o.m_nRoomSizeId, 3);
    // The small hall has id 3 and a sequence of 262144 samples, about 5.5 s at 48 kHz.
    EXPECT_EQ(o.m_nChirpSize, 262144);
    EXPECT_EQ(o.m_nTimeWindowMs, 12);
}

TEST(ChirpWave, LoadingRefusesAFileLongerThanTenMinutes) {
    TempDir dir{"chirp-wave-"};
    // The limit is a duration, frames divided by the rate: 60000 / 100 Hz = 600 s is still
    // accepted. The low rate keeps the files small.
    for (int frames : {60000, 60001}) { // 10 minutes at 100 Hz, and one sample more
        SCOPED_TRACE(frames);
        const std::string path = dir.path() + "/w.wav";
        Cwavwrite w;
        w.setFormatPCM();
        w.setMono();
        w.m_bits = 16;
        w.m_inputRate = 100.0;
        ASSERT_EQ(w.open(path.c_str()), 1);
        std::vector<float> x(static_cast<size_t>(frames), 0.25f);
        w.write(x.data(), frames);
        w.close();
        CSpectralTransfer t;
        const bool accepted = frames == 60000;
        EXPECT_EQ(LoadChirpWave(t, path.c_str()), accepted);
        // A refused file leaves the count at 0, so a caller that goes on sees an empty wave.
        EXPECT_EQ(t.m_count, accepted ? frames : 0);
    }
    CSpectralTransfer missing;
    EXPECT_FALSE(LoadChirpWave(missing, (dir.path() + "/none.wav").c_str()));
}

// Interactive starts: the measurement folder by name (no room manager), then the room size and the
// reverberation properties dialogs.
class ChirpStart : public ChirpRun {
protected:
    void SetUp() override {
        ChirpRun::SetUp();
        // Without remote control the same command asks its questions. The scripts are used in the
        // order they were pushed, so the name's answer is queued here and each test adds those for
        // the dialogs that follow it.
        remote.automatic = 0;
        CWizardReverb_settings& s = GetRoomReverbSettings();
        s.m_bUseManager = 0;
        s.m_strMeasurementName = "Saal";
        PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); }); // the measurement's name
    }
    std::string Measurement() const {
        return std::string(GetAppFolderTree().GetPath(FOLDER_REVERBERATION).GetString()) + "/Saal";
    }
    int LongSequenceMessages() {
        std::lock_guard<std::mutex> lock(boxMutex);
        int n = 0;
        for (const std::string& b : boxes)
            n += Has(b, "Bei langen Mess-Sequenzen wird die automatische Signal-Überprüfung abgeschaltet.");
        return n;
    }
};

TEST_F(ChirpStart, ALongSequenceSwitchesTheSignalValidationOffOnce) {
    GetRoomReverbSettings().m_bSkipLevelling = 0;
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, CRoomSizeDlg::IDC_SIZE_SMALL_HALL);
        ClickDlgButton(d, IDOK);
    });
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); }); // reverberation properties
    // The dialogs run inside this call, so the settings can be checked directly after it, while
    // the run is already under way.
    view->SendMessage(WM_COMMAND, 32945);
    EXPECT_EQ(LongSequenceMessages(), 1);
    const CWizardReverb_settings& s = GetRoomReverbSettings();
    // The validation was switched on above; the long sequence has turned it off and stored that in
    // the settings.
    EXPECT_EQ(s.m_bSkipLevelling, 1);
    EXPECT_EQ(s.m_nRoomSizeId, 3);
    EXPECT_EQ(s.m_nBlockSize, 262144);
    EXPECT_EQ(std::string(view->m_strReportFolder.GetString()), Measurement());
    // The settings of the run are stored in its folder before it starts.
    CWizardReverb_settings stored;
    // Loaded from the file and not from memory, because the point is what the folder holds when
    // the run begins.
    stored.Load((Measurement() + "/settings.cal").c_str(), "");
    EXPECT_EQ(stored.m_nBlockSize, 262144);
    ASSERT_TRUE(WaitForEnd());
    // The run's thread names the report by the run's own name: read only after the end, since the
    // start's name (the measurement's) lasts only until the thread runs.
    EXPECT_EQ(std::string(view->m_strReportName.GetString()), "Room_Report");
}

TEST_F(ChirpStart, ASmallRoomKeepsTheValidationAndCancelledPropertiesStartNothing) {
    GetRoomReverbSettings().m_bSkipLevelling = 0;
    PushDialogScript([](CDialog& d) {
        // A sequence of 131072 samples, half that of the small hall, is not yet long enough to
        // turn the validation off.
        ClickDlgButton(d, CRoomSizeDlg::IDC_SIZE_LARGE_ROOM);
        ClickDlgButton(d, IDOK);
    });
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    view->SendMessage(WM_COMMAND, 32945);
    EXPECT_EQ(LongSequenceMessages(), 0);
    EXPECT_EQ(GetRoomReverbSettings().m_bSkipLevelling, 0);
    // The block size from the first dialog stays although the second was cancelled; cancelling
    // prevents the run and does not undo the room size.
    EXPECT_EQ(GetRoomReverbSettings().m_nBlockSize, 131072);
    EXPECT_FALSE(view->IsAssistantRunning());
    EXPECT_EQ(GetRoomReverbSettings().m_method.m_nRunState, 1);
}

TEST_F(ChirpStart, ModalAnalysisMeasuresTheLongerBlockAndListsFromSixteenHertz) {
    // Two dialogs follow the name: the room size, which is cancelled without ending the start, and
    // then the properties.
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); }); // room size left as it is
    PushDialogScript([](CDialog& d) {
        CString first;
        static_cast<CComboBox*>(d.GetDlgItem(CReverbPropertiesDlg::IDC_LOWEST_LIST))->GetLBText(0, first);
        // The list's numbers are padded to three places, hence the leading blank.
        EXPECT_STREQ(first, " 16");
        ClickDlgButton(d, IDCANCEL);
    });
    view->SendMessage(WM_COMMAND, 33226);
    const CWizardReverb_settings& s = GetRoomReverbSettings();
    // The command sets the longer block and the 1000 ms window itself, before the dialogs, so both
    // are there although each dialog was cancelled.
    EXPECT_EQ(s.m_nBlockSize, 131072);
    EXPECT_EQ(s.m_dTimeWindow, 1000.0);
    EXPECT_EQ(s.m_din18041.m_show, 0);
    EXPECT_FALSE(view->IsAssistantRunning());
}

namespace {

// The background logging as the run calls it: each call in order, and a marker as the report.
class RecordingBackground : public CBackgroundLevelLink {
public:
    // Each call adds a word to one list, so a test can compare the whole sequence at once. The
    // text written by the report method marks the place of its sections in the page.
    void PrepareBackgroundLevelLogging(double s) override {
        calls.push_back("prepare");
        seconds = s;
    }
    void StartBackgroundLevelLogging() override { calls.push_back("start"); }
    int StopBackgroundLevelLogging() override {
        calls.push_back("stop");
        return 1;
    }
    void WriteBackgroundLevelReport(CHtmlWriter& page, int channel) override {
        calls.push_back("write " + std::to_string(channel));
        page.WriteLine("BACKGROUND SECTIONS");
    }
    std::vector<std::string> calls;
    double seconds = 0.0;
};

} // namespace

TEST_F(ChirpRun, TheNoiseStepLogsTheBackgroundWhileItMeasuresAndReportsItAfterTheLevelLine) {
    ToneMeter meter;
    SetAssistantMeter(&meter);
    RecordingBackground background;
    SetBackgroundLevelLink(&background);
    GetRoomReverbSettings().m_bSkipLevelling = 0;
    const bool ended = Run(32945);
    SetBackgroundLevelLink(nullptr);
    SetAssistantMeter(nullptr);
    ASSERT_TRUE(ended);
    // Logging has to be prepared before it starts and stopped before the report is written; the 0
    // is the first channel.
    EXPECT_EQ(background.calls, (std::vector<std::string>{"prepare", "start", "stop", "write 0"}));
    const std::string details = Report("Room_Reportdetails.htm");
    // The number after these six characters is the noise time in seconds. It is printed with one
    // place, so the comparison with the logged time allows for the rounding.
    const size_t line = details.find("LAEQ (");
    const size_t sections = details.find("BACKGROUND SECTIONS");
    ASSERT_NE(line, std::string::npos);
    ASSERT_NE(sections, std::string::npos);
    EXPECT_LT(line, sections);
    // Logged for 0.9 of the noise time that the level line names.
    EXPECT_NEAR(background.seconds, 0.9 * std::atof(details.c_str() + line + 6), 0.06);
}

namespace {

// The room of the automatic report: the decay of T = 0.25 s over a white floor 90 dB below, long
// enough for the second chirp's analysis; the plug-in takes its first 1.5 s.
std::vector<float> RoomWithFloor(double seconds, double fs = kFs) {
    std::vector<float> x = ExponentialDecay(fs, seconds, 0.25, true, 3);
    // With a decay time of 1e9 s the noise does not fade within the few seconds made here, so it
    // serves as a steady floor. The factor 3.1623e-5 is 10^(-90/20), and the second seed keeps the
    // floor independent of the decay.
    const std::vector<float> floor = ExponentialDecay(fs, seconds, 1e9, true, 11);
    for (size_t i = 0; i < x.size(); i++)
        x[i] += 3.1623e-5f * floor[i];
    return x;
}

double Number(const std::string& text, const std::string& key) {
    const size_t at = text.find(key);
    return at == std::string::npos ? -1e9 : std::atof(text.c_str() + at + key.size());
}

class RoomReport : public ChirpRun {
protected:
    void SetUp() override {
        ChirpRun::SetUp();
        // The second chirp's analysis asks for 524288 samples, 10.9 s at 48 kHz; 11 s are just
        // enough for it.
        room.longResponse = RoomWithFloor(11.0);
        room.response.assign(room.longResponse.begin(),
                             room.longResponse.begin() + static_cast<int>(1.5 * kFs));
        room.levels = {-60.0, -20.0}; // the noise, then the chirp's level
    }
};

} // namespace

TEST_F(RoomReport, RemoteStartFindsTheTimeWindowAndWritesTheReportsWithTheLevelPages) {
    RecordingBackground background;
    SetBackgroundLevelLink(&background);
    std::vector<std::string> opened;
    std::mutex openedMutex;
    // The hook takes the place of opening the page in a browser and may be called from the run's
    // thread, hence the lock. It refers to local variables and is removed before they go.
    SetShellOpenHook([&](const CString& target) {
        std::lock_guard<std::mutex> lock(openedMutex);
        opened.push_back(target.GetString());
    });
    const bool ended = Run(kRoomReportCommand);
    SetShellOpenHook({});
    SetBackgroundLevelLink(nullptr);
    ASSERT_TRUE(ended);
    EXPECT_EQ(opened, std::vector<std::string>{Folder() + "/Room_Report.htm"});
    EXPECT_TRUE(generator.IsIconic());
    for (const char* file :
         {"Room_Report.log", "Room_Reportdetails.htm", "Room_Report.htm", "impulse.wav", "noise.wav",
          "silence.png", "ChirpFFT.png", "DecayBlock.png", "ChirpImpulse.png", "ChirpImpulseZoom.png",
          "Schroeder.png", "FreqResponse.png", "reverb.png", "reverb_CH1.rt60", "STI.data", "report.zip",
          "LEQ_noise/Room_Reportnoise.htm", "LEQ_chirp/Room_Reportsignal.htm"})
        EXPECT_TRUE(Exists(file)) << file;
    for (const char* file : {"SineFFTShort.png", "SineFFT.png"})
        EXPECT_FALSE(Exists(file)) << file;
    // The first chirp's 65536 samples, then the first half of the second chirp, which is 1,048,576
    // samples long whatever the first one's decay.
    const std::vector<RoomResponse::Copy> copies = room.Copies();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].count, 65536);
    // A sequence of maximum length has one sample less than a power of two, 2^16 - 1 here and 2^20
    // - 1 for the second chirp.
    EXPECT_EQ(copies[0].mlsSize, 65535);
    EXPECT_EQ(copies[1].count, 524288);
    EXPECT_EQ(copies[1].mlsSize, 1048575);

    const std::string details = Report("Room_Reportdetails.htm");
    const std::string log = Report("Room_Report.log");
    EXPECT_TRUE(Has(log, "Chirp sequence length 1048576 points\n"));
    EXPECT_FALSE(Has(log, "(THD+N)"));
    EXPECT_TRUE(Has(details, "<a href=\"LEQ_noise/Room_Reportnoise.htm\">"));
    EXPECT_TRUE(Has(details, "<a href=\"LEQ_chirp/Room_Reportsignal.htm\">"));
    EXPECT_TRUE(Has(details, "Pegelmessungen mit Chirpsignal"));
    EXPECT_TRUE(Has(Report("LEQ_noise/Room_Reportnoise.htm"), "BACKGROUND SECTIONS"));
    EXPECT_TRUE(Has(Report("LEQ_chirp/Room_Reportsignal.htm"), "BACKGROUND SECTIONS"));
    // The signal line goes to the detailed report only.
    EXPECT_TRUE(Has(details, "-20.00dB LAEQ (3.0s)"));
    EXPECT_FALSE(Has(log, "-20.00dB LAEQ"));
    EXPECT_TRUE(Has(log, "-60.00dB LAEQ (3.0s)\n"));

    // The window: from T15 of the decay (0.85 x 0.25 s), within the limit of its distance to the floor,
    // stored in the folder's settings file.
    const double t15 = Number(log, "After T15(");
    EXPECT_NEAR(t15, 0.25, 0.25 * 0.1);
    const double distance = Number(log, " SNR "); // "Block RMS min .. max .. SNR ..dB"
    // The floor lies 90 dB below the start of the decay. Block averages bring the two closer, so a
    // distance of more than 70 dB is asked for.
    EXPECT_GT(distance, 70.0);
    CWizardReverb_settings stored;
    stored.Load((Folder() + "/settings.cal").c_str(), "");
    // The window is 0.85 times T15 in milliseconds: 212.5 ms for 0.25 s. Rounding T15 to two
    // places is an error of up to 0.005 s, which is where the tolerance of 4.25 ms comes from.
    EXPECT_NEAR(stored.m_dTimeWindow, 850.0 * t15, 850.0 * 0.005); // T15 is printed with two places
    EXPECT_DOUBLE_EQ(stored.m_dChirpTimeWindow, stored.m_dTimeWindow);
    EXPECT_GE(stored.m_dTimeWindow, 100.0);
    // The upper limit grows with the distance to the floor. For 0.25 s and 70 dB it would be 17500
    // ms, far above the window found here.
    EXPECT_LE(stored.m_dTimeWindow, 1000.0 * t15 * distance);

    CReverb_results r;
    r.Load((Folder() + "/reverb_CH1.rt60").c_str(), "");
    EXPECT_NEAR(r.T20, 0.25, 0.25 * 0.05);
    EXPECT_NEAR(r.STI, 0.86, 0.03);
    const std::string summary = Report("Room_Report.htm");
    EXPECT_TRUE(Has(summary, "D50="));
    EXPECT_TRUE(Has(summary, "Room_Reportdetails.htm"));
    EXPECT_EQ(pdf.Calls().size(), 1u);
    // Prepared once, then logged and reported twice, first for the noise and then for the chirp's
    // level.
    EXPECT_EQ(background.calls,
              (std::vector<std::string>{"prepare", "start", "stop", "write 0", "start", "stop", "write 0"}));
    EXPECT_FALSE(BoxWith("Der Signalpegel"));
}

TEST_F(RoomReport, AnInteractiveRunWithTheChirpTooCloseToTheNoiseStopsWithoutSummary) {
    remote.automatic = 0;
    CWizardReverb_settings& s = GetRoomReverbSettings();
    s.m_bUseManager = 0;
    s.m_bShowHints = 0;
    s.m_strMeasurementName = "Saal";
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); }); // the measurement's name
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); }); // reverberation properties
    // The check compares the two readings in turn, the noise first, so exchanging them would let
    // the run go on.
    room.levels = {-30.0, -40.0};                                  // the floor 10 dB above the chirp
    std::vector<std::string> opened;
    std::mutex openedMutex;
    SetShellOpenHook([&](const CString& target) {
        std::lock_guard<std::mutex> lock(openedMutex);
        opened.push_back(target.GetString());
    });
    view->SendMessage(WM_COMMAND, kRoomReportCommand);
    const bool ended = WaitForEnd();
    SetShellOpenHook({});
    ASSERT_TRUE(ended);
    EXPECT_TRUE(opened.empty()); // no summary to open
    const std::string folder =
        std::string(GetAppFolderTree().GetPath(FOLDER_REVERBERATION).GetString()) + "/Saal";
    EXPECT_TRUE(
        BoxWith("Der Signalpegel ist zu gering. Bitte überprüfen Sie Ihren Aufbau und erhöhen Sie die "
                "Lautstärke.\nRuhepegel -30.0dB(A) Signalpegel -40.0dB(A)"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/Room_Report.htm"));
    // The detailed page is written step by step and therefore exists up to the failed check; the
    // summary and the evaluation come later and are missing.
    EXPECT_TRUE(std::filesystem::exists(folder + "/Room_Reportdetails.htm"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/reverb_CH1.rt60"));
    // The run stops before it asks for the first chirp's response.
    EXPECT_TRUE(room.Copies().empty());
    EXPECT_EQ(GetRoomReverbSettings().m_nMeasurementSubtype, 2);
    EXPECT_EQ(GetRoomReverbSettings().m_bSkipLevelling, 1);
}

TEST_F(RoomReport, WithoutTheNoiseStepThereAreNoLevelPagesAndNoCheck) {
    GetRoomReverbSettings().m_bMeasureBackgroundNoise = 0;
    // The same two levels that stop the run in the test before. With the noise step off nothing is
    // compared, and both chirps are analysed.
    room.levels = {-30.0, -40.0};
    ASSERT_TRUE(Run(kRoomReportCommand));
    EXPECT_FALSE(Exists("LEQ_noise/Room_Reportnoise.htm"));
    EXPECT_FALSE(Exists("LEQ_chirp/Room_Reportsignal.htm"));
    EXPECT_FALSE(Exists("noise.wav"));
    EXPECT_TRUE(Exists("Room_Report.htm"));
    EXPECT_TRUE(Exists("DecayBlock.png"));
    EXPECT_EQ(room.Copies().size(), 2u);
}

TEST_F(RoomReport, ARunningRunIsNotStartedAgain) {
    view->SendMessage(WM_COMMAND, kRoomReportCommand);
    HANDLE running = view->m_hAssistantThread.load();
    ASSERT_NE(running, nullptr);
    // Sent directly after the first command, while its run is still active; the same handle
    // afterwards shows that it was turned away.
    view->SendMessage(WM_COMMAND, kRoomReportCommand); // remote: no question
    EXPECT_EQ(view->m_hAssistantThread.load(), running);
    EXPECT_FALSE(BoxWith("Assistant"));
    ASSERT_TRUE(WaitForEnd());
}

namespace {

std::vector<float> ReadWave(const std::string& path, double* fs) {
    Cwavread w;
    w.open(path.c_str());
    std::vector<float> x;
    if (!w.isOpen())
        return x;
    *fs = w.m_info.m_sampleRate;
    // Sized by the file's header first and then cut to the number of samples read. The max keeps
    // an error code below zero from becoming a huge size.
    x.resize(static_cast<size_t>(w.m_info.m_frames));
    x.resize(static_cast<size_t>(std::max(0, w.readFirstChannel(x.data(), static_cast<int>(x.size())))));
    return x;
}

void WriteWave(const std::string& path, const std::vector<float>& x, double fs) {
    Cwavwrite w;
    w.setMono();
    w.setFormatFloat32();
    w.m_inputRate = fs;
    // A fatal assertion needs a function without a return value, and it leaves just this function;
    // the caller goes on and finds the file missing.
    ASSERT_EQ(w.open(path.c_str()), 1);
    w.write(x.data(), static_cast<int>(x.size()));
    w.close();
}

// The master polls the slave until it is ready. The answers are there at once, so the pause
// between polls is left out.
void NoPollSleep(unsigned) {}

// The two-channel chirp against a slave instance on 127.0.0.1 in remote slot 1: the slave answers as a
// ready instance and, asked for its data, copies the master's response 12 dB lower into "CH2".
class TwoChannel : public ChirpRun {
protected:
    void SetUp() override {
        ChirpRun::SetUp();
        ASSERT_TRUE(slave.ready);
        // The chirp addresses the slave by its table slot, so port and connection are entered in
        // slot 1 by hand, with UDP in place of TCP and an answer time of two seconds.
        CRemoteInstance& slot = table.m_remote[1];
        slot.m_nPort = slave.port();
        slot.m_nLocalPort = 0;
        slot.m_bTCP = 0;
        slot.m_nAnswerTimeoutMs = 2000;
        slot.open();
        ASSERT_EQ(slot.m_bConnected, 1);
        savedPoll = g_pfnLANSlavePollSleep;
        // The pointer is global; TearDown puts the saved function back before the base class does
        // its own clean-up.
        g_pfnLANSlavePollSleep = &NoPollSleep;
        remote.m_nInstances = 2;
        GetRoomReverbSettings().m_openLoop.m_nChirpSize = 65536;
        slave.setAnswerer([this](const std::string& packet, CPipeRxBuffer& a) {
            switch (CommandOf(packet)) {
            case RC_LAN_GET_VERSION:
                a.putDouble(0.09);
                return true;
            case RC_LAN_GET_RUN_STATE:
                a.putInt(3);
                return true;
            case RC_LAN_GET_VIEW_COUNT:
                a.putInt(2);
                return true;
            case RC_LAN_GET_OPENLOOP_STATE:
                a.putInt(100);
                return true;
            // The chirp size is an integer at byte 16 of the packet. It is sent back unchanged, so
            // the master finds its own value confirmed.
            case RC_LAN_SET_OPENLOOP_CHIRPSIZE:
                a.putInt(GetWireInt(packet.data(), 16));
                return true;
            // Byte 20 onwards is the folder the master wants filled. The slave's recording is made
            // from the master's own impulse.wav, times 10^(-12/20) = 0.251, so the channels differ
            // by 12 dB at each frequency. The master must therefore have saved its wave before it
            // asks.
            case RC_LAN_TEXT_REPLY: {
                const std::string folder = packet.substr(20);
                copyFolder = folder;
                const std::string master = std::string(GetRoomReverbSettings().m_strReportFolder.GetString());
                double fs = 0.0;
                std::vector<float> x = ReadWave(master + "/impulse.wav", &fs);
                for (float& v : x)
                    v *= static_cast<float>(std::pow(10.0, -12.0 / 20.0));
                std::filesystem::create_directories(folder);
                // Without a master's wave no file is written, although the command is still
                // answered with 1; the comparison then lacks its second channel and the tests fail
                // there.
                if (!x.empty())
                    WriteWave(folder + "/impulse.wav", x, fs);
                a.putInt(1);
                return true;
            }
            default:
                a.putInt(1);
                return true;
            }
        });
    }
    void TearDown() override {
        g_pfnLANSlavePollSleep = savedPoll;
        ChirpRun::TearDown();
    }
    // The commands the slave got, without the readiness polls.
    std::vector<int> Commands() {
        // The readiness polls are left out because their number depends on timing, and the rest
        // can then be compared as a fixed sequence.
        std::vector<int> c;
        for (const std::string& p : slave.packets()) {
            const int command = CommandOf(p);
            if (command != RC_LAN_GET_VERSION && command != RC_LAN_GET_RUN_STATE)
                c.push_back(command);
        }
        return c;
    }

    TestReceiver slave{false};
    CRemoteInstanceTable table;
    std::string copyFolder;
    void (*savedPoll)(unsigned) = nullptr;
};

} // namespace

TEST_F(ChirpRun, TheTwoChannelChirpNeedsTwoInstances) {
    // A master with one instance and a slave with two: each is refused for a reason of its own,
    // with the same message and before a slave is started.
    for (int slaveFlag : {0, 1}) {
        remote.m_nInstances = slaveFlag ? 2 : 1;
        remote.m_bSlave = slaveFlag;
        boxes.clear();
        view->SendMessage(WM_COMMAND, kTwoChannelChirpCommand);
        EXPECT_TRUE(
            BoxWith("Diese Messung funktioniert nur im 2-Kanal Betrieb.\nEs wurde nur ein kanal erkannt."));
        EXPECT_FALSE(view->IsAssistantRunning());
        EXPECT_EQ(remote.slaveStarts, 0);
    }
    remote.m_bSlave = 0;
    remote.m_nInstances = 2;
    // Now the conditions hold and the slave is started once, but it does not get ready, so the
    // master's run must not begin.
    remote.slavesReady = -1; // the slave never got ready
    view->SendMessage(WM_COMMAND, kTwoChannelChirpCommand);
    EXPECT_EQ(remote.slaveStarts, 1);
    EXPECT_FALSE(view->IsAssistantRunning());
}

TEST_F(TwoChannel, TheMasterReadiesTheSlaveRunsModeThreeAndComparesTheChannels) {
    view->SendMessage(WM_COMMAND, kTwoChannelChirpCommand);
    EXPECT_EQ(remote.slaveStarts, 1);
    ASSERT_TRUE(view->IsAssistantRunning());
    ASSERT_TRUE(WaitForEnd());
    // The comparison of the channels happens after the run's thread has ended; run state 100 marks
    // that it is finished.
    for (int i = 0; i < 5000 && GetRoomReverbSettings().m_method.m_nRunState != 100; ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const CWizardReverb_settings& s = GetRoomReverbSettings();
    EXPECT_EQ(s.m_method.m_nRunState, 100);
    EXPECT_EQ(s.m_method.m_nMethod, 3);
    EXPECT_EQ(s.m_openLoop.m_nTwoChannelPending, 0);
    const std::vector<int> commands = Commands();
    // The first seven commands ready the slave and start its run. The min guards against a shorter
    // list, which then fails in the comparison and not by reading past its end.
    const std::vector<int> start(commands.begin(), commands.begin() + std::min<size_t>(7, commands.size()));
    EXPECT_EQ(start, (std::vector<int>{RC_LAN_STOP, RC_LAN_GET_VIEW_COUNT, RC_LAN_COMMAND,
                                       RC_LAN_SET_OPENLOOP_CHIRPSIZE, RC_LAN_SET_SAMPLERATE, RC_LAN_START,
                                       RC_LAN_RUN_OPENLOOP_SLAVE}));
    ASSERT_FALSE(commands.empty());
    // The request for the slave's data comes last, after its run is over.
    EXPECT_EQ(commands.back(), RC_LAN_TEXT_REPLY);
    const std::string folder = s.m_strReportFolder.GetString();
    EXPECT_NE(folder.find("/RT60_MA"), std::string::npos);
    EXPECT_EQ(copyFolder, folder + "/CH2");
    EXPECT_TRUE(Has(ReadAll(folder + "/ChirpMeasurement.htm"), "Frequenzbereich von 42.0Hz bis 12000.0Hz"));
    EXPECT_EQ(ReadAll(folder + "/SoundLevelDifference.png").substr(0, 4), "\x89PNG");
    EXPECT_FALSE(BoxWith("failed returns")); // every checked call got its answer
}

TEST(ChirpLevels, ASecondChannelTwelveDecibelsLowerDiffersByTwelveInEveryBand) {
    // Both channels are the same noise with a different gain, so the result is 12 dB apart from
    // rounding, whatever spectrum the decay has.
    const std::vector<float> x = ExponentialDecay(kFs, 1.0, 0.3, true, 7);
    CSpectralTransfer a, b;
    for (CSpectralTransfer* t : {&a, &b}) {
        ASSERT_EQ(t->Reserve(static_cast<int>(x.size())), 0);
        const float g = t == &a ? 1.0f : static_cast<float>(std::pow(10.0, -12.0 / 20.0));
        for (size_t i = 0; i < x.size(); i++)
            t->m_samples[i] = g * x[i];
        t->m_count = static_cast<int>(x.size());
        t->m_sampleRate = kFs;
    }
    std::vector<float> centres, difference;
    const int bands = ChirpLevelDifference(a, b, 42.0, 12000.0, centres, difference);
    // From 50 Hz to 10 kHz there are 24 thirds of an octave. The bands at 40 Hz and 12.5 kHz reach
    // below 42 and above 12000 Hz and are left out.
    ASSERT_GE(bands, 24);
    EXPECT_NEAR(centres.front(), 50.0, 1.0);
    EXPECT_NEAR(centres.back(), 10000.0, 100.0);
    for (int i = 0; i < bands; i++)
        EXPECT_NEAR(difference[static_cast<size_t>(i)], 12.0, 0.3) << centres[static_cast<size_t>(i)];
    std::vector<float> c, levels;
    CSpectralTransfer empty;
    // A transfer without samples gives 0 bands, which a caller can test before it uses the two
    // lists.
    EXPECT_EQ(ChirpBandLevels(empty, 42.0, 12000.0, c, levels), 0);
}

namespace {

// The sine step's readings of a clean, strong 1 kHz tone: every check passes.
class CleanTone : public CAssistantMeter {
public:
    double GetToneFrequency(CSndView&) override { return 1000.0; }
    double GetThdNRatio(CSndView&) override { return 0.001; }
    double GetRmsLevel(CSndView&) override { return -20.0; }
};

} // namespace

TEST_F(ChirpRun, WithTheChecksTheRunRecordsTheNoiseAndPicturesEachStep) {
    CleanTone meter;
    SetAssistantMeter(&meter);
    GetRoomReverbSettings().m_bSkipLevelling = 0;
    const bool ended = Run(32945);
    SetAssistantMeter(nullptr);
    ASSERT_TRUE(ended);
    for (const char* file : {"noise.wav", "silence.png", "SineFFTShort.png", "SineFFT.png", "ChirpFFT.png",
                             "reverb_CH1.rt60", "Room_Report.htm"})
        EXPECT_TRUE(Exists(file)) << file;
    Cwavread noise;
    noise.open((Folder() + "/noise.wav").c_str());
    ASSERT_TRUE(noise.isOpen());
    // The noise recording is one sequence long, the default of 65536 samples, 1.37 s at 48 kHz.
    EXPECT_EQ(noise.m_info.m_frames, 65536);
    EXPECT_EQ(noise.m_info.m_sampleRate, kFs);
    EXPECT_FALSE(Has(Report("Room_Report.htm"), GetLangString(1000076).GetString()));
}

TEST_F(ChirpRun, TheRunFiltersChannelOneAndHidesThePlotReadoutsWhileItMeasures) {
    // Both displays are switched on first, so the test can see them hidden during the take and
    // shown again afterwards.
    view->m_pPlot->m_readout.m_cursorOn = 1;
    view->m_pPlot->m_readout.m_logoOn = 1;
    engine.m_InputDevice.deviceType = 2; // the two-channel interface
    remote.masterRange = 3;
    remote.slaveRange = 5;
    GetRoomReverbSettings().m_dMinFrequency = 200.0;
    ASSERT_TRUE(Run(32945));
    // These values were noted by the response's take-over, in the middle of the run; looking at
    // the engine now would show the filter already off.
    EXPECT_EQ(room.filterAtTake.m_enable, 1);
    EXPECT_DOUBLE_EQ(room.filterAtTake.m_frequencyHigh, 18700.0);
    // The lower corner is half the lowest frequency of the evaluation, 200 / 2 = 100 Hz, so that
    // the filter does not shape the lowest band itself.
    EXPECT_DOUBLE_EQ(room.filterAtTake.m_frequencyLow, 100.0);
    EXPECT_EQ(room.filterAtTake.m_order, 4);
    EXPECT_EQ(room.cursorAtTake, 0);
    CIIRfilterSettings after;
    engine.m_FreeFilter[0][0].getParams(after);
    EXPECT_EQ(after.m_enable, 0);
    EXPECT_EQ(view->m_pPlot->m_readout.m_cursorOn, 1);
    EXPECT_EQ(view->m_pPlot->m_readout.m_logoOn, 1);
    EXPECT_EQ(remote.ranges, std::vector<int>{3});
    // The slave's run takes the slave's range; a negative range selects none.
    ASSERT_TRUE(Run(33287));
    // The list grows by one entry for each run that selects a range, so the earlier 3 stays in
    // front of the slave's 5.
    EXPECT_EQ(remote.ranges, (std::vector<int>{3, 5}));
    remote.masterRange = -1;
    ASSERT_TRUE(Run(32945));
    EXPECT_EQ(remote.ranges, (std::vector<int>{3, 5}));
    // The engine belongs to the fixture; the device type is put back before the view is closed.
    engine.m_InputDevice.deviceType = 0;
}

namespace {

// A silent path: no tone, no level.
class SilentMeter : public CAssistantMeter {
public:
    // No tone at all is a different failure from a wrong tone: frequency 0 and a level at the
    // bottom of the range must also lead to an orderly end.
    double GetToneFrequency(CSndView&) override { return 0.0; }
    double GetThdNRatio(CSndView&) override { return 0.0; }
    double GetRmsLevel(CSndView&) override { return -200.0; }
};

} // namespace

TEST_F(ChirpRun, ASilentPathEndsAQuietRunInTheFailedSummaryWithoutAnyBox) {
    SilentMeter meter;
    SetAssistantMeter(&meter);
    GetRoomReverbSettings().m_bSkipLevelling = 0;
    const bool ended = Run(32945);
    SetAssistantMeter(nullptr);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(Has(Report("Room_Report.htm"), GetLangString(1000076).GetString()));
    EXPECT_TRUE(Has(Report("Room_Report.log"), "Peak found at  0.00Hz"));
    EXPECT_FALSE(Exists("reverb_CH1.rt60"));
    // The texts are read under the lock, as the responder may have been called from the run's
    // thread.
    std::lock_guard<std::mutex> lock(boxMutex);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(ChirpStart, AnInteractiveRunAsksAfterAFailedCheckAndGoesOnWithYes) {
    ToneMeter meter; // the tone 1100 Hz off: checks 1 and 4 fail
    SetAssistantMeter(&meter);
    GetRoomReverbSettings().m_bSkipLevelling = 0;
    answer = IDYES;
    // The measurement's name was queued by SetUp, so these two answers belong to the second and
    // third dialog.
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); }); // room size as it is
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); }); // reverberation properties
    view->SendMessage(WM_COMMAND, 32945);
    const bool ended = WaitForEnd();
    SetAssistantMeter(nullptr);
    ASSERT_TRUE(ended);
    int questions = 0;
    {
        std::lock_guard<std::mutex> lock(boxMutex);
        for (const std::string& b : boxes)
            questions += b == "Möchten Sie die Messung trotzdem starten?";
    }
    // One question for each of the two failed checks. A single yes does not cover the later one.
    EXPECT_EQ(questions, 2);
    const std::string summary = ReadAll(Measurement() + "/Room_Report.htm");
    EXPECT_FALSE(Has(summary, GetLangString(1000076).GetString()));
    EXPECT_TRUE(Has(summary, "RT60(EDT)="));
    EXPECT_TRUE(std::filesystem::exists(Measurement() + "/reverb_CH1.rt60"));
    // After yes the chirp is played and evaluated as if the checks had passed, and the summary
    // carries the figures.
    EXPECT_GT(room.takes.load(), 0);
}

TEST_F(RoomReport, At96kHzTheSecondChirpKeepsItsLengthAndTheWindowItsBounds) {
    const double fs = 96000.0;
    engine.m_nSampleRate = 96000;
    view->m_pSettings->sampleRate = fs;
    room.fs = fs;
    // Half the second chirp is 524288 samples, 5.46 s at this rate, so 5.5 s are enough.
    room.longResponse = RoomWithFloor(5.5, fs);
    room.response.assign(room.longResponse.begin(), room.longResponse.begin() + static_cast<int>(1.5 * fs));
    ASSERT_TRUE(Run(kRoomReportCommand));
    const std::vector<RoomResponse::Copy> copies = room.Copies();
    ASSERT_EQ(copies.size(), 2u);
    // Both sequences keep their number of samples at twice the rate and so last half as long: 0.68
    // s and 10.9 s.
    EXPECT_EQ(copies[0].mlsSize, 65535);
    EXPECT_EQ(copies[1].mlsSize, 1048575);
    const std::string log = Report("Room_Report.log");
    EXPECT_TRUE(Has(log, "Sample Rate 96000.00Hz\n"));
    EXPECT_TRUE(Has(log, "-60.00dB LAEQ (3.0s)\n")); // 1.024 s, raised to 3 s
    const double t15 = Number(log, "After T15(");
    EXPECT_NEAR(t15, 0.25, 0.25 * 0.1);
    CWizardReverb_settings stored;
    stored.Load((Folder() + "/settings.cal").c_str(), "");
    EXPECT_GE(stored.m_dTimeWindow, 100.0);
    EXPECT_LE(stored.m_dTimeWindow, 1000.0 * t15 * Number(log, " SNR "));
    EXPECT_DOUBLE_EQ(stored.m_dChirpTimeWindow, stored.m_dTimeWindow);
    CReverb_results r;
    r.Load((Folder() + "/reverb_CH1.rt60").c_str(), "");
    EXPECT_NEAR(r.T20, 0.25, 0.25 * 0.05);
}

TEST_F(ChirpRun, TheModalAnalysisAddsTheSpectrogramAndTheWaterfallSections) {
    // The view's refresh and the 3-D window's frames run on their timers, as while the input runs.
    view->SendMessage(WM_COMMAND, 33226);
    std::shared_ptr<std::atomic<int>> state = view->m_pAssistantState;
    for (int i = 0; i < 120000 && state->load() != 2; ++i) {
        // The timers of the view and the 3-D window follow the test's message clock, which stands
        // still unless it is advanced. That is why this test has its own loop with 20 ms per turn
        // in place of WaitForEnd.
        AdvanceTestMessageClock(20);
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Pump();
    ASSERT_EQ(state->load(), 2);
    EXPECT_EQ(GetRoomReverbSettings().m_nBlockSize, 131072);
    EXPECT_TRUE(Exists("Spectrogram.png"));
    // The 3-D view's own picture of the response: a surface in many shades over its white background.
    CImageFile waterfall;
    ASSERT_TRUE(waterfall.Load((Folder() + "/Waterfall.png").c_str()));
    EXPECT_GT(waterfall.GetWidth(), 100);
    EXPECT_GT(waterfall.GetHeight(), 100);
    // An empty or plain picture would have one or two colours. More than 50 shades show that a
    // surface was drawn and coloured by height.
    std::set<COLORREF> shades;
    int drawn = 0;
    for (int y = 0; y < waterfall.GetHeight(); y += 2)
        for (int x = 0; x < waterfall.GetWidth(); x += 2) {
            const COLORREF c = waterfall.GetPixelColor(x, y);
            shades.insert(c);
            drawn += c != RGB(255, 255, 255);
        }
    EXPECT_GT(shades.size(), 50u);
    // Every second pixel is looked at in both directions, a quarter of the picture, so a fortieth
    // of all pixels is a tenth of those examined.
    EXPECT_GT(drawn, waterfall.GetWidth() * waterfall.GetHeight() / 40);
    const std::string summary = Report("Room_Report.htm");
    EXPECT_TRUE(Has(summary, "3D Waterfall"));
    EXPECT_TRUE(Has(summary, "Spectrogram.png"));
    EXPECT_TRUE(Has(summary, "FreqResponse.png"));
    // The short summary of this mode is told apart by what it leaves out, while the stored
    // evaluation is written as usual.
    EXPECT_FALSE(Has(summary, "D50=")); // no clarity or speech section in this mode
    EXPECT_TRUE(Exists("reverb_CH1.rt60"));
}

namespace {

// The level logging's save of the two channels, as the completion calls it.
class LevelSave : public CChirpLevelSaveLink {
public:
    CString LevelMeasurementFolder() override { return folder.c_str(); }
    // The lists are copied into the record, because the references may not outlast the call.
    void SaveChannel(const CString& f, int index, const std::vector<float>& c,
                     const std::vector<float>& levels) override {
        saves.push_back({f.GetString(), index, c, levels});
    }
    struct Save {
        std::string folder;
        int index;
        std::vector<float> centres, levels;
    };
    std::string folder;
    std::vector<Save> saves;
};

} // namespace

TEST_F(TwoChannel, YesSavesBothChannelsTwelveDecibelsApartAsALevelMeasurement) {
    // Under remote control the saving is not offered, so the question needs an automatic value of
    // 0.
    remote.automatic = 0; // the question is asked outside remote control
    answer = IDYES;
    LevelSave save;
    save.folder = root.path() + "/levels";
    SetChirpLevelSaveLink(&save);
    view->SendMessage(WM_COMMAND, kTwoChannelChirpCommand);
    const bool ended = WaitForEnd();
    // The question and the saving belong to the completion after the thread's end, so the test
    // waits for run state 100 before it removes the link.
    for (int i = 0; i < 5000 && GetRoomReverbSettings().m_method.m_nRunState != 100; ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    SetChirpLevelSaveLink(nullptr);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(BoxWith(GetLangString(1000871).GetString()));
    EXPECT_TRUE(BoxWith(save.folder));
    ASSERT_EQ(save.saves.size(), 2u);
    EXPECT_EQ(save.saves[0].folder, save.folder);
    EXPECT_EQ(save.saves[0].index, 0);
    // The second channel goes into a CH2 folder below the chosen one, and the directory must exist
    // by then.
    EXPECT_EQ(save.saves[1].folder, save.folder + "/CH2");
    EXPECT_EQ(save.saves[1].index, 1);
    EXPECT_TRUE(std::filesystem::is_directory(save.folder + "/CH2"));
    // The slave's channel, 12 dB below, differs by 12 dB in every third-octave band of 42 ... 12000 Hz.
    const std::vector<float>& c = save.saves[0].centres;
    // The loop reads levels by the index of the centres, so a minimum of 24 bands is made sure of
    // first.
    ASSERT_GE(c.size(), 24u);
    EXPECT_NEAR(c.front(), 50.0, 1.0);
    for (size_t i = 0; i < c.size(); i++)
        EXPECT_NEAR(save.saves[0].levels[i] - save.saves[1].levels[i], 12.0, 0.3) << c[i];
}

namespace {

// The program's level save on a folder the test chooses in place of the level wizard's dialog.
class LevelSaveInto : public CChirpLevelSave {
public:
    // Just the choice of the folder is replaced. The saving itself is the program's, so real files
    // are written and can be loaded again.
    explicit LevelSaveInto(std::string f) : folder(std::move(f)) {}
    CString LevelMeasurementFolder() override { return folder.c_str(); }
    std::string folder;
};

} // namespace

TEST_F(TwoChannel, YesWithTheProgramsLevelSaveWritesEachChannelsFilesIntoItsFolder) {
    remote.automatic = 0;
    answer = IDYES;
    LevelSaveInto save(root.path() + "/levels");
    std::filesystem::create_directories(save.folder);
    SetChirpLevelSaveLink(&save);
    view->SendMessage(WM_COMMAND, kTwoChannelChirpCommand);
    const bool ended = WaitForEnd();
    for (int i = 0; i < 5000 && GetRoomReverbSettings().m_method.m_nRunState != 100; ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    SetChirpLevelSaveLink(nullptr);
    ASSERT_TRUE(ended);
    const std::string p = save.folder, p2 = save.folder + "/CH2";
    EXPECT_TRUE(std::filesystem::exists(p + "/measurements.spl"));
    EXPECT_TRUE(std::filesystem::exists(p2 + "/measurements.spl"));
    // Each folder holds its own channel's file; the second channel must not also appear in the
    // first folder.
    EXPECT_FALSE(std::filesystem::exists(p + "/level_CH2.rta"));
    CLevelResult first, second;
    first.load((p + "/level_CH1.rta").c_str(), "");
    second.load((p2 + "/level_CH2.rta").c_str(), "");
    ASSERT_GE(first.band3Count, 24);
    ASSERT_EQ(second.band3Count, first.band3Count);
    // The stored values are amplitudes, so the difference is 20 log10 of their ratio: 12 dB is a
    // factor of 3.98. The equal band counts checked above allow one index for both.
    for (int i = 0; i < first.band3Count; i++)
        EXPECT_NEAR(20.0 * std::log10(first.band3Value[i] / second.band3Value[i]), 12.0, 0.3)
            << first.band3Centre[i];
}

TEST_F(TwoChannel, NoAndAnEmptyLevelFolderSaveNothing) {
    remote.automatic = 0;
    // The folder stays empty, as after a cancelled choice. With yes the question is accepted but
    // there is no place to save to; with no the folder is not needed.
    LevelSave save; // no folder chosen
    SetChirpLevelSaveLink(&save);
    for (int reply : {IDNO, IDYES}) {
        answer = reply;
        view->SendMessage(WM_COMMAND, kTwoChannelChirpCommand);
        const bool ended = WaitForEnd();
        for (int i = 0; i < 5000 && GetRoomReverbSettings().m_method.m_nRunState != 100; ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(ended);
        // In both cases the measurement is completed; a refused saving must not leave it hanging.
        EXPECT_EQ(GetRoomReverbSettings().m_method.m_nRunState, 100);
    }
    SetChirpLevelSaveLink(nullptr);
    EXPECT_TRUE(save.saves.empty());
}

namespace {

// Channel 1's wideband meters as the level logging keeps them.
class Meters : public CViewLoggerNeighbour {
public:
    // Just channel 0 with the A-weighted meter is reported as present, so asking for another
    // channel or weighting would give no value and fail the test.
    bool HasWidebandMeter(int channel, int kind) override {
        return present && channel == 0 && kind == kMeterA;
    }
    double GetWidebandValue(int channel, int kind, int quantity) override {
        asked.push_back({channel, kind, quantity});
        return value;
    }
    bool present = true;
    double value = 0.01;
    std::vector<std::array<int, 3>> asked;
};

} // namespace

// The noise and signal levels of the runs: the LEQ energy of channel 1's A-weighted wideband meter.
TEST_F(ChirpRun, TheLevelsAreTheLeqOfChannelOnesAWeightedMeter) {
    CChirpMeasurement standard;
    Meters meters;
    SetViewLoggerNeighbour(&meters);
    // The meter's value is an amplitude: 20 log10(0.01) = -40 dB.
    EXPECT_NEAR(standard.NoiseLevelLAeq(*view), -40.0, 1e-9);
    ASSERT_EQ(meters.asked.size(), 1u);
    EXPECT_EQ(meters.asked[0], (std::array<int, 3>{0, CViewLoggerNeighbour::kMeterA, 5}));
    meters.value = 0.0; // nothing measured yet
    // A value of 0 has no logarithm; the floor of -200 dB is returned for it, and likewise without
    // the meter or without any logging.
    EXPECT_EQ(standard.NoiseLevelLAeq(*view), -200.0);
    meters.present = false;
    EXPECT_EQ(standard.NoiseLevelLAeq(*view), -200.0);
    SetViewLoggerNeighbour(nullptr);
    EXPECT_EQ(standard.NoiseLevelLAeq(*view), -200.0);
}

// The whole chirp run in a room of T = 0.25 s.
TEST_F(ChirpRun, TheChirpRunMeasuresARoomThroughTheProgramsOwnGenerator) {
    // The response here comes from the engine's own capture and not from the test's decay, so
    // generator, input, deconvolution and take-over are all part of the result.
    ASSERT_TRUE(RunInRoom(32945, 0.25));
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    CReverb_results r;
    r.Load((Folder() + "/reverb_CH1.rt60").c_str(), "");
    EXPECT_NEAR(r.T20, 0.25, 0.25 * 0.03) << Report("reverb_CH1.rt60");
    EXPECT_NEAR(r.T30, 0.25, 0.25 * 0.03);
    EXPECT_NEAR(r.EDT, 0.25, 0.25 * 0.05);
    EXPECT_NEAR(r.STI, 0.86, 0.02);
    const std::string summary = Report("Room_Report.htm");
    const auto number = [&](const std::string& key) {
        const size_t at = summary.find(key);
        return at == std::string::npos ? -1e9 : std::atof(summary.c_str() + at + key.size());
    };
    EXPECT_NEAR(number("C80="), 10.0 * std::log10(std::exp(0.08 * 13.8155 / 0.25) - 1.0), 0.5);
    EXPECT_NEAR(number("D50="), 93.7, 1.0);
    Cwavread w;
    w.open((Folder() + "/impulse.wav").c_str());
    ASSERT_TRUE(w.isOpen());
    // At least half the sequence must be kept, 32768 samples or 0.68 s, which is well beyond the
    // decay of 0.25 s.
    EXPECT_GE(w.m_info.m_frames, 65536 / 2);
}

// The whole automatic room report in a room of T = 0.25 s (without its noise step, which needs the level
// logging's meters): both chirps measured, the time window from the second, the evaluation of the
// response the engine measured.
TEST_F(RoomReport, TheRoomReportMeasuresARoomThroughTheProgramsOwnGenerator) {
    GetRoomReverbSettings().m_bMeasureBackgroundNoise = 0;
    // Replaces the measurement that SetUp installed, so the prepared responses and levels are not
    // used in this test.
    ASSERT_TRUE(RunInRoom(kRoomReportCommand, 0.25));
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    CReverb_results r;
    r.Load((Folder() + "/reverb_CH1.rt60").c_str(), "");
    EXPECT_NEAR(r.T20, 0.25, 0.25 * 0.05) << Report("reverb_CH1.rt60");
    const std::string log = Report("Room_Report.log");
    const double t15 = Number(log, "After T15(");
    EXPECT_NEAR(t15, 0.25, 0.25 * 0.1) << log;
    CWizardReverb_settings stored;
    stored.Load((Folder() + "/settings.cal").c_str(), "");
    EXPECT_GE(stored.m_dTimeWindow, 100.0);
    // The limits are computed from the figures in the run's own log, because noise and device make
    // them differ from those of the prepared response.
    EXPECT_LE(stored.m_dTimeWindow, 1000.0 * t15 * Number(log, " SNR "));
    EXPECT_TRUE(Exists("DecayBlock.png"));
}
