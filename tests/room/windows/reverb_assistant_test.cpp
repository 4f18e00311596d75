// The reverberation assistant: the band filters of its decays, the full-scale and silence lines, the
// decay tables of a scripted decaying input, a second start, and a run whose input stops delivering.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/device_asio_input.h"
#include "common/folder_tree.h"
#include "dsp/iir_filter_settings.h"
#include "engine/engine_generator_matrix_link.h"
#include "generator/generator_matrix.h"
#include "platform/framework/headless_ui.h"
#include "room/windows/assistant_meter.h"
#include "room/windows/assistant_run.h"
#include "room/windows/impulse_response_plugin.h"
#include "room/windows/reverb_assistant.h"
#include "room/wizard_reverb_settings.h"
#include "tests/engine/generator_window_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_room_device.h"
#include "tests/view/live_view_fixture.h"
#include "texts/lang_string.h"

namespace {

// The input as the test sets it: the full-scale level and the silence, then per decay a start level that
// falls at `rate` dB/s from the block after the start level was read. A decay begins where the run sets
// channel 1's filter anew; the engine's block counter advances with each look unless it is held.
class DecayMeter : public CAssistantMeter {
public:
    explicit DecayMeter(CSoundIn& engine) : m_engine(engine) {}
    CAssistantToneResult GetToneResult(CSndView&) override { return {0.5, 0.001, -6.0, 999.5}; }
    uint64_t GetToneResultCount(CSndView&) override { return ++m_tone; }
    uint64_t GetBlockCount(CSndView&) override {
        if (m_blocks.load() >= blockLimit.load()) {
            looked = true;
            return m_blocks.load();
        }
        return ++m_blocks;
    }
    double GetChannelLevel(CSndView&, int) override {
        std::lock_guard<std::mutex> lock(m);
        if (m_reads < 2)
            return m_reads++ == 0 ? fullScale : silence;
        CIIRfilterSettings s;
        m_engine.m_FreeFilter[0][0].getParams(s);
        if (bands.empty() || s.m_frequencyLow != bands.back().first ||
            s.m_frequencyHigh != bands.back().second || m_sinceStart < 0) {
            bands.emplace_back(s.m_frequencyLow, s.m_frequencyHigh);
            m_sinceStart = 0;
            return start;
        }
        ++m_sinceStart;
        return start - rate * (m_sinceStart - 1) * dt;
    }
    double GetTimePeak(CSndView&, int) override { return 0.25; }

