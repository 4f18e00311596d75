// The two-device station's test cycle on processed blocks: states and their timing in samples, the
// lines, the verdicts and the commands to the station window, the recordings and the debug input.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/audio_out_mme.h"
#include "audio/wavread.h"
#include "audio/wavwrite.h"
#include "common/object_valid.h"
#include "engine/engine_instance.h"
#include "engine/harvel_station_owner.h"
#include "engine/sound_in.h"
#include "platform/system/clock.h"
#include "platform/system/debug_output.h"
#include "production/harvel_dsp_control.h"
#include "tests/audio/capture_test_util.h"
#include "tests/production/command_recorder.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kBlock = 480; // 10 ms at 48 kHz

std::vector<std::string>* g_trace = nullptr;
void CollectTrace(const char* line) {
    if (g_trace)
        g_trace->push_back(line);
}

class HarvelStationTest : public ::testing::Test {
protected:
    void SetUp() override {
        e.m_nSampleRate = 48000;
        e.m_nChannels = 2;
        c.m_nValid = OBJECT_VALID_MARK;
        c.m_hStationWindow = window.hwnd();
        for (int i = 0; i < CSoundIn::kChannels; ++i)
            e.m_HarvelDSPevaluation[i].m_settings.m_pOwner = &c;
        g_trace = &trace;
        SetDebugOutputHook(&CollectTrace);
    }
    void TearDown() override {
        SetDebugOutputHook(nullptr);
        g_trace = nullptr;
    }
    // Writes the settings as the window does and switches the station on.
    void SwitchOn(int measTime2 = 0, int method = CHarvelDSPsettings::METHOD_LEVEL) {
        c.BeginSettingsWrite();
        c.m_nMeasTime2 = measTime2;
        c.m_nMethod = method;
        c.m_bEnabled = 1;
        c.EndSettingsWrite();
    }
    // One block per call: channel 1 and 2 as the functions give them for that call.
    template <class F1, class F2> void Run(int calls, F1 ch1, F2 ch2) {
        std::vector<float> block(2 * kBlock);
        for (int n = 0; n < calls; ++n) {
            for (int j = 0; j < kBlock; ++j) {
                block[j] = ch1(m_sample + j);
                block[kBlock + j] = ch2(m_sample + j);
            }
            m_sample += kBlock;
            e.ProcessHarvelStations(block.data(), kBlock, kBlock);
            states.push_back(e.m_HarvelDSPevaluation[0].m_nState);
            lines.emplace_back(c.m_Station1.m_Messung.m_nLevel.load(),
                               c.m_Station1.m_Resultat.m_nLevel.load());
        }
    }
    void RunSilence(int calls) { Run(calls, Silence, Silence); }
    static float Silence(long long) { return 0.0f; }
    static float Tone(long long i) {
        return static_cast<float>(0.1 * std::sin(2.0 * M_PI * 1000.0 * i / 48000.0));
    }
    // The runs of equal states: {state, calls}.
    std::vector<std::pair<int, int>> Runs() const {
        std::vector<std::pair<int, int>> runs;
        for (int s : states)
            if (!runs.empty() && runs.back().first == s)
                ++runs.back().second;
            else
                runs.emplace_back(s, 1);
        return runs;
    }
    std::vector<int> Results() {
        std::vector<int> out;
        for (int id : window.take())
            if (id != CHarvelDSPevaluation::CMD_DISPLAY)
                out.push_back(id);
        return out;
    }
    bool Traced(const std::string& line) const {
        for (const auto& t : trace)
            if (t == line)
                return true;
        return false;
    }

    std::unique_ptr<CSoundIn> m_engine = std::make_unique<CSoundIn>();
    CSoundIn& e = *m_engine;
    CHarvelDSPcontrol c;
    CommandRecorder window;
    std::vector<std::string> trace;
    std::vector<int> states;
    std::vector<std::pair<int, int>> lines;
    long long m_sample = 0;
};

TEST_F(HarvelStationTest, MillisecondsBecomeSamplesOfTheEnginesRate) {
    EXPECT_EQ(e.HarvelSamples(1600), 76800);
    EXPECT_EQ(e.HarvelSamples(86400000), 4147200000LL);
    e.m_nSampleRate = 44100;
    EXPECT_EQ(e.HarvelSamples(1), 44);
    EXPECT_EQ(e.HarvelSamples(100), 4410);
}

