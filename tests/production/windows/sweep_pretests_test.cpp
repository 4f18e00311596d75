// The frequency sweep's pre-tests on the input block and its per-frequency tables.
#include <cmath>
#include <filesystem>

#include "platform/framework/headless_ui.h"
#include "production/windows/sweep_pretests.h"
#include "sweep_fixture.h"
#include "tests/support/file_contents.h"

namespace {

TEST(SweepPretests, PolarityCountOfPulsesConstantsAndInversions) {
    // Ten samples in every hundred are high, so the pulses have a mean of 0.1 with 100 samples
    // above it and 900 not: 900 - 100 = 800. Inverted, the 900 zeros lie above the mean of -0.1,
    // which gives 100 - 900 = -800.
    constexpr int N = 1000;
    std::vector<float> pulses(N), inverted(N), constant(N, 0.25f);
    for (int i = 0; i < N; ++i) {
        pulses[static_cast<size_t>(i)] = i % 100 < 10 ? 1.0f : 0.0f;
        inverted[static_cast<size_t>(i)] = -pulses[static_cast<size_t>(i)];
    }
    EXPECT_DOUBLE_EQ(PolarityCount(pulses.data(), N), 800.0);
    EXPECT_DOUBLE_EQ(PolarityCount(inverted.data(), N), -800.0);
    // Nothing lies above the mean of a constant block.
    EXPECT_DOUBLE_EQ(PolarityCount(constant.data(), N), static_cast<double>(N));
    EXPECT_DOUBLE_EQ(PolarityCount(pulses.data(), 0), 0.0);
    // 100 ones in 1000 samples make a mean square of 0.1.
    EXPECT_NEAR(BlockRms(pulses.data(), N), std::sqrt(0.1), 1e-12);
}

TEST(SweepPretests, ExpectedPolarityIsTheSignOfTheFirstInteger) {
    TempDir dir("polarity");
    const std::string path = dir.file("polarity.lim");
    // Zero counts as negative, and numbers after the first are ignored. A result of 0 means that
    // no sign was found, be it in text without a number, an empty file or a missing one.
    struct Case {
        const char* text;
        int sign;
    } cases[] = {{"1\n", 1}, {"  7 -1\n", 1}, {"0\n", -1}, {"-3\n", -1}, {"positive\n", 0}, {"", 0}};
    for (const Case& c : cases) {
        WriteFile(path, c.text);
        EXPECT_EQ(ReadExpectedPolarity(path.c_str()), c.sign) << c.text;
    }
    EXPECT_EQ(ReadExpectedPolarity(dir.file("none.lim").c_str()), 0);
}

TEST(SweepPretests, TableFFTSizeIsAPowerOfTwoTheEngineAccepts) {
    CLimitTable t;
    EXPECT_EQ(SweepTableFFTSize(t, 1000.0), 0) << "no points: the sweep's own size";
    // A fraction does not push the size up: 1024.9 stays at 1024, while 1025 goes to 2048. Tiny,
    // negative and NaN values end at 2, and huge ones at the engine's maximum.
    struct Case {
        float value;
        int size;
    } cases[] = {{1000.0f, 1024}, {1024.0f, 1024}, {1024.9f, 1024}, {1025.0f, 2048}, {3.0f, 4},
                 {1.0f, 2},       {-5000.0f, 2},   {1e12f, CSoundIn::kMaxFFTSize}, {NAN, 2}};
    for (const Case& c : cases) {
        t.m_x = {1000.0f};
        t.m_y = {c.value};
        EXPECT_EQ(SweepTableFFTSize(t, 1000.0), c.size) << c.value;
    }
    // Interpolated over log frequency between 100 Hz (4096) and 10 kHz (1024): 2560 at 1 kHz.
    t.m_x = {100.0f, 10000.0f};
    // The 2560 is then raised to the next power of two, 4096. 20 kHz lies beyond the last point
    // and takes that point's 1024.
    t.m_y = {4096.0f, 1024.0f};
    EXPECT_EQ(SweepTableFFTSize(t, 1000.0), 4096);
    EXPECT_EQ(SweepTableFFTSize(t, 20000.0), 1024);
}

TEST(SweepPretests, TableSettlingTimeNeverWaitsANegativeTime) {
    CLimitTable t;
    // Without points the caller's own wait of 333 ms is returned.
    EXPECT_EQ(SweepTableWaitMs(t, 1000.0, 333), 333u);
    t.m_x = {100.0f, 10000.0f};
    // 50 Hz lies before the first point and takes its 250.9, cut to 250. 1 kHz is halfway on the
    // log scale: (250.9 - 5) / 2 = 122.95, cut to 122. The -5 at 10 kHz becomes 0.
    t.m_y = {250.9f, -5.0f};
    EXPECT_EQ(SweepTableWaitMs(t, 50.0, 333), 250u);
    EXPECT_EQ(SweepTableWaitMs(t, 1000.0, 333), 122u);
    EXPECT_EQ(SweepTableWaitMs(t, 10000.0, 333), 0u);
}

// A sweep whose input block holds a pulse train per channel (inverted or scaled as a case asks).
class PretestSweepTest : public SweepTest {
protected:
    static constexpr int N = 1000;
    void SetUp() override {
        SweepTest::SetUp();
        m_limits = Path("limits");
        std::filesystem::create_directories(m_limits);
        m_engine.m_ProductionTest_settings.m_strLimitFolder = m_limits.c_str();
        // Three steps from 100 Hz to 10 kHz fall on 100, 1000 and 10000 Hz; the settling table
        // test relies on these frequencies.
        m_engine.m_datalog_steps = 3;
        m_engine.m_sweep_start = 100.0;
        m_engine.m_sweep_stop = 10000.0;
        m_engine.m_sweep_flags = 1;
        m_engine.m_sweep_level = -20.0;
        m_engine.m_sweep_interval = 300.0;
        m_engine.m_nChannels = 2;
        m_engine.fft_size = N;
        // The block is replaced by one with room for two channels, stored one after the other: the
        // first at 0 to 999, the second at 1000 to 1999.
        delete[] m_engine.m_pFFTBuffer[1];
        m_engine.m_pFFTBuffer[1] = new float[2 * N]();
        m_engine.m_nFFTBufferLength = N;
        m_engine.m_nFFTInputChannels = 2;
        Block(1.0f, 1.0f);
    }
    void Block(float gain1, float gain2) {
        for (int i = 0; i < N; ++i) {
            const float pulse = i % 100 < 10 ? 1.0f : 0.0f;
            m_engine.m_pFFTBuffer[1][i] = gain1 * pulse;
            m_engine.m_pFFTBuffer[1][N + i] = gain2 * pulse;
        }
    }
    // The polarity and routing tests run only if their file is in this folder, so writing it
    // switches the test on; for LR_routing.lim even an empty file does.
    void Limit(const std::string& name, const std::string& text) { WriteFile(m_limits + "/" + name, text); }
    // Comes back after the worker's end and a last pump, so waits and results can be read right
    // away.
    void Sweep() {
        m_view->StartFrequencySweep();
        FinishSweep();
    }
    std::vector<DWORD> Waits() const {
        std::vector<DWORD> ms;
        for (const SweepWait& w : m_waits)
            ms.push_back(w.ms);
        return ms;
    }
    std::string m_limits;
};

TEST_F(PretestSweepTest, InvertedChannelEndsTheSweepBeforeItsStepsAndIsReported) {
    // The file asks for a positive sign, while the inverted first channel counts -800; the second
    // channel would pass.
    Limit("polarity.lim", "1\n");
    Block(-1.0f, 1.0f);
    ClearShownDialogs();
    Sweep();
    EXPECT_EQ(m_view->m_qcError, 9);
    EXPECT_DOUBLE_EQ(m_view->m_polarity[0], -800.0);
    // Only the polarity test's second of rectangular 100 Hz at the sweep's level; no step was measured.
    ASSERT_EQ(m_waits.size(), 1u);
    EXPECT_EQ(m_waits[0].ms, 1000u);
    // -20 dB is 10^(-20/20) = 0.1 in amplitude.
    EXPECT_NEAR(m_waits[0].volume, 0.1, 1e-12);
    EXPECT_DOUBLE_EQ(m_waits[0].frequency, 100.0);
    for (double rms : m_view->m_sweepResults.m_RMS)
        EXPECT_EQ(rms, 0.0);
    // The completion came and reported the polarity.
    const std::string log = ReadFile(Path("sweep.log"));
    EXPECT_NE(log.find("QC polarity test failed CH#1 mean: -8.000000e+02 pol: 1\n"), std::string::npos);
    const std::vector<ShownDialog> shown = ShownDialogs();
    ASSERT_FALSE(shown.empty());
    EXPECT_STREQ(shown[0].caption, "Polarity");
}

// A stop asked for during the polarity test ends the sweep without its completion, even though the
// device failed: nothing is evaluated, written or shown, so the automatic loop can be stopped.
TEST_F(PretestSweepTest, AStopDuringAFailingPolarityTestEndsTheSweepWithoutItsCompletion) {
    Limit("polarity.lim", "1\n");
    Block(-1.0f, 1.0f);
    ClearShownDialogs();
    // A negative start frequency is the stop request. The first wait belongs to the polarity test,
    // so the request is there before that test has its result; fabs keeps the sign negative
    // whatever it was.
    m_onWait = [this](size_t n) {
        if (n == 1)
            m_engine.m_sweep_start = -std::fabs(m_engine.m_sweep_start.load());
    };
    Sweep();
    // The failure itself is still recorded; only what the completion would do with it is absent.
    EXPECT_EQ(m_view->m_qcError, 9);
    EXPECT_EQ(m_waits.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(Path("sweep.log")));
    EXPECT_TRUE(ShownDialogs().empty());
    EXPECT_EQ(m_view->m_sweepThread.load(), nullptr);
}

TEST_F(PretestSweepTest, InPhaseChannelsRunTheRoutingTestAndTheSteps) {
    Limit("polarity.lim", "1\n");
    Limit("LR_routing.lim", "");
    Block(1.0f, 0.5f);
    Sweep();
    EXPECT_EQ(m_view->m_qcError, 0);
    EXPECT_DOUBLE_EQ(m_view->m_polarity[1], 800.0);
    // 1000 ms belong to the polarity test and 400 to the routing test. The two waits of 100 ms
    // come before the steps with or without pre-tests, and the three of 300 are the sweep
    // interval, one for each step.
    EXPECT_EQ(Waits(), (std::vector<DWORD>{1000, 400, 100, 100, 300, 300, 300}));
    // The pulses' RMS of sqrt(0.1) is -10 dB, and half of it lies 6.02 dB lower, at -16.02 dB. The
    // routing failure is kept in its own flag and leaves m_qcError at 0.
    EXPECT_NEAR(m_view->m_routingRms[0], std::sqrt(0.1), 1e-9);
    EXPECT_NEAR(m_view->m_routingRms[1], 0.5 * std::sqrt(0.1), 1e-9);
    EXPECT_EQ(m_view->m_routingFailed, 1);
    EXPECT_NE(ReadFile(Path("sweep.log")).find("QC LR routing test failed CH#1: -10.00dB CH#2: -16.02dB\n"),
              std::string::npos);
}

TEST_F(PretestSweepTest, OneInputChannelSkipsTheRoutingTestAndKeepsItsResult) {
    Limit("LR_routing.lim", "");
    m_engine.m_nChannels = 1;
    // An arbitrary mark: it survives only if the skipped test does not write its result.
    m_view->m_routingFailed = 7;
    Sweep();
    EXPECT_EQ(Waits(), (std::vector<DWORD>{100, 100, 300, 300, 300}));
    EXPECT_EQ(m_view->m_routingFailed, 7);
}

TEST_F(PretestSweepTest, InactiveTestsAndMissingFilesRunNoPretest) {
    Limit("polarity.lim", "1\n");
    Block(-1.0f, -1.0f);
    // The file is there and both channels are inverted, so only the switched-off test 9 can
    // explain the missing 1000 ms wait and the error of 0.
    m_engine.m_ProductionTest_settings.SetActive(9, 0);
    Sweep();
    m_engine.m_ProductionTest_settings.SetActive(9, 1);
    EXPECT_EQ(m_view->m_qcError, 0);
    EXPECT_EQ(Waits(), (std::vector<DWORD>{100, 100, 300, 300, 300}));
}

TEST_F(PretestSweepTest, SettlingTableSetsEveryStepsWaitAndANegativeValueWaitsNothing) {
    // The steps at 100, 1000 and 10000 Hz get 250, (250 - 5) / 2 = 122.5 cut to 122, and -5 raised
    // to 0. The two waits of 100 ms before them do not come from the table.
    Limit("Settlingtimes.lim", "100 250\n10000 -5\n");
    Sweep();
    EXPECT_EQ(Waits(), (std::vector<DWORD>{100, 100, 250, 122, 0}));
    // RecordWait only appends, so the first sweep's waits must go. With test 13 off the table is
    // ignored and the 300 ms interval returns.
    m_waits.clear();
    m_engine.m_ProductionTest_settings.SetActive(13, 0);
    Sweep();
    m_engine.m_ProductionTest_settings.SetActive(13, 1);
    EXPECT_EQ(Waits(), (std::vector<DWORD>{100, 100, 300, 300, 300}));
}

} // namespace