    double fullScale = -3.0, silence = -60.0, start = -10.0, rate = 200.0;
    double dt = 256.0 / 48000.0;
    // The input stops delivering blocks at this count.
    std::atomic<uint64_t> blockLimit{UINT64_MAX};
    std::atomic<bool> looked{false};
    std::mutex m;
    std::vector<std::pair<double, double>> bands; // channel 1's filter of each decay

private:
    CSoundIn& m_engine;
    std::atomic<uint64_t> m_tone{0}, m_blocks{0};
    int m_reads = 0;
    int m_sinceStart = -1;
};

std::string ReadAll(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

void ShortSleep(DWORD) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
}

// The (time, level) rows of each decay table of the page.
std::vector<std::vector<std::pair<double, double>>> DecayTables(const std::string& page) {
    std::vector<std::vector<std::pair<double, double>>> tables;
    size_t at = 0;
    while ((at = page.find("<TABLE", at)) != std::string::npos) {
        const size_t end = page.find("</TABLE>", at);
        const std::string table = page.substr(at, end - at);
        std::vector<std::pair<double, double>> rows;
        const std::string cell = "<TR>\n<TD> ";
        for (size_t r = table.find(cell); r != std::string::npos; r = table.find(cell, r + 1)) {
            double t = 0.0, L = 0.0;
            if (std::sscanf(table.c_str() + r, "<TR>\n<TD> %lf </TD>\n <TD> %lf </TD>", &t, &L) == 2)
                rows.emplace_back(t, L);
        }
        tables.push_back(rows);
        at = end;
    }
    return tables;
}

// The start level of each decay, as the log names it ("Start level %fdB").
std::vector<double> StartLevels(const std::string& log) {
    std::vector<double> levels;
    const std::string key = "Start level ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1))
        levels.push_back(std::atof(log.c_str() + at + key.size()));
    return levels;
}

// Least-squares slope of the rows between 5 and 45 dB below the start level (the first row's when none
// is given), in dB/s.
double FittedSlope(const std::vector<std::pair<double, double>>& rows, double start = NAN) {
    const double L0 = std::isnan(start) ? rows.front().second : start;
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [t, L] : rows)
        if (L <= L0 - 5.0 && L >= L0 - 45.0) {
            n += 1;
            sx += t;
            sy += L;
            sxx += t * t;
            sxy += t * L;
        }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

class ReverbAssistant : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        savedFolder = std::filesystem::current_path();
        std::filesystem::current_path(work.path());
        GetAppFolderTree().SetRootPath(root.path().c_str()); // where the screenshots are taken
        GetAppFolderTree().CreateFolders();
        engine.m_strProgramFolder = work.path().c_str(); // holds no generator program
        SetViewImpulseNeighbour(&plugIn);
        SetAssistantMeter(&meter);
        savedSleep = CAssistantRun::s_pfnSleep;
        CAssistantRun::s_pfnSleep = &ShortSleep;
        savedRCSleep = CSndView::s_pfnRCSleep;
        CSndView::s_pfnRCSleep = &ShortSleep;
        NewDocument(1);
        engine.m_nSampleRate = 48000;
        view = ViewOf(0);
        view->m_pSettings->sampleRate = 48000.0;
    }
    void TearDown() override {
        SetAssistantMeter(nullptr);
        SetViewImpulseNeighbour(nullptr);
        CAssistantRun::s_pfnSleep = savedSleep;
        CSndView::s_pfnRCSleep = savedRCSleep;
        live_view::Fixture::TearDown();
        std::filesystem::current_path(savedFolder);
    }
    bool WaitForEnd() {
        std::shared_ptr<std::atomic<int>> state = view->m_pAssistantState;
        for (int i = 0; i < 60000 && state->load() != 2; ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Pump();
        return state->load() == 2 && !view->IsAssistantRunning();
    }
    bool Run() {
        view->SendMessage(WM_COMMAND, 32894);
        return WaitForEnd();
    }
    // Starts a run and lets it go until it waits for an engine block that does not come: the input stops
    // during the first decay.
    bool StartHeld() {
        meter.blockLimit = 20;
        view->SendMessage(WM_COMMAND, 32894);
        for (int i = 0; i < 20000 && !meter.looked.load(); ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return meter.looked.load() && view->IsAssistantRunning();
    }
    // The decay tables of a whole run on a room device of that response: the engine's own generator
    // plays into it in capture mode 5 and the view's own meter reads the engine's blocks. Empty when the
    // run did not end.
    std::vector<std::vector<std::pair<double, double>>> RunInRoom(const std::string& name,
                                                                  const std::vector<float>& response) {
        SetAssistantMeter(nullptr);
        UseRealMessageClock(); // the view's refresh timer draws, and each drawing is a tone result
        CAssistantRun::s_pfnSleep = savedSleep;
        CSndView::s_pfnRCSleep = savedRCSleep;
        QvxTestAudioRoom room;
        room.response = response;
        room.noiseFloorDb = -110.0;
        TestRoomDevice device(name, room);
        SetASIOInputTestDevice(name, 2, 2);
        CGeneratorMatrix matrix;
        CEngineGeneratorMatrixLink link(matrix);
        engine.InstallGeneratorMatrix(&link);
        engine.m_nCaptureMode = CAPTURE_ASIO_DLL;
        const bool loaded = engine.LoadASIOInput() == 1;
        if (loaded)
            view->RC_start();
        const bool ran = loaded && Run();
        engine.Stop();
        engine.Close();
        engine.InstallGeneratorMatrix(nullptr);
        SetASIOInputTestDevice("");
        EXPECT_TRUE(loaded);
        EXPECT_TRUE(ran);
        return ran ? DecayTables(Page()) : std::vector<std::vector<std::pair<double, double>>>();
    }
    std::string Page() const { return ReadAll(work.path() + "/report/reportReverberation.htm"); }
    std::string Log() const { return ReadAll(work.path() + "/report/reportReverberation.log"); }

    TempDir root{"reverb-root-"};
    TempDir work{"reverb-assistant-"};
    std::filesystem::path savedFolder;
    CWizardReverb_settings reverb;
    CImpulseResponsePlugIn plugIn{&reverb};
    DecayMeter meter{engine};
    CSndView* view = nullptr;
    void (*savedSleep)(DWORD) = nullptr;
    void (*savedRCSleep)(DWORD) = nullptr;
};

} // namespace