TEST_F(HarvelStationTest, WithoutTheCardASingleMeasurementRunsItsCycle) {
    SwitchOn(0);
    RunSilence(212);
    // Reset, Idle and Wait start in the first call; 200 ms of waiting; 1600 ms measuring; the setup time
    // before the rising edge; the hold time; back to Reset and at once waiting again.
    const std::vector<std::pair<int, int>> expected = {{10, 20}, {3, 160}, {4, 10}, {5, 20}, {0, 1}, {10, 1}};
    EXPECT_EQ(Runs(), expected);
    EXPECT_EQ(lines[0], std::make_pair(1, 0));
    EXPECT_EQ(lines[25].first, 0);
    EXPECT_EQ(lines[185].first, 0);
    for (int i = 190; i < 210; ++i)
        EXPECT_EQ(lines[i].first, 1) << i;
    EXPECT_EQ(lines[210], std::make_pair(1, 0));
    EXPECT_TRUE(Traced("Harvel: START vom FA erkannt (simuliert da ohne HW)\n"));
    EXPECT_TRUE(Traced("Harvel: Countdown wait_station_START to 9600 samples\n"));
    EXPECT_EQ(Results(), (std::vector<int>{23003, 23013})); // silence is OK on both stations
    EXPECT_TRUE(Traced("Harvel: GOOD Device\n"));
}

TEST_F(HarvelStationTest, APositiveSecondMeasurementTimeRunsTwoMeasurementsWithAPause) {
    e.m_nChannels = 1; // station 1 alone, so that the trace holds its steps only
    SwitchOn(1600);
    RunSilence(461);
    const std::vector<std::pair<int, int>> expected = {{10, 20},  {20, 160}, {24, 100},
                                                       {21, 160}, {5, 20},   {0, 1}};
    EXPECT_EQ(Runs(), expected);
    // Measurement 1's end, its judgement and the pause's start in one call; after measurement 2 the
    // rising edge at once.
    std::vector<std::string> steps;
    for (const auto& t : trace)
        if (t.rfind("Harvel: Signalanalyse", 0) == 0 || t == "Harvel: Steigende Flanke für Impuls\n")
            steps.push_back(t);
    EXPECT_EQ(steps, (std::vector<std::string>{"Harvel: Signalanalyse Messung 1 beendet\n",
                                               "Harvel: Signalanalyse Messung 1 Ready\n",
                                               "Harvel: Signalanalyse Pause nach Messung 1 beendet\n",
                                               "Harvel: Signalanalyse Messung 2 beendet\n",
                                               "Harvel: Steigende Flanke für Impuls\n"}));
}

TEST_F(HarvelStationTest, LevelVerdictsForcedResultsAndTheResultLine) {
    struct Row {
        bool tone;
        int schlecht, gut, inverted;
        int command, resultLine;
    };
    const Row rows[] = {
        {true, 0, 0, 1, 23002, 1},  // -23 dB against -40 dB: DEFECT, inverted line
        {true, 0, 0, 0, 23002, 0},  // the same, line not inverted
        {false, 0, 0, 1, 23003, 0}, // silence: OK
        {false, 0, 0, 0, 23003, 1}, {false, 1, 0, 0, 23002, 0}, // "Immer 'schlecht'"
        {true, 1, 1, 0, 23003, 1},                              // "Immer 'Gut'" wins over it
        {true, 0, 1, 0, 23003, 1},
    };
    for (const Row& r : rows) {
        HarvelStationTest::TearDown();
        states.clear();
        lines.clear();
        // Each row is a new device: the level filter keeps the last tone's energy from block to block.
        for (int i = 0; i < 2; ++i)
            e.m_HarvelDSPevaluation[i].m_lowPass.reset();
        c.m_bImmerSchlecht = r.schlecht;
        c.m_bImmerGut = r.gut;
        c.m_bAusgangInvertiert = r.inverted;
        SwitchOn(0);
        Run(185, r.tone ? Tone : Silence, Silence);
        EXPECT_EQ(states.back(), 4);
        EXPECT_EQ(lines.back(), std::make_pair(0, r.resultLine)) << (&r - rows);
        const std::vector<int> results = Results();
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(results[0], r.command) << (&r - rows);
        HarvelStationTest::SetUp();
    }
}

