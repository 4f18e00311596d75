/*
 * These tests run the peak normaliser over small recordings made in a temporary folder and read
 * the result back. The job scans the first channel for its peak, derives a gain that brings it to
 * 0.99, and writes a mono copy to the path with "_norm.wav" appended. Most tests go through
 * normalise() and a worker thread, while the stop test calls run() directly with a prepared
 * wrapper. Samples come back through ReadFirstChannel() and Peak(), so the checks rest on the
 * written file as well as on the job's fields.
 */
#include "file_evaluation/audio_file_analyzer_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "audio/wavread.h"
#include "file_evaluation/wave_analyzer_file.h"
#include "tests/file_evaluation/wave_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/two_tone_mp3.h"

namespace {

struct Samples {
    int channels = 0;
    double rate = 0;
    int bits = 0;
    std::vector<float> values;
};

// A header that yields no channels returns early with an empty sample list, which the stop test
// uses to see that no audio was written.
Samples ReadFirstChannel(const std::string& path) {
    Samples s;
    Cwavread r;
    r.m_loop = 0;
    r.m_info.m_fileName = path.c_str();
    r.readHeader();
    s.channels = r.m_info.m_channels;
    s.rate = r.m_info.m_sampleRate;
    s.bits = r.m_info.m_bitsPerSample;
    if (s.channels <= 0)
        return s;
    // The buffer must have its full length before the read, because readChannel() fills it through
    // a bare pointer and is told only its size.
    s.values.assign(static_cast<size_t>(r.m_info.m_frames), 0.0f);
    r.readChannel(s.values.data(), static_cast<int>(s.values.size()), 0);
    return s;
}

// The largest magnitude of either sign; an empty list gives 0.
double Peak(const std::vector<float>& v) {
    double p = 0;
    for (float x : v)
        p = std::max(p, static_cast<double>(std::fabs(x)));
    return p;
}

class NormaliserTest : public ::testing::Test {
protected:
    // Runs the normaliser to the end on its thread.
    void normalise(CWaveAnalyzerFile& job, const std::string& file) {
        job.m_showProgress = 0;
        job.m_filePath = file.c_str();
        job.m_outputFileName = (file + "_norm.wav").c_str();
        job.runAndWait();
    }
    TempDir dir{"normalise"};
};

} // namespace

TEST_F(NormaliserTest, APeakOfHalfScaleBecomesPointNinetyNineAndStaysSoOnASecondPress) {
    const std::string file = dir.file("half.wav");
    ASSERT_TRUE(WriteTestWave(file, 44100, 1, 30000, [](int, long i) {
        return static_cast<float>(0.5 * std::sin(2 * M_PI * 440.0 * i / 44100.0));
    }));
    const double source = Peak(ReadFirstChannel(file).values);
    CWaveAnalyzerFile job;
    // The same job object runs twice on the unchanged source, so both gains must be about 0.99 /
    // 0.5 = 1.98. A gain carried over from the first press would show up here.
    for (int press = 0; press < 2; ++press) {
        normalise(job, file);
        EXPECT_NEAR(job.m_gains[0], 0.99 / source, 1e-6) << press;
        const Samples out = ReadFirstChannel(file + "_norm.wav");
        EXPECT_EQ(out.channels, 1);
        EXPECT_EQ(out.rate, 44100.0);
        EXPECT_EQ(out.values.size(), 30000u);
        EXPECT_NEAR(Peak(out.values), 0.99, 1e-6) << press;
    }
    // sox reads the copy's peak as 0.99 too.
    const std::string stat = dir.file("stat.txt");
    // sox prints its statistics on the error stream, hence the redirection of stream 2 into the
    // file.
    const std::string command = "sox '" + file + "_norm.wav' -n stat 2> '" + stat + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(stat);
    std::string line;
    double maximum = -1.0;
    while (std::getline(in, line))
        if (line.rfind("Maximum amplitude:", 0) == 0)
            maximum = std::stod(line.substr(line.find(':') + 1));
    EXPECT_NEAR(maximum, 0.99, 1.0 / 32768);
}

TEST_F(NormaliserTest, SixteenBitStereoGivesAMonoCopyOfTheFirstChannelAtItsFormat) {
    const std::string file = dir.file("stereo16.wav");
    ASSERT_TRUE(WriteTestWave(
        file, 8000, 2, 8000,
        [](int c, long i) {
            // The second channel is the louder one on purpose. A peak taken over both would give a
            // gain of 0.99 / 0.9 = 1.1 and leave the first channel at 0.275 instead of 0.99.
            return static_cast<float>((c ? 0.9 : 0.25) * std::sin(2 * M_PI * 100.0 * i / 8000.0));
        },
        -1.0, 16));
    CWaveAnalyzerFile job;
    normalise(job, file);
    const Samples out = ReadFirstChannel(file + "_norm.wav");
    EXPECT_EQ(out.channels, 1);
    EXPECT_EQ(out.bits, 16);
    // The writer scales by 32767 and the reader by 1/32768: within two steps of 0.99.
    EXPECT_NEAR(Peak(out.values), 0.99, 2.0 / 32768);
}