TEST(ReverbAssistantBands, CutOffsAroundTheTones) {
    const struct {
        int decay;
        double fs, lower, upper;
    } rows[] = {
        {0, 48000, 10, 50000}, {1, 48000, 950, 1050}, {2, 48000, 150, 250}, {7, 48000, 4950, 5050},
        {6, 8000, 3150, 3250}, {7, 8000, 4950, 4000}, {0, 8000, 10, 50000}, {3, 44100, 350, 450},
    };
    for (const auto& r : rows) {
        const auto [lower, upper] = ReverbAssistantBand(r.decay, r.fs);
        EXPECT_DOUBLE_EQ(lower, r.lower) << r.decay << " at " << r.fs;
        EXPECT_DOUBLE_EQ(upper, r.upper) << r.decay << " at " << r.fs;
    }
}

TEST_F(ReverbAssistant, WithoutAGeneratorNothingStarts) {
    view->SendMessage(WM_COMMAND, 32894);
    Pump();
    EXPECT_FALSE(view->IsAssistantRunning());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Failed Finding Signal Generator Application");
    EXPECT_EQ(captions.back(), "Error");
    EXPECT_FALSE(std::filesystem::exists(work.path() + "/report"));
}

TEST_F(ReverbAssistant, DecaysFallSixtyDecibelsAtTheirRate) {
    GeneratorWindowRecorder generator;
    ASSERT_TRUE(Run());
    const std::string page = Page(), log = Log();
    EXPECT_TRUE(Has(page, "Automatic measurement report"));
    EXPECT_TRUE(Has(page, "Full bandwith test\n"));
    EXPECT_TRUE(Has(page, "Sample rate 48000.000000Hz\n"));
    EXPECT_TRUE(Has(page, "FFT size 4096\n"));
    EXPECT_TRUE(Has(log, "Frequency: 1000.000000Hz measured: 999.500000Hz \nTHDN: -60.000000dB \nlevel: "
                         "-3.000000dB RMS: -6.020600 dB peak (FFT): -6.000000dB peak (time):0.250000\n"));
    EXPECT_TRUE(
        Has(page, "Frequency: 1000.000000Hz measured: 999.500000Hz \n<BR>THDN: -60.000000dB \n<BR>level:"));
    EXPECT_TRUE(Has(page, "Silence level -60.000000dB\n"));
    EXPECT_TRUE(Has(log, "Headroom 57.000000dB   OK\n"));
    EXPECT_TRUE(Has(page, "FFT size 256\n"));
    EXPECT_TRUE(Has(page, "Time resolution 5.333333ms\n"));
    EXPECT_TRUE(Has(page, "White noise full bandwidths\n"));
    EXPECT_TRUE(Has(page, "Frequency 5000.000000Hz"));
    EXPECT_TRUE(Has(log, "Decay with 3200.000000Hz\nStart level -10.000000dB\n"));
    for (const char* picture : {"sine_fullscale.png", "silence.png"})
        EXPECT_TRUE(std::filesystem::exists(work.path() + "/report/" + picture)) << picture;

    const auto tables = DecayTables(page);
    ASSERT_EQ(tables.size(), 8u);
    for (const auto& rows : tables) {
        ASSERT_GE(rows.size(), 3u);
        EXPECT_DOUBLE_EQ(rows.front().first, 0.0);
        EXPECT_DOUBLE_EQ(rows.front().second, -10.0);
        EXPECT_LE(rows.back().second, -70.0);           // ends 60 dB below the start
        EXPECT_GT(rows[rows.size() - 2].second, -70.0); // at the first point there
        EXPECT_NEAR(FittedSlope(rows), -200.0, 20.0);
    }
    // Each decay measured through its own band.
    ASSERT_EQ(meter.bands.size(), 8u);
    EXPECT_EQ(meter.bands[0], std::make_pair(10.0, 50000.0));
    EXPECT_EQ(meter.bands[2], std::make_pair(150.0, 250.0));
    EXPECT_EQ(meter.bands[7], std::make_pair(4950.0, 5050.0));
    // The last record: the last tone with the start bit, sounding; the input filter is off again.
    // (the end message's restart sends records of its own afterwards)
    const CSigGen_settings* lastOfRun = nullptr;
    for (const ReceivedGeneratorRecord& r : generator.received)
        if ((r.record.m_flag & 0x401) == 0x401)
            lastOfRun = &r.record;
    ASSERT_NE(lastOfRun, nullptr);
    const CSigGen_settings& last = *lastOfRun;
    EXPECT_EQ(last.m_mute, 0);
    EXPECT_DOUBLE_EQ(last.m_frequency, 5000.0);
    CIIRfilterSettings filter;
    engine.m_FreeFilter[0][0].getParams(filter);
    EXPECT_EQ(filter.m_enable, 0);
    EXPECT_EQ(engine.fft_size, 1024);
}