TEST_F(HarvelStationTest, ToneOnChannel1IsJudgedAt23dB) {
    SwitchOn(0);
    Run(185, Tone, Silence);
    EXPECT_TRUE(Traced("Harvel:############# VST  Messung -23.0dB THR -40.0dB\n"));
    EXPECT_TRUE(Traced("Harvel:############# VST  Messung -infdB THR -40.0dB\n"));
    EXPECT_EQ(Results(), (std::vector<int>{23002, 23013}));
    EXPECT_TRUE(Traced("Harvel: BAD Device\n"));
}

TEST_F(HarvelStationTest, DefectInMeasurement1StaysDefect) {
    // Percentile method: silence in measurement 1 gives 0 (DEFECT at 0.2), a tone in measurement 2
    // alone would pass.
    SwitchOn(1600, CHarvelDSPsettings::METHOD_PERCENTILE);
    const auto toneAfterPause = [](long long i) { return i >= 281LL * kBlock ? Tone(i) : 0.0f; };
    Run(441, toneAfterPause, Tone);
    EXPECT_EQ(states.back(), 5);
    EXPECT_NEAR(e.m_HarvelDSPevaluation[0].m_fPercentileResult, 0.99, 0.02); // measurement 2 by itself
    EXPECT_EQ(e.m_HarvelDSPevaluation[0].m_bDefect1, 1);
    EXPECT_EQ(Results(), (std::vector<int>{23002, 23013}));
}

TEST_F(HarvelStationTest, DisplayCommandEvery100msOfSamplesPerStation) {
    SwitchOn(0);
    RunSilence(30);
    int displays = 0;
    for (int id : window.take())
        displays += id == CHarvelDSPevaluation::CMD_DISPLAY;
    EXPECT_EQ(displays, 2 * 3);
    EXPECT_EQ(c.m_Station1.m_nState.load(), 3);
}