TEST_F(NormaliserTest, ASilentFirstChannelIsCopiedUnchanged) {
    const std::string file = dir.file("silent.wav");
    ASSERT_TRUE(WriteTestWave(file, 8000, 1, 5000, [](int, long) { return 0.0f; }));
    CWaveAnalyzerFile job;
    normalise(job, file);
    // With a peak of 0 the quotient 0.99 / peak has no finite value, so the gain has to stay at 1.
    EXPECT_EQ(job.m_gains[0], 1.0f);
    const Samples out = ReadFirstChannel(file + "_norm.wav");
    ASSERT_EQ(out.values.size(), 5000u);
    for (float v : out.values)
        ASSERT_TRUE(std::isfinite(v) && v == 0.0f);
}

TEST_F(NormaliserTest, AStopDuringThePeakScanWritesNoScaledFile) {
    const std::string file = dir.file("stop.wav");
    ASSERT_TRUE(WriteTestWave(file, 8000, 1, 40000, [](int, long i) { return i % 2 ? 0.5f : -0.5f; }));
    CQVXthread wrapper;
    // The stop is requested before the job starts, so the outcome doesn't depend on thread timing.
    wrapper.m_stopRequest = 1;
    CAudioFileAnalyzerFile job;
    job.m_filePath = file.c_str();
    job.m_outputFileName = (file + "_norm.wav").c_str();
    job.run(wrapper);
    EXPECT_EQ(job.m_pass, 0);
    EXPECT_EQ(job.m_gains[0], 1.0f);
    EXPECT_STREQ(wrapper.getCaption(), "Peak Scanning");
    EXPECT_TRUE(ReadFirstChannel(file + "_norm.wav").values.empty());
}

TEST_F(NormaliserTest, CancelStopsTheThreadWithinTheWrappersWait) {
    const std::string file = dir.file("long.wav");
    // A minute at 48 kHz is 2,880,000 frames, which gives the worker something to do when the
    // cancel arrives.
    ASSERT_TRUE(WriteTestWave(file, 48000, 1, 48000 * 60, [](int, long i) { return i % 2 ? 0.5f : -0.5f; }));
    CWaveAnalyzerFile job;
    job.m_showProgress = 0;
    job.m_filePath = file.c_str();
    job.m_outputFileName = (file + "_norm.wav").c_str();
    job.startthread();
    job.closeThread();
    EXPECT_NE(job.m_state.load(), CQVXthread::STATE_RUNNING);
    // The job is a local object, so its worker must be over before the test returns.
    job.waitForWorkerEnd();
}

TEST_F(NormaliserTest, AFileThatCannotBeReadEndsTheJob) {
    CWaveAnalyzerFile job;
    normalise(job, dir.file("missing.wav"));
    EXPECT_EQ(job.m_state.load(), CQVXthread::STATE_FINISHED);
    EXPECT_EQ(job.m_gains[0], 1.0f);
}

TEST_F(NormaliserTest, AStereoMp3GivesACopyOfItsLeftChannel) {
    // Left 1 kHz at amplitude 0.5, right 3 kHz (Debian's sox and lame).
    const std::string mp3 = dir.file("two.mp3");
    ASSERT_EQ(MakeTwoToneStereoMp3(dir.file("two.wav"), mp3), "");
    CWaveAnalyzerFile job;
    normalise(job, mp3);
    const Samples out = ReadFirstChannel(mp3 + "_norm.wav");
    EXPECT_EQ(out.channels, 1);
    // MP3 frames hold 1152 samples and 88200 is no multiple of that, so the copy must follow the
    // real length and not the decoder's whole frames.
    ASSERT_EQ(out.values.size(), 2u * 44100); // the two seconds of the file
    EXPECT_NEAR(Peak(out.values), 0.99, 1e-3);
    // The second second: a thousand periods of the left tone at the level its peak gives a sine.
    int crossings = 0;
    double energy = 0;
    for (size_t i = 44100; i < out.values.size(); ++i) {
        // Counts only the step from negative to non-negative, once per period. The right channel's
        // 3 kHz tone would give about 3000.
        crossings += out.values[i - 1] < 0.0f && out.values[i] >= 0.0f;
        energy += double(out.values[i]) * out.values[i];
    }
    EXPECT_NEAR(crossings, 1000, 1);
    EXPECT_NEAR(20 * std::log10(std::sqrt(energy / 44100)), 20 * std::log10(0.99 / std::sqrt(2.0)), 0.05);
}
