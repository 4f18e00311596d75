// The sweeps and the data logger: their steps, what the generator gets, the store, the stop requests and
// the completions.
#include <cmath>
#include <fstream>
#include <sstream>

#include "audio/device_asio_input.h"
#include "dsp/thd_meter_result.h"
#include "engine/engine_generator_matrix_link.h"
#include "generator/generator_matrix.h"
#include "generator/sig_gen_commands.h"
#include "generator/sig_gen_settings.h"
#include "platform/audio/audio_devices.h"
#include "sweep_fixture.h"
#include "tests/support/audio_server.h"
#include "tests/support/file_contents.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(SweepTest, LogFrequencySweepStoresItsFrequenciesPostsAndWritesBothFiles) {
    m_engine.m_datalog_steps = 5;
    m_engine.m_sweep_start = 100.0;
    m_engine.m_sweep_stop = 10000.0;
    m_engine.m_sweep_flags = 1;
    m_engine.m_sweep_level = -20.0;
    m_engine.m_sweep_interval = 300.0;
    m_view->StartFrequencySweep();
    FinishSweep();
    const CTHDmeterHistory& store = m_view->m_sweepResults;
    ASSERT_EQ(store.m_nSteps, 5);
    const double expected[] = {100.0, 316.2278, 1000.0, 3162.278, 10000.0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(store.m_trackingFrequency[static_cast<size_t>(i)], expected[i], expected[i] * 1e-4) << i;
        // The output level of every point is the sweep's level the generator played.
        EXPECT_NEAR(store.m_trackingLevel[static_cast<size_t>(i)], 0.1, 1e-12) << i;
    }
    // Each step waited its settling time with the generator at its frequency and the sweep's level.
    std::vector<SweepWait> steps;
    for (const SweepWait& w : m_waits)
        if (w.ms == 300)
            steps.push_back(w);
    ASSERT_EQ(steps.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(steps[static_cast<size_t>(i)].frequency, expected[i], expected[i] * 1e-4);
        EXPECT_NEAR(steps[static_cast<size_t>(i)].volume, 0.1, 1e-12);
    }
    EXPECT_TRUE(std::filesystem::exists(Path("sweep.log")));
    EXPECT_TRUE(std::filesystem::exists(Path("sweep.log.mta")));
    EXPECT_EQ(m_view->GetViewMode(), MODE_FREQ_SWEEP);
}

TEST_F(SweepTest, LevelSweepInWattsStepsInPowerAndStoresTheAmplitudes) {
    m_engine.m_datalog_steps = 3;
    m_engine.m_level_sweep_start = -20.0;
    m_engine.m_level_sweep_stop = 0.0;
    m_engine.m_sweep_flags = 2 << 1;
    m_engine.m_load_impedance = 8.0;
    m_engine.m_sweep_interval = 500.0;
    m_view->m_pSettings->thdMarking = 0;
    m_view->StartLevelSweep();
    // The harmonics are shown while the sweep runs and the earlier choice comes back at its end.
    EXPECT_EQ(m_view->m_pSettings->thdMarking, 1);
    FinishSweep();
    EXPECT_EQ(m_view->m_pSettings->thdMarking, 0);
    const double expected[] = {0.1, 0.710633, 1.0};
    const CTHDmeterHistory& store = m_view->m_sweepResults;
    ASSERT_EQ(store.m_nSteps, 3);
    std::vector<double> sent;
    for (const SweepWait& w : m_waits)
        if (w.ms == 400)
            sent.push_back(w.volume);
    ASSERT_EQ(sent.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(store.m_trackingLevel[static_cast<size_t>(i)], expected[i], expected[i] * 1e-4) << i;
        EXPECT_NEAR(sent[static_cast<size_t>(i)], expected[i], expected[i] * 1e-4) << i;
    }
    EXPECT_EQ(m_view->GetViewMode(), MODE_LEVEL_SWEEP);
    EXPECT_TRUE(std::filesystem::exists(Path("sweep.log")));
}