TEST_F(HarvelStationTest, NothingRunsWithoutAValidControlBlockOrWhileOff) {
    SwitchOn(0);
    c.m_nValid = 0;
    RunSilence(3);
    EXPECT_EQ(c.m_bSettingsChanged.load(), 1);
    EXPECT_EQ(e.m_HarvelDSPevaluation[0].m_bEnabled, 0);
    c.m_nValid = OBJECT_VALID_MARK;
    c.BeginSettingsWrite();
    c.m_bEnabled = 0;
    c.EndSettingsWrite();
    RunSilence(3);
    EXPECT_EQ(c.m_bSettingsChanged.load(), 0);
    EXPECT_EQ(states, (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(window.take().empty());
}

TEST_F(HarvelStationTest, SettingsAreNotTakenWhileTheWindowWritesThem) {
    c.BeginSettingsWrite();
    c.m_bEnabled = 1;
    c.m_nMeasTime1 = 500;
    c.m_bSettingsChanged = 1; // a flag left from before
    RunSilence(2);
    EXPECT_EQ(e.m_HarvelDSPevaluation[0].m_settings.m_nMeasTime1.load(), 1600);
    EXPECT_EQ(e.m_HarvelDSPevaluation[1].m_bEnabled, 0);
    c.EndSettingsWrite();
    RunSilence(1);
    EXPECT_EQ(c.m_bSettingsChanged.load(), 0);
    for (int i : {0, 1, 63}) {
        EXPECT_EQ(e.m_HarvelDSPevaluation[i].m_settings.m_nMeasTime1.load(), 500) << i;
        EXPECT_EQ(e.m_HarvelDSPevaluation[i].m_bEnabled, 1) << i;
    }
}

TEST_F(HarvelStationTest, StartPulseFromTheInputAndTheStartTimeout) {
    c.m_bOhneNIKarte = 0;
    CNIdeviceControlInput& input = c.StartInput();
    input.m_nState = CNIdeviceControlInput::STATE_OPEN; // polled by hand instead of its thread
    SwitchOn(0);
    RunSilence(1);
    EXPECT_EQ(states.back(), 10);
    EXPECT_EQ(e.m_HarvelDSPevaluation[0].m_nCountdown, 4147200000LL);
    int calls = 1;
    while (!input.detected() && calls < 200) {
        for (int k = 0; k < 2; ++k)
            input.poll(); // 10 ms of the input's time per block
        RunSilence(1);
        ++calls;
    }
    RunSilence(1);
    EXPECT_EQ(states.back(), 3);
    EXPECT_TRUE(Traced("Harvel: START vom FA erkannt. Pulse länge 0 ms\n"));
    input.m_nState = CNIdeviceControlInput::STATE_CLOSED;

    // No pulse within the start wait: the timeout command and a new cycle.
    HarvelStationTest::TearDown();
    states.clear();
    window.take();
    for (int i = 0; i < 2; ++i)
        e.m_HarvelDSPevaluation[i].m_nStartWaitLimit = 50;
    SwitchOn(0);
    RunSilence(6);
    EXPECT_EQ(Results(), (std::vector<int>{23004, 23014}));
    EXPECT_EQ(states, (std::vector<int>{10, 10, 10, 10, 10, 0}));
    HarvelStationTest::SetUp();
}

TEST_F(HarvelStationTest, RecordsEachMeasurementAsFloatWaveFiles) {
    TempDir dir;
    c.m_strMeasurementFolder = dir.path().c_str();
    c.m_strStartStamp = "2026_12_17_10_0_0";
    c.m_bWaveLogger = 1;
    SwitchOn(0);
    Run(212, Tone, Silence);
    for (const char* name : {"/2026_12_17_10_0_0_ST1_0.wav", "/2026_12_17_10_0_0_ST2_0.wav"}) {
        Cwavread r;
        r.open((dir.path() + name).c_str());
        ASSERT_TRUE(r.isOpen()) << name;
        EXPECT_EQ(r.m_info.m_sampleRate, 48000.0);
        EXPECT_EQ(r.m_info.m_bitsPerSample, 32);
        EXPECT_EQ(r.m_info.m_frames, 76800);
    }
    // The next cycle opens the next file of the series.
    EXPECT_TRUE(c.m_Station1.m_wavWriter.isOpen());
    EXPECT_EQ(c.m_Station1.m_nFileCounter.load(), 2);
}

TEST_F(HarvelStationTest, TheDebugInputReplacesChannel1) {
    TempDir dir;
    const std::string path = dir.file("tone.wav");
    {
        Cwavwrite w;
        w.setFormatFloat32();
        w.setMono();
        w.m_inputRate = 48000;
        ASSERT_EQ(w.open(path.c_str()), 1);
        std::vector<float> x(48000);
        for (int i = 0; i < 48000; ++i)
            x[i] = Tone(i);
        w.write(x.data(), 48000);
        w.close();
    }
    c.m_strDebugFile = path.c_str();
    c.m_bDebugInput = 1;
    SwitchOn(0);
    RunSilence(185);
    EXPECT_EQ(Results(), (std::vector<int>{23002, 23013}));
    EXPECT_FALSE(c.m_debugReader.isOpen());
}

TEST_F(HarvelStationTest, AReleasedOwnerIsNoLongerReachedByTheProcessingThread) {
    // The processing thread runs cycles without pause while control blocks come and go; each is freed
    // right after its release, so a cycle still using one would read freed memory.
    for (int i = 0; i < CSoundIn::kChannels; ++i)
        e.m_HarvelDSPevaluation[i].m_settings.m_pOwner = nullptr;
    std::atomic<bool> stop{false};
    std::atomic<long long> cycles{0};
    std::thread processing([&] {
        std::vector<float> block(2 * kBlock, 0.01f);
        while (!stop.load()) {
            e.ProcessHarvelStations(block.data(), kBlock, kBlock);
            ++cycles;
        }
    });
    for (int n = 0; n < 200; ++n) {
        auto owner = std::make_unique<CHarvelDSPcontrol>();
        owner->m_nValid = OBJECT_VALID_MARK;
        owner->BeginSettingsWrite();
        owner->m_bEnabled = 1;
        owner->EndSettingsWrite();
        for (int i = 0; i < CSoundIn::kChannels; ++i)
            e.m_HarvelDSPevaluation[i].m_settings.m_pOwner = owner.get();
        const long long seen = cycles.load();
        while (cycles.load() < seen + 3)
            std::this_thread::yield();
        ReleaseHarvelStationOwner(e, owner.get());
        for (int i : {0, 1, 63})
            EXPECT_EQ(e.m_HarvelDSPevaluation[i].m_settings.m_pOwner.load(), nullptr);
        owner->m_nValid = 0;
        owner.reset();
    }
    stop = true;
    processing.join();
}

// The engine capturing from the loopback device runs the cycle on its own processing thread: the
// loopback's test tone (amplitude 1000/32768, -33.3 dB as the block level) passes the percentile method
// at 0.2 and fails the level method at -40 dB.
class HarvelLoopbackTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetSoundIn(&e);
        e.m_nCaptureMode = CAPTURE_WAVE_IN;
        e.m_bWavePlayback = 0;
        e.m_nTriggerMode = 0;
        e.m_nSampleRate = 48000;
        e.m_nChannelMode = CHANNEL_MONO;
        c.m_nValid = OBJECT_VALID_MARK;
        c.m_hStationWindow = window.hwnd();
        for (int i = 0; i < CSoundIn::kChannels; ++i)
            e.m_HarvelDSPevaluation[i].m_settings.m_pOwner = &c;
    }
    void TearDown() override {
        e.Close();
        SetSoundIn(nullptr);
        ConfigHomeTest::TearDown();
    }
    // The first result command of station 1 after switching on with the method (bounded wait).
    int Verdict(int method) {
        c.BeginSettingsWrite();
        c.m_nMethod = method;
        c.m_nMeasTime2 = 0;
        c.m_bEnabled = 1;
        c.EndSettingsWrite();
        for (int i = 0; i < 1000; ++i) {
            Sleep(10);
            for (int id : window.take())
                if (id == CHarvelDSPevaluation::CMD_DEFECT_ST1 || id == CHarvelDSPevaluation::CMD_OK_ST1)
                    return id;
        }
        return -1;
    }

    CapturedMessageBoxes boxes;
    std::unique_ptr<CSoundIn> m_engine = std::make_unique<CSoundIn>();
    CSoundIn& e = *m_engine;
    CHarvelDSPcontrol c;
    CommandRecorder window;
};