TEST_F(ReverbAssistant, ASlowDecayEndsAtHalfASecond) {
    GeneratorWindowRecorder generator;
    meter.rate = 50.0;
    ASSERT_TRUE(Run());
    const auto tables = DecayTables(Page());
    ASSERT_EQ(tables.size(), 8u);
    // 0.5 s in blocks of 256 samples at 48 kHz: the points at 0 .. 93 blocks.
    EXPECT_EQ(tables[0].size(), 94u);
    EXPECT_LT(tables[0].back().first, 0.5);
    EXPECT_GT(tables[0].back().second, -35.0);
}

TEST_F(ReverbAssistant, HeadroomOfTwentyDecibelsIsNotOK) {
    const struct {
        double silence;
        const char *headroom, *verdict;
    } rows[] = {{-23.0, "Headroom 20.000000dB", "   not OK\n"}, {-23.5, "Headroom 20.500000dB", "   OK\n"}};
    for (const auto& r : rows) {
        GeneratorWindowRecorder generator;
        DecayMeter fresh(engine);
        fresh.silence = r.silence;
        SetAssistantMeter(&fresh);
        ASSERT_TRUE(Run()) << r.headroom;
        EXPECT_TRUE(Has(Log(), std::string(r.headroom) + r.verdict)) << r.headroom;
        EXPECT_TRUE(Has(Page(), std::string(r.headroom) + "\n" + r.verdict + "\n<BR>")) << r.headroom;
        SetAssistantMeter(&meter);
    }
}

TEST_F(ReverbAssistant, StoppedInputEndsAtTheStopRequestAndAnotherStartOnlyAsks) {
    GeneratorWindowRecorder generator;
    ASSERT_TRUE(StartHeld());
    HANDLE running = view->m_hAssistantThread.load();
    // A second start asks whether to stop the run; No leaves it waiting.
    SetMessageBoxResponder([this](const MessageBoxRequest& r) {
        boxes.push_back(r.text.GetString());
        return IDNO;
    });
    view->SendMessage(WM_COMMAND, 32894);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), std::string(GetLangString(3).GetString()));
    EXPECT_EQ(view->m_hAssistantThread.load(), running);
    EXPECT_NE(view->m_pAssistantState->load(), 2);
    // Yes asks the run to stop: it ends without its decays and frees the slot.
    SetMessageBoxResponder([this](const MessageBoxRequest& r) {
        boxes.push_back(r.text.GetString());
        return IDYES;
    });
    view->SendMessage(WM_COMMAND, 32894);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(Has(Page(), "White noise full bandwidths"));
    EXPECT_FALSE(Has(Page(), "<TABLE")); // ended inside the first decay
    EXPECT_EQ(engine.fft_size, 1024);    // the end message was posted and handled
}