TEST_F(SweepTest, MeterRecordCarriesTheLevelOfTheLastRecordThatSetIt) {
    const auto carried = [&] {
        auto r = std::make_unique<CTHDmeterResult>();
        m_view->CopyMeterRecord(*r);
        return r->m_trackingLevel;
    };
    // Before the view set any level: the engine's generator record.
    m_engine.m_SigGenSettings.m_volume = 0.25;
    EXPECT_EQ(carried(), 0.25);
    struct Case {
        int flag;
        double volume;
        double expected;
    };
    const Case cases[] = {
        {SG_CMD_MODE_MUTE_LEVEL, 0.3, 0.3},
        {SG_CMD_FREQ_MODE_MUTE, 0.9, 0.3}, // frequency, mode and output switch only
        {SG_CMD_FREQ, 0.8, 0.3},
        {SG_CMD_MUTE_LEVEL | SG_FLAG_UPDATE_PANEL, 0.2, 0.2},
        {SG_CMD_SET_ALL, 0.7, 0.7},
    };
    for (const Case& c : cases) {
        CSigGen_settings rec;
        rec.SetDefaults();
        rec.m_flag = c.flag;
        rec.m_volume = c.volume;
        m_view->SetSigGen(rec);
        EXPECT_EQ(carried(), c.expected) << c.flag;
    }
}

TEST(SweepSteps, OneStepUsesOnlyTheStartAndNeverAnInfiniteValue) {
    for (int unit : {0, 1, 2}) {
        const double step = LevelSweepStep(unit, 1, -6.0, 0.0, 8.0);
        EXPECT_EQ(step, 0.0) << unit;
        EXPECT_NEAR(LevelSweepAmplitude(unit, 0, -6.0, step, 8.0), std::pow(10.0, -6.0 / 20.0), 1e-12) << unit;
    }
    double f[1] = {0.0};
    SweepFrequencies(250.0, 8000.0, 1, true, f);
    EXPECT_EQ(f[0], 250.0);
    // From 0 Hz logarithmic steps go linearly.
    double g[3];
    SweepFrequencies(0.0, 1000.0, 3, true, g);
    EXPECT_EQ(g[1], 500.0);
    EXPECT_EQ(g[2], 1000.0);
    // A 2-D step count runs whole rows: 2.5 gives 3, none gives 0.
    EXPECT_EQ(Sweep2DCount(2.5), 3);
    EXPECT_EQ(Sweep2DCount(2.0), 2);
    EXPECT_EQ(Sweep2DCount(0.0), 0);
    EXPECT_EQ(Sweep2DCount(std::nan("")), 0);
    EXPECT_EQ(SweepWaitMs(-1.0), 0u);
    EXPECT_EQ(SweepWaitMs(333.3), 333u);
}

TEST_F(SweepTest, OneStepLevelSweepSendsExactlyTheStartLevel) {
    m_engine.m_datalog_steps = 1;
    m_engine.m_level_sweep_start = -6.0;
    m_engine.m_level_sweep_stop = 0.0;
    m_engine.m_sweep_flags = 0;
    m_engine.m_sweep_interval = 200.0;
    m_view->StartLevelSweep();
    FinishSweep();
    ASSERT_EQ(m_view->m_sweepResults.m_nSteps, 1);
    EXPECT_EQ(m_view->m_sweepResults.m_trackingLevel[0], std::pow(10.0, -6.0 / 20.0));
    EXPECT_EQ(m_view->m_sweepLevelStep, 0.0);
}