TEST_F(HarvelLoopbackTest, CapturedToneGetsTheSameVerdicts) {
    CAudioOut_MME out;
    out.m_DeviceId = WaveDeviceIndex("Loopback", false);
    ASSERT_GE(out.m_DeviceId, 0);
    out.m_TestTone = 1;
    out.m_FileSource = 0;
    out.m_SampleRate = 48000;
    out.m_Channels = 1;
    out.m_BlockSize = 1024;
    ASSERT_EQ(out.open(), 0);
    ASSERT_EQ(out.start(), 0);
    e.m_nCaptureDevice = WaveDeviceIndex("Loopback", true);
    ASSERT_GE(e.m_nCaptureDevice, 0);
    ASSERT_EQ(e.Open(), 0);
    e.Start();
    EXPECT_EQ(Verdict(CHarvelDSPsettings::METHOD_PERCENTILE), CHarvelDSPevaluation::CMD_OK_ST1);
    EXPECT_EQ(Verdict(CHarvelDSPsettings::METHOD_LEVEL), CHarvelDSPevaluation::CMD_DEFECT_ST1);
    const double level = 20.0 * std::log10(e.m_HarvelDSPevaluation[0].m_dMaxLevel);
    EXPECT_NEAR(level, -33.3, 1.0);
    e.Stop();
    e.Close();
    out.close();
}

TEST_F(HarvelLoopbackTest, CapturedSilenceGetsTheSameVerdicts) {
    CAudioOut_MME out; // no tone and no file: the device plays zeros
    out.m_DeviceId = WaveDeviceIndex("Loopback", false);
    ASSERT_GE(out.m_DeviceId, 0);
    out.m_TestTone = 0;
    out.m_FileSource = 0;
    out.m_SampleRate = 48000;
    out.m_Channels = 1;
    out.m_BlockSize = 1024;
    ASSERT_EQ(out.open(), 0);
    ASSERT_EQ(out.start(), 0);
    e.m_nCaptureDevice = WaveDeviceIndex("Loopback", true);
    ASSERT_GE(e.m_nCaptureDevice, 0);
    ASSERT_EQ(e.Open(), 0);
    e.Start();
    // The block road's dither keeps the captured silence just off zero, far below the threshold. (The
    // percentile method measures relative to the loudest sample, so it sees the dither's spread and
    // not the exact zeros of a synthetic silent block.)
    EXPECT_EQ(Verdict(CHarvelDSPsettings::METHOD_LEVEL), CHarvelDSPevaluation::CMD_OK_ST1);
    EXPECT_LT(e.m_HarvelDSPevaluation[0].m_dMaxLevel, 1e-6);
    e.Stop();
    e.Close();
    out.close();
}

} // namespace
