// The production test end to end on a station wired through a loopback device: the engine's generator
// plays into the device's output, a simulated device under test (the device's filter) changes what is
// played, and the engine measures the device's input. Runs in automatic trace mode; the trace log and
// "test.log" are read back.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/audio_devices.h"
#include "platform/audio/wave_api.h"
#include "sweep_fixture.h"
#include "tests/support/file_contents.h"
#include "tests/support/generator_on_device.h"
#include "tests/support/test_loopback_device.h"

namespace {

constexpr const char* kStation = "Station Loop";
// The sweep's level of -20 dB: a sine of amplitude 0.1, whose RMS level is -23.01 dB.
constexpr double kAmplitude = 0.1;
constexpr double kLevel = -23.0103;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);)
        lines.push_back(line);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines)
        s += l + "\n";
    return s;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines that start with the text.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& start) {
    std::vector<std::string> found;
    for (const std::string& l : lines)
        if (l.rfind(start, 0) == 0)
            found.push_back(l);
    return found;
}

// The lines that start with the text and go on with a result within the tolerance of the expected
// value (a level that lands on -20.00 may print as -19.99 or -20.01).
size_t StartingWithResult(const std::vector<std::string>& lines, const std::string& start, double expected,
                          double tolerance) {
    size_t count = 0;
    for (const std::string& l : Starting(lines, start)) {
        char* end = nullptr;
        const double value = std::strtod(l.c_str() + start.size(), &end);
        if (end != l.c_str() + start.size() && std::fabs(value - expected) <= tolerance)
            ++count;
    }
    return count;
}