TEST_F(SweepTest, StopAfterTheSecondPointPostsNothingAndKeepsZerosAfterIt) {
    m_engine.m_datalog_steps = 5;
    m_engine.m_sweep_start = 100.0;
    m_engine.m_sweep_stop = 500.0;
    m_engine.m_sweep_flags = 0;
    m_engine.m_sweep_interval = 300.0;
    int settled = 0;
    m_onWait = [&](size_t) {
        if (m_waits.back().ms == 300 && ++settled == 3)
            m_engine.m_sweep_start = -std::fabs(m_engine.m_sweep_start.load());
    };
    m_view->StartFrequencySweep();
    FinishSweep();
    const CTHDmeterHistory& store = m_view->m_sweepResults;
    EXPECT_EQ(store.m_nSteps, 5);
    EXPECT_FALSE(std::filesystem::exists(Path("sweep.log")));
    // The frequencies are the table; the measured values after the stop stay zero.
    EXPECT_EQ(m_view->m_sweepResults.m_trackingFrequency[4], 500.0);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(store.m_phaseDifference[static_cast<size_t>(i)], 0.0);
    EXPECT_NE(m_view->GetViewMode(), MODE_FREQ_SWEEP);
}

TEST_F(SweepTest, DataloggerRowsFollowTheTruncatedInterval) {
    m_engine.m_datalog_rate = 60.0;
    m_engine.m_datalog_minutes = 0.05;
    m_filePath = Path("logger.log");
    m_view->OnDatalogger();
    FinishDatalogger();
    EXPECT_EQ(m_view->m_dataloggerSteps, 3);
    const std::vector<std::string> lines = Lines(ReadAll(Path("logger.log")));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Datalogger ");
    std::vector<std::string> times;
    for (const std::string& l : lines)
        if (!l.empty() && std::isdigit(static_cast<unsigned char>(l[0])) && l.find('\t') != std::string::npos &&
            l.find("Samplerate") == std::string::npos)
            times.push_back(l.substr(0, l.find('\t')));
    EXPECT_EQ(times, (std::vector<std::string>{"0", "1000", "2000"}));
    EXPECT_TRUE(m_boxes.saw("Datalog finished\nData saved."));
    EXPECT_EQ(m_view->GetStatusText(), "");
    // Each sample waited one interval.
    ASSERT_EQ(m_waits.size(), 3u);
    EXPECT_EQ(m_waits[0].ms, 1000u);
}