TEST_F(ReverbAssistant, ViewClosedWhileTheInputIsStopped) {
    GeneratorWindowRecorder generator;
    ASSERT_TRUE(StartHeld());
    std::shared_ptr<std::atomic<int>> state = view->m_pAssistantState;
    view->GetParentFrame()->DestroyWindow();
    Pump();
    for (int i = 0; i < 5000 && state->load() != 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(state->load(), 2);
}

// End to end on a room of T = 0.3 s: the engine's own generator plays into the test device (capture
// mode 5), the room's decays come back through the engine's blocks and the view's own meter. Every
// decay starts from a sounding signal (the tones too) and falls 60 dB; the white noise's decay falls at
// 60 dB / 0.3 s. A single tone's decay in this random-sign room follows that tone's own sum over the
// response's tail, which wanders: by the room's own numbers the free decays of the tones fall at -143
// (400 Hz) to -217 dB/s (200 Hz), so the tones are held to the rate in the smooth room below.
TEST_F(ReverbAssistant, DecaysCapturedInARoomOfAThirdOfASecondFallAtTwoHundredDecibelsPerSecond) {
    const auto tables = RunInRoom("Room of 0.3 s", UnitEnergy(ExactEnergyDecay(48000.0, 0.3)));
    const std::vector<double> starts = StartLevels(Log());
    ASSERT_EQ(tables.size(), 8u);
    ASSERT_EQ(starts.size(), 8u);
    for (size_t i = 0; i < tables.size(); ++i) {
        const auto& rows = tables[i];
        ASSERT_GE(rows.size(), 3u);
        EXPECT_GT(starts[i], -60.0) << i;
        EXPECT_LE(rows.back().second, starts[i] - 60.0) << "decay " << i << " in " << rows.back().first << " s";
    }
    EXPECT_NEAR(FittedSlope(tables[0], starts[0]), -200.0, 20.0);
}

// Seven room modes, one at each tone of the assistant, all decaying 60 dB in 0.3 s (10 ms of zeros
// first, each mode's response at its own frequency about 1). A tone's free decay is its mode's alone
// (the others lie outside its band), so each of the seven tone tables is fitted at 200 dB/s within
// 10 %. (The white noise's decay here is the sum of seven beating modes, not a diffuse decay: it is
// held only to its 60 dB.)
TEST_F(ReverbAssistant, EachToneInARoomOfEquallyDampedModesDecaysAtTwoHundredDecibelsPerSecond) {
    const double fs = 48000.0, a = 6.9078 / 0.3;
    const int zeros = static_cast<int>(std::lround(0.01 * fs));
    std::vector<float> modes(static_cast<size_t>(std::lround((4 * 0.3 + 0.01) * fs)), 0.0f);
    for (size_t i = static_cast<size_t>(zeros); i < modes.size(); ++i) {
        const double t = static_cast<double>(i - static_cast<size_t>(zeros)) / fs;
        double sum = 0.0;
        for (double f : {200.0, 400.0, 800.0, 1000.0, 1600.0, 3200.0, 5000.0})
            sum += std::cos(2 * M_PI * f * t);
        modes[i] = static_cast<float>(2 * a / fs * std::exp(-a * t) * sum);
    }
    const auto tables = RunInRoom("Modes of 0.3 s", modes);
    const std::vector<double> starts = StartLevels(Log());
    ASSERT_EQ(tables.size(), 8u);
    ASSERT_EQ(starts.size(), 8u);
    for (size_t i = 0; i < tables.size(); ++i) {
        const auto& rows = tables[i];
        SCOPED_TRACE(testing::Message() << "decay " << i << " at " << ReverbAssistantFrequency(static_cast<int>(i))
                                        << " Hz");
        ASSERT_GE(rows.size(), 3u);
        EXPECT_LE(rows.back().second, starts[i] - 60.0);
        if (i >= 1) {
            EXPECT_NEAR(FittedSlope(rows, starts[i]), -200.0, 20.0);
        }
    }
}