// The wave device number of a device by name, -1 when the direction has none.
int DeviceIndex(const std::string& name, bool capture) {
    const std::vector<QvxAudioDevice> list = QvxAudioDevices(capture);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// The generator program's window, which the run looks for.
struct GeneratorWnd : CWnd {
    GeneratorWnd() { CreateEx(0, nullptr, "Tonvale", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr); }
    ~GeneratorWnd() override { DestroyWindow(); }
};

// The waits of the worker take their whole time (the signal has to reach the input and the engine to
// measure it); a stop request ends them early.
// Set while a test stops the automatic loop: every wait of a worker asks its sweep to stop and ends
// at once, so the run in flight and any run it still starts end at their first wait.
std::atomic<bool> g_stopRuns{false};

void WholeWait(DWORD ms, const std::atomic<double>& stop) {
    if (g_stopRuns.load()) {
        CSoundIn* engine = GetSoundIn();
        engine->m_sweep_start = -std::fabs(engine->m_sweep_start.load());
        return;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end && stop.load() >= 0.0)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// The simulated devices under test.
void Gain(float* x, long frames, int channels, float g) {
    for (long i = 0; i < frames * channels; ++i)
        x[i] *= g;
}

class LoopbackRunTest : public SweepTest {
protected:
    void SetUp() override {
        SweepTest::SetUp();
        m_device = std::make_unique<TestLoopbackDevice>(kStation);
        ASSERT_GE(m_device->index, 0);
        m_limits = Path("limits");
        std::filesystem::create_directories(m_limits);
        Limit("auto_trace.lim", "");
        m_engine.m_ProductionTest_settings.m_strLimitFolder = m_limits.c_str();
        std::filesystem::remove(CSndView::GetQCTracePath().GetString());
        // The float input of the station's device, both channels.
        m_engine.m_nCaptureMode = CAPTURE_DIRECTSOUND;
        m_engine.m_nBitsPerSample = 32;
        m_engine.m_nChannelMode = CHANNEL_DUAL;
        m_engine.m_nCaptureDevice = m_device->index;
        // Blocks of 4096 samples: whole periods enough for a steady level and harmonics at 200 Hz.
        m_engine.fft_size = 4096;
        m_engine.m_datalog_steps = 3;
        m_engine.m_sweep_start = 200.0;
        m_engine.m_sweep_stop = 5000.0;
        m_engine.m_sweep_flags = 1;
        m_engine.m_sweep_level = 20.0 * std::log10(kAmplitude);
        m_engine.m_sweep_interval = 500.0;
        CSweepFeatures::s_pfnWait = &WholeWait;
        m_view->m_autoTrace = 1;
        m_generatorWnd = std::make_unique<GeneratorWnd>();
        ASSERT_NE(m_engine.m_pSynth[0], nullptr);
        m_output = std::make_unique<GeneratorOnDevice>(*m_engine.m_pSynth[0], DeviceIndex(kStation, false),
                                                       static_cast<int>(m_engine.m_nSampleRate));
        ASSERT_TRUE(m_output->open());
        // The station measures before the first run, as it does between runs: the first start of the
        // input in a test program loads the fonts of the first drawing and more, and takes a while.
        m_view->OnStart();
        PumpUntilLong([&] { return m_engine.m_nPublished > 20; });
        m_old = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.path());
    }
    void TearDown() override {
        StopRuns();
        g_stopRuns = false;
        std::filesystem::current_path(m_old);
        m_output.reset();
        m_generatorWnd.reset();
        SweepTest::TearDown();
        m_engine.Close();
        m_device.reset();
    }
    void Limit(const std::string& name, const std::string& text) { WriteFile(m_limits + "/" + name, text); }
    // Limits 1 dB either side of the unfiltered level over the sweep's range.
    void ResponseLimits() {
        Limit("frequency_response_lower.lim", Fmt("200 %.2f\n5000 %.2f\n", kLevel - 1.0));
        Limit("frequency_response_upper.lim", Fmt("200 %.2f\n5000 %.2f\n", kLevel + 1.0));
    }
    static std::string Fmt(const char* format, double v) {
        char b[128];
        std::snprintf(b, sizeof b, format, v, v);
        return b;
    }
    void Filter(std::function<void(float*, long, int)> f) {
        QvxSetTestAudioDeviceFilter(kStation, std::move(f));
    }

    static std::vector<std::string> Trace() {
        return Lines(ReadFile(CSndView::GetQCTracePath().GetString()));
    }
    // One run of the automatic trace mode: its trace lines, from its "new Measurement" line up to the
    // line that starts the next run, which is then stopped before its sweep measures anything.
    std::vector<std::string> RunOnce() {
        g_stopRuns = false;
        const size_t before = Trace().size();
        const int number = m_view->m_autoTrace;
        const std::string next = "Passed::new Measurement #" + std::to_string(number + 1) + " *******";
        m_view->SendMessage(WM_COMMAND, MAKEWPARAM(33048, 0), 0);
        PumpUntilLong([&] { return Has(Trace(), next); });
        StopRuns();
        const std::vector<std::string> all = Trace();
        const auto from = all.begin() + static_cast<long>(std::min(before, all.size()));
        return std::vector<std::string>(from, std::find(from, all.end(), next));
    }
    // Ends the loop: the run in flight stops at its next wait; a run it starts stops at its first.
    void StopRuns() {
        g_stopRuns = true;
        m_engine.m_sweep_start = -std::fabs(m_engine.m_sweep_start.load());
        for (int twice = 0; twice < 2; ++twice) {
            FinishSweep();
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            while (std::chrono::steady_clock::now() < until) {
                Pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        FinishSweep();
    }
    // As PumpUntil, with the time a whole sweep on a device takes.
    void PumpUntilLong(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(done());
    }
    // The results of the last finished run: the copy in the document's second view (the next run
    // clears the first view's store when it starts).
    CSndView* Copy() const { return dynamic_cast<CSndView*>(m_doc->findView(1)); }
    // Checked within 0.5 dB: on a busy machine the first step has read up to 0.3 dB low.
    double StoredLevel(int step, int channel) const {
        return 20.0 * std::log10(static_cast<double>(Copy()->GetSweepValue(THD_ITEM_RMS, step, channel)));
    }
    int Views() const override { return 2; }

    std::unique_ptr<TestLoopbackDevice> m_device;
    std::unique_ptr<GeneratorWnd> m_generatorWnd;
    std::unique_ptr<GeneratorOnDevice> m_output;
    std::string m_limits;
    std::filesystem::path m_old;
};

TEST_F(LoopbackRunTest, AnUnchangedDevicePassesEveryTestAndTheNextRunStartsByItself) {
    ResponseLimits();
    Limit("THD.lim", "200 0.5\n5000 0.5\n");
    Limit("polarity.lim", "1\n");
    Limit("LR_routing.lim", "");
    const std::vector<std::string> t = RunOnce();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front(), "Passed::new Measurement #1 *******");
    EXPECT_EQ(t.back(), "Passed::QC all tests passed") << Joined(t);
    for (int c = 1; c <= 2; ++c) {
        SCOPED_TRACE(c);
        const std::string ch = "CH#" + std::to_string(c) + " ";
        EXPECT_EQ(Starting(t, "Passed::QC lower frequency response test failed at " + ch).size(), 1u);
        EXPECT_EQ(Starting(t, "Passed::QC THD failed at " + ch).size(), 1u);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(StoredLevel(i, c - 1), kLevel, 0.5) << i;
    }
    EXPECT_EQ(Starting(t, "Passed::QC LR routing test failed CH#1: ").size(), 1u);
    EXPECT_EQ(Starting(t, "Passed::QC polarity test failed CH#2 mean: ").size(), 1u) << Joined(t);
    EXPECT_TRUE(Starting(t, "failed::").empty());
    EXPECT_EQ(t.size(), 8u);
    const std::vector<std::string> log = Lines(ReadFile(Path("test.log")));
    EXPECT_TRUE(Has(log, "Test: THD enabled file:" + m_limits + "/THD.lim"));
    // The table after calibration follows its heading: one row per step and channel.
    const auto heading = std::find(log.begin(), log.end(), "Results after calibration and smoothing: ");
    ASSERT_NE(heading, log.end());
    std::vector<std::string> rows;
    for (auto it = heading; it != log.end(); ++it) {
        // A row: the step frequency, then its RMS level in dB.
        char* end = nullptr;
        const double f = std::strtod(it->c_str(), &end);
        if (end != it->c_str() && *end == '\t' && f > 100.0 &&
            std::fabs(std::strtod(end, nullptr) - kLevel) < 0.5)
            rows.push_back(*it);
    }
    EXPECT_EQ(rows.size(), 6u) << ReadFile(Path("test.log"));
    EXPECT_TRUE(Has(log, "Frequency Response upper CH#2: passed"));
    EXPECT_TRUE(Has(log, "Routing: passed"));
    EXPECT_TRUE(Has(log, "Polarity: passed"));
}

// A device 6 dB quieter fails the response limits at the first step; a reference point at 1000 Hz on
// the unfiltered level takes the difference out, and a reference file of two points is refused (the
// test then runs with no offset).
TEST_F(LoopbackRunTest, AQuieterDeviceFailsTheResponseUntilAReferencePointTakesTheLossOut) {
    ResponseLimits();
    Filter([](float* x, long frames, int channels) { Gain(x, frames, channels, 0.5f); });
    std::vector<std::string> t = RunOnce();
    ASSERT_GE(t.size(), 4u) << Joined(t);
    for (int c = 1; c <= 2; ++c) {
        const std::string lead = "failed::QC lower frequency response test failed at CH#" +
                                 std::to_string(c) + " 200.00Hz result ";
        EXPECT_EQ(StartingWithResult(t, lead, kLevel - 6.02, 0.5), 1u) << Joined(t);
        EXPECT_NEAR(StoredLevel(1, c - 1), kLevel - 6.02, 0.5);
    }
    EXPECT_EQ(t.back(), "failed::QC all tests passed");

    Limit("frequency_response_reference.lim", Fmt("1000 %.2f\n", kLevel));
    t = RunOnce();
    EXPECT_EQ(StartingWithResult(t,
                                 "Passed::QC lower frequency response test failed at CH#1 5000.00Hz result ",
                                 kLevel, 0.5),
              1u)
        << Joined(t);
    EXPECT_EQ(t.back(), "Passed::QC all tests passed") << Joined(t);
    EXPECT_FALSE(m_boxes.saw("OC invalid reference point file"));

    Limit("frequency_response_reference.lim", Fmt("1000 %.2f\n2000 %.2f\n", kLevel));
    t = RunOnce();
    EXPECT_TRUE(m_boxes.saw("OC invalid reference point file"));
    EXPECT_EQ(StartingWithResult(t,
                                 "failed::QC lower frequency response test failed at CH#1 200.00Hz result ",
                                 kLevel - 6.02, 0.5),
              1u)
        << Joined(t);
}

// A device that inverts its first channel: the polarity pre-test ends the sweep before its steps, and
// only the polarity test and the summary are reported, although other limit files are there.
TEST_F(LoopbackRunTest, AnInvertedChannelEndsTheSweepBeforeItsStepsWithOnlyThePolarityVerdict) {
    ResponseLimits();
    Limit("THD.lim", "200 0.5\n5000 0.5\n");
    Limit("polarity.lim", "1\n");
    Filter([](float* x, long frames, int channels) {
        for (long f = 0; f < frames; ++f)
            x[f * channels] = -x[f * channels];
    });
    const std::vector<std::string> t = RunOnce();
    ASSERT_EQ(t.size(), 3u) << Joined(t);
    EXPECT_EQ(t[0], "Passed::new Measurement #1 *******");
    EXPECT_EQ(t[1].rfind("failed::QC polarity test failed CH#1 mean: -", 0), 0u) << t[1];
    EXPECT_EQ(t[1].substr(t[1].size() - 7), " pol: 1") << t[1];
    EXPECT_EQ(t[2], "failed::QC all tests passed");
}

// A device with its channels swapped: the routing pre-test drives only the second output, which comes
// back on the first input.
TEST_F(LoopbackRunTest, SwappedChannelsFailTheRoutingTest) {
    Limit("LR_routing.lim", "");
    Filter([](float* x, long frames, int channels) {
        for (long f = 0; f < frames; ++f)
            std::swap(x[f * channels], x[f * channels + 1]);
    });
    const std::vector<std::string> t = RunOnce();
    ASSERT_EQ(t.size(), 3u) << Joined(t);
    EXPECT_EQ(t[1].rfind("failed::QC LR routing test failed CH#1: -23.", 0), 0u) << t[1];
    EXPECT_EQ(t[1].substr(t[1].size() - 13), " CH#2: -infdB") << t[1];
    EXPECT_EQ(t[2], "failed::QC all tests passed");
}

// A device that adds 1 % of second harmonic: a 0.5 % THD limit fails with the measured 1 %, a 2 % one
// passes; every step of the sweep reads the 1 % (the peaks corrected for the spectrum's window).
TEST_F(LoopbackRunTest, SecondHarmonicOfOnePercentFailsAHalfPercentLimitAndPassesATwoPercentOne) {
    Filter([](float* x, long frames, int channels) {
        // For x = A sin(t): 2x^2/A - A = -A cos(2t), the second harmonic at the fundamental's amplitude.
        constexpr float A = static_cast<float>(kAmplitude);
        for (long i = 0; i < frames * channels; ++i)
            x[i] += 0.01f * (2.0f * x[i] * x[i] / A - A);
    });
    struct Case {
        const char* limit;
        const char* verdict;
    };
    for (const Case& c : {Case{"0.5", "failed::"}, Case{"2", "Passed::"}}) {
        SCOPED_TRACE(c.limit);
        Limit("THD.lim", std::string("200 ") + c.limit + "\n5000 " + c.limit + "\n");
        const std::vector<std::string> t = RunOnce();
        ASSERT_EQ(t.size(), 4u) << Joined(t);
        for (int ch = 1; ch <= 2; ++ch) {
            const std::string& line = t[static_cast<size_t>(ch)];
            const std::string lead =
                std::string(c.verdict) + "QC THD failed at CH#" + std::to_string(ch) + " ";
            ASSERT_EQ(line.rfind(lead, 0), 0u) << line;
            const size_t at = line.find(" result ");
            ASSERT_NE(at, std::string::npos);
            EXPECT_NEAR(std::atof(line.c_str() + at + 8), 1.0, 0.05) << line;
            EXPECT_NE(line.find(std::string(" limit ") + (c.limit[0] == '2' ? "2.00000%" : "0.50000%")),
                      std::string::npos)
                << line;
        }
        EXPECT_EQ(t[3], std::string(c.verdict) + "QC all tests passed");
        for (int i = 0; i < 3; ++i)
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_NEAR(Copy()->GetSweepValue(THD_ITEM_THD, i, ch), 0.01, 0.0002) << i << " " << ch;
    }
}

// The same device against THD+N limits: the noise and distortion of a clean station are far below
// 1 %, so the reading is the harmonic's 1 % at every step; a 0.5 % limit fails at the first step, a 2 %
// one passes (its line names the last step). A gap in what the station captures would add broadband
// power to a step, so this also shows that the loop's capture hears every played frame.
TEST_F(LoopbackRunTest, SecondHarmonicOfOnePercentReadsOnePercentTHDN) {
    Filter([](float* x, long frames, int channels) {
        constexpr float A = static_cast<float>(kAmplitude);
        for (long i = 0; i < frames * channels; ++i)
            x[i] += 0.01f * (2.0f * x[i] * x[i] / A - A);
    });
    struct Case {
        const char* limit;
        const char* verdict;
        const char* step;
    };
    for (const Case& c : {Case{"0.5", "failed::", "200.00Hz"}, Case{"2", "Passed::", "5000.00Hz"}}) {
        SCOPED_TRACE(c.limit);
        Limit("THDN.lim", std::string("200 ") + c.limit + "\n5000 " + c.limit + "\n");
        const std::vector<std::string> t = RunOnce();
        ASSERT_EQ(t.size(), 4u) << Joined(t);
        for (int ch = 1; ch <= 2; ++ch) {
            const std::string& line = t[static_cast<size_t>(ch)];
            const std::string lead = std::string(c.verdict) + "QC THD+N failed at CH#" + std::to_string(ch) +
                                     " " + c.step + " result ";
            ASSERT_EQ(line.rfind(lead, 0), 0u) << line;
            EXPECT_NEAR(std::atof(line.c_str() + lead.size()), 1.0, 0.05) << line;
        }
        EXPECT_EQ(t[3], std::string(c.verdict) + "QC all tests passed");
        for (int i = 0; i < 3; ++i)
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_NEAR(Copy()->GetSweepValue(THD_ITEM_THDN, i, ch), 0.01, 0.0005) << i << " " << ch;
    }
}

// "offset.cal" holding 3.0 raises the stored levels of both channels by 3 dB, and the log says so.
TEST_F(LoopbackRunTest, AnOffsetFileRaisesTheStoredLevelsAndTheLogNamesIt) {
    ResponseLimits();
    Limit("offset.cal", "3.0\n3.0\n");
    const std::vector<std::string> t = RunOnce();
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(StoredLevel(i, c), kLevel + 3.0, 0.5) << c << " " << i;
    EXPECT_EQ(StartingWithResult(t,
                                 "failed::QC upper frequency response test failed at CH#1 200.00Hz result ",
                                 kLevel + 3.0, 0.5),
              1u)
        << Joined(t);
    const std::vector<std::string> log = Lines(ReadFile(Path("test.log")));
    EXPECT_TRUE(Has(log, "Channel #1 3.000000dB"));
    EXPECT_TRUE(Has(log, "Channel #2 3.000000dB"));
}

} // namespace