TEST_F(SweepTest, DataloggerWithoutSamplesWritesHeaderAndTitleOnly) {
    m_engine.m_datalog_rate = 0.5;
    m_engine.m_datalog_minutes = 1.0;
    m_filePath = Path("empty.log");
    m_view->OnDatalogger();
    FinishDatalogger();
    EXPECT_TRUE(m_waits.empty());
    const std::string text = ReadAll(Path("empty.log"));
    EXPECT_NE(text.find("\ntime [ms]\tpeak_level[dB]\tpeak_frequency[Hz]\tinband_level[dB]\tTHDN[dB]\tTHD[dB]"),
              std::string::npos);
    EXPECT_EQ(text.find("Tonzuschlag"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.substr(text.rfind("time [ms]")).find('\n'), text.size() - text.rfind("time [ms]") - 1);
}

TEST_F(SweepTest, RemoteSweepAfterAStoppedDataloggerDoesNotWaitOnTheStopValue) {
    m_engine.m_sweep_interval = -1.0; // what a stopped data logger leaves
    m_engine.m_datalog_steps = 2;
    m_engine.m_sweep_start = 1000.0;
    m_engine.m_sweep_stop = 2000.0;
    const char* folder = "remote";
    std::filesystem::create_directories(Path(folder));
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(Path(folder));
    CRemoteCommand c;
    c.m_nCommand = 20014;
    float zero = 0.0f;
    std::memcpy(&c.m_args[0], &zero, sizeof zero);
    m_view->RC_sendCMD(&c);
    FinishSweep();
    std::filesystem::current_path(old);
    EXPECT_EQ(m_view->m_sweepResults.m_nSteps, 2);
    for (const SweepWait& w : m_waits)
        EXPECT_LE(w.ms, 100u);
    EXPECT_TRUE(std::filesystem::exists(Path("remote/default.log")));
    EXPECT_EQ(m_view->m_bSweepBusy, 0);
}

TEST_F(SweepTest, RemoteSweepWithANegativeArgumentDoesNothing) {
    CRemoteCommand c;
    c.m_nCommand = 20015;
    float minusOne = -1.0f;
    std::memcpy(&c.m_args[0], &minusOne, sizeof minusOne);
    m_view->RC_sendCMD(&c);
    Pump();
    EXPECT_EQ(m_view->m_sweepThread.load(), nullptr);
    EXPECT_EQ(m_view->m_sweepResults.m_nSteps, 0);
}

class Sweep2DTest : public SweepTest {
protected:
    void SetUp() override {
        SweepTest::SetUp();
        // The ASIO input plays its own generator: the generator program check passes.
        m_engine.m_nCaptureMode = CAPTURE_ASIO_DLL;
        m_filePath = Path("grid.log");
    }
    void Configure(double frequencySteps, double levelSteps) {
        CViewSettings::LevelSweep& z = m_view->m_pSettings->levelSweep;
        z.frequencySteps = frequencySteps;
        z.levelSteps = levelSteps;
        z.startFrequency = 100.0;
        z.stopFrequency = 400.0;
        z.startLevel = -20.0;
        z.stopLevel = 0.0;
        z.timePerStepMs = 50.0;
        z.logSteps = 0;
    }
};

TEST_F(Sweep2DTest, FractionalStepCountsMeasureWholeRowsInsideTheStore) {
    Configure(2.5, 2.0);
    m_view->OnSweep2D();
    FinishSweep();
    const CTHDmeterHistory& store = m_view->m_sweepResults;
    ASSERT_EQ(store.m_nSteps, 6);
    EXPECT_EQ(m_waits.size(), 6u);
    const double rows[] = {100.0, 250.0, 400.0};
    // Each point keeps the level its column played: -20 dB and 0 dB.
    const double columns[] = {0.1, 1.0};
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(store.m_trackingFrequency[static_cast<size_t>(k)], rows[k / 2], 1e-9) << k;
        EXPECT_NEAR(store.m_trackingLevel[static_cast<size_t>(k)], columns[k % 2], 1e-12) << k;
    }
    EXPECT_TRUE(m_boxes.saw("Frequency Level Sweep finished\nData saved."));
    const std::string table = ReadAll(Path("grid.log_THD"));
    EXPECT_NE(table.find("\ntrack_frequency\t-20.00dB\t0.00dB\t\n"), std::string::npos);
    for (const char* name : {"peak_level", "inband_level", "THDN"})
        EXPECT_TRUE(std::filesystem::exists(Path(std::string("grid.log_") + name))) << name;
    EXPECT_EQ(m_view->m_pSettings->resultCount, 65);
    EXPECT_EQ(m_view->m_nSweepPoints, 6);
}

TEST_F(Sweep2DTest, OneLevelColumnIsTitledWithTheStartLevel) {
    Configure(1.0, 1.0);
    m_view->OnSweep2D();
    FinishSweep();
    const std::string table = ReadAll(Path("grid.log_peak_level"));
    EXPECT_NE(table.find("\ntrack_frequency\t-20.00dB\t\n"), std::string::npos);
    EXPECT_EQ(table.find("nan"), std::string::npos);
}

TEST_F(Sweep2DTest, TenThousandPointsAreRefused) {
    Configure(100.0, 100.0);
    m_view->OnSweep2D();
    EXPECT_TRUE(m_boxes.saw("Total number of steps must be less than 10000"));
    EXPECT_EQ(m_view->m_sweepThread.load(), nullptr);
    EXPECT_TRUE(m_fileRequests.empty());
}

TEST_F(SweepTest, SweepCommandWithoutTheGeneratorProgramStartsNothing) {
    m_view->OnFrequencySweep();
    EXPECT_TRUE(m_boxes.saw("Failed Finding Signal Generator Application"));
    EXPECT_EQ(m_view->m_sweepThread.load(), nullptr);
    EXPECT_TRUE(m_fileRequests.empty());
}

TEST_F(SweepTest, FrequencySweepCommandAsksForTheLogFileAndWarnsOfTheResolution) {
    m_engine.m_nCaptureMode = CAPTURE_ASIO_DLL;
    m_engine.m_datalog_steps = 2;
    m_engine.m_sweep_start = 0.0;
    m_engine.m_sweep_stop = 1000.0;
    m_engine.m_sweep_interval = 20000.0;
    m_filePath = Path("command.log");
    m_view->OnFrequencySweep();
    ASSERT_EQ(m_fileRequests.size(), 1u);
    EXPECT_EQ(m_fileRequests[0].defaultExtension, ".log");
    EXPECT_EQ(m_fileRequests[0].filter, "Log files (*.log) | *.log||");
    // A start of 0 Hz recommends the largest FFT size instead of dividing by zero.
    bool warned = false;
    for (const std::string& t : m_boxes.texts)
        warned = warned || t.find(std::to_string(CSoundIn::kMaxFFTSize)) != std::string::npos;
    EXPECT_TRUE(warned);
    FinishSweep();
    EXPECT_EQ(std::string(m_view->m_strSweepLogFile.GetString()), Path("command.log"));
    EXPECT_TRUE(std::filesystem::exists(Path("command.log")));
}

TEST_F(SweepTest, ClosingTheViewStopsItsRunWithoutACompletion) {
    m_engine.m_datalog_steps = 50;
    m_engine.m_sweep_start = 100.0;
    m_engine.m_sweep_stop = 5000.0;
    m_engine.m_sweep_interval = 200.0;
    // Every wait lasts until the stop request.
    CSweepFeatures::s_pfnWait = [](DWORD, const std::atomic<double>&) {
        while (s_current->m_engine.m_sweep_start.load() >= 0.0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    m_view->StartFrequencySweep();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    m_view->StopSweepRuns();
    EXPECT_EQ(m_view->m_sweepThread.load(), nullptr);
    EXPECT_LT(m_engine.m_sweep_start.load(), 0.0);
    Pump();
    EXPECT_FALSE(std::filesystem::exists(Path("sweep.log")));
    CSweepFeatures::s_pfnWait = &RecordWait;
}

class TwoViewRunTest : public SweepTest {
protected:
    int Views() const override { return 2; }
};

TEST_F(TwoViewRunTest, FinishedFrequencySweepIsCopiedIntoTheOtherView) {
    auto* other = dynamic_cast<CSndView*>(m_doc->findView(1));
    ASSERT_NE(other, nullptr);
    m_engine.m_datalog_steps = 3;
    m_engine.m_sweep_start = 200.0;
    m_engine.m_sweep_stop = 800.0;
    m_engine.m_sweep_flags = 0;
    m_engine.m_sweep_interval = 100.0;
    __atomic_store_n(&m_view->m_bSweepBusy, 1, __ATOMIC_RELEASE);
    m_view->StartFrequencySweep();
    FinishSweep();
    EXPECT_EQ(m_view->m_bSweepBusy, 0);
    ASSERT_EQ(other->m_sweepResults.m_nSteps, 3);
    EXPECT_EQ(other->m_sweepResults.m_trackingFrequency[1], 500.0);
    EXPECT_EQ(other->GetViewMode(), MODE_FREQ_SWEEP);
}

// The whole chain on a device of the audio layer: the sweep command of the view sets the engine's own
// generator, which plays through the generator matrix into the device's output, and the engine measures
// what the device's input brings back (the capture mode whose own generators play, so no generator
// program is needed). The waits take their real time.
class SweepOnDeviceTest : public SweepTest {
protected:
    void TearDown() override {
        m_engine.Stop();
        m_engine.Close();
        SetASIOInputTestDevice("");
        m_engine.InstallGeneratorMatrix(nullptr);
        SweepTest::TearDown();
    }
    static void RealWait(DWORD ms, const std::atomic<double>& stopValue) {
        for (DWORD waited = 0; waited < ms && stopValue.load() >= 0.0; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<DWORD>(5, ms - waited)));
    }
    // A logarithmic sweep of 5 steps from 100 Hz to 10 kHz at -20 dB through the sweep command on the
    // device; the first channel's RMS of every point in dB.
    std::vector<double> SweepOn(const std::string& device, double settleMs) {
        SetASIOInputTestDevice(device, 2, 2);
        m_engine.InstallGeneratorMatrix(&m_link);
        m_engine.m_nCaptureMode = CAPTURE_ASIO_DLL;
        m_engine.m_nChannelMode = CHANNEL_DUAL;
        m_engine.m_nSampleRate = 48000;
        m_engine.fft_size = 4096;
        m_engine.m_nAverage = 1;
        if (m_engine.LoadASIOInput() != 1) {
            ADD_FAILURE() << "the device " << device << " does not play the ASIO input";
            return {};
        }
        m_view->OnStart();
        PumpUntil([&] { return m_engine.m_nPublished > 0; });

        m_engine.m_datalog_steps = 5;
        m_engine.m_sweep_start = 100.0;
        m_engine.m_sweep_stop = 10000.0;
        m_engine.m_sweep_flags = 1;
        m_engine.m_sweep_level = -20.0;
        m_engine.m_sweep_interval = settleMs;
        m_filePath = Path(device + ".log");
        CSweepFeatures::s_pfnWait = &RealWait;
        m_view->OnFrequencySweep();
        EXPECT_EQ(m_fileRequests.size(), 1u);
        FinishSweep();

        const CTHDmeterHistory& store = m_view->m_sweepResults;
        EXPECT_EQ(store.m_nSteps, 5);
        std::vector<double> levels;
        const double expected[] = {100.0, 316.23, 1000.0, 3162.3, 10000.0};
        for (int i = 0; i < std::min(store.m_nSteps, 5); ++i) {
            const size_t k = static_cast<size_t>(i);
            EXPECT_NEAR(store.m_trackingFrequency[k], expected[i], expected[i] * 1e-4) << i;
            levels.push_back(20.0 * std::log10(store.getValue(THD_ITEM_RMS, i, 0) + 1e-30));
        }
        // The completion came: the view plots the sweep and both files are written.
        EXPECT_EQ(m_view->GetViewMode(), MODE_FREQ_SWEEP);
        EXPECT_TRUE(std::filesystem::exists(m_filePath));
        EXPECT_TRUE(std::filesystem::exists(m_filePath + ".mta"));
        // The device is let go while its service is still there.
        m_engine.Stop();
        m_engine.Close();
        return levels;
    }
    // Every point within the tolerance of the first one and of the sine the generator played: 0.1
    // (-20 dB) at its peak, -23.01 dB RMS.
    static void ExpectEqualLevels(const std::vector<double>& levels, double tolerance) {
        ASSERT_EQ(levels.size(), 5u);
        const double played = 20.0 * std::log10(0.1 / std::sqrt(2.0));
        for (size_t i = 0; i < levels.size(); ++i) {
            EXPECT_NEAR(levels[i], levels[0], tolerance) << "point " << i;
            EXPECT_NEAR(levels[i], played, tolerance) << "point " << i;
        }
    }

    CGeneratorMatrix m_matrix;
    CEngineGeneratorMatrixLink m_link{m_matrix};
};

TEST_F(SweepOnDeviceTest, OnLoopbackEveryPointHasTheSameLevel) {
    ExpectEqualLevels(SweepOn("Loopback", 500.0), 0.2);
}

// The "pulse" device of a sound server of the test's own: played to its null sink and recorded from the
// sink's monitor.
TEST_F(SweepOnDeviceTest, OnTheSoundServerEveryPointHasTheSameLevel) {
    AudioServer server;
    if (!server.running())
        GTEST_SKIP() << server.error();
    const auto defined = [](bool capture) {
        for (const QvxAudioDevice& d : QvxAudioDevices(capture))
            if (d.name == "pulse")
                return true;
        return false;
    };
    if (!defined(true) || !defined(false))
        GTEST_SKIP() << "ALSA defines no \"pulse\" device (the PulseAudio plug-in of scripts/install-deps)";
    ExpectEqualLevels(SweepOn("pulse", 1000.0), 0.5);
}

} // namespace
