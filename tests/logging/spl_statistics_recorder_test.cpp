/*
 * Checks how CSPL_Statistics finds and exports stretches of its recordings. The fixture writes
 * three mono float files that join without a gap and registers them as wave markers for 10 to 25 s
 * of the measurement. A sample's value follows from its position, so an exported frame can be
 * compared with the frame it must have come from. The tests ask for time ranges and check the
 * result code, 1 on success and negative on refusal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/multi_file_reader.h"
#include "audio/wavwrite.h"
#include "logging/spl_statistics.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kFileSeconds = 5;

// The sample at a position of the measurement (seconds x rate from the first file's start).
float SampleAt(int64_t n) {
    // The ramp runs from 0 to 0.499 and repeats every 500 samples: position 48123 gives 0.123.
    return 0.001f * static_cast<float>(n % 500);
}

class SplStatisticsRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.m_data.m_dSampleRate = kRate;
        s.m_data.m_nWaveRecorderOn = 1;
        // Three recorder files of 5 s from 10 s of the measurement on.
        for (int f = 0; f < 3; ++f) {
            const std::string path = dir.path() + "/rec" + std::to_string(f) + ".wav";
            // Positions count from the start of the first file, so the files begin at 0, 240000
            // and 480000, and measurement second 11 is position 48000.
            Write(path, f * kFileSeconds * static_cast<int64_t>(kRate), kFileSeconds * static_cast<int>(kRate));
            CTimeMarker m;
            m.m_type = TIME_MARKER_WAVE;
            m.m_name = path.c_str();
            m.m_start = 10.0 + f * kFileSeconds;
            m.m_duration = kFileSeconds;
            s.m_data.m_markers.add(m);
        }
    }
    static void Write(const std::string& path, int64_t first, int frames) {
        std::vector<float> x(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i)
            x[static_cast<size_t>(i)] = SampleAt(first + i);
        Cwavwrite w;
        w.setFormatFloat32();
        w.setMono();
        w.m_inputRate = kRate;
        ASSERT_EQ(w.open(CString(path.c_str())), 1);
        w.write(x.data(), frames);
        w.close();
    }
    std::vector<float> Read(const std::string& path) {
        CMultiFileReader r;
        EXPECT_GT(r.openFile(CString(path.c_str())), 0);
        std::vector<float> x(static_cast<size_t>(r.m_totalFrames));
        // A failed export can leave a file of zero frames, for which there is nothing to read.
        if (!x.empty())
            r.readChannel(x.data(), static_cast<int>(x.size()), 0);
        r.closeFile();
        return x;
    }

    TempDir dir{"spl_rec"};
    CSPL_Statistics s;
};

TEST_F(SplStatisticsRecorderTest, FindsTheFilesOfARange) {
    CStringArray files;
    EXPECT_EQ(s.findRecorderFiles(11.0, 13.0, &files), 1);
    ASSERT_EQ(files.GetSize(), 1);
    EXPECT_EQ(std::string(files[0].GetString()), dir.path() + "/rec0.wav");
    files.RemoveAll();
    // The 1 is a result code, not a count: the range touches 10-15, 15-20 and 20-25 s and lists
    // three files.
    EXPECT_EQ(s.findRecorderFiles(11.0, 21.0, &files), 1);
    ASSERT_EQ(files.GetSize(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::string(files[i].GetString()), dir.path() + "/rec" + std::to_string(i) + ".wav");
    EXPECT_EQ(s.findRecorderFiles(11.0, 11.0, nullptr), -1);
    // Nothing was recorded before 10 s, so a range that starts at 5 s is refused as a whole.
    EXPECT_EQ(s.findRecorderFiles(5.0, 12.0, nullptr), -3);
    EXPECT_EQ(s.findRecorderFiles(-1.0, 12.0, nullptr), -3);
    s.m_data.m_nWaveRecorderOn = 0;
    EXPECT_EQ(s.findRecorderFiles(11.0, 12.0, nullptr), -3);
    s.m_data.m_nWaveRecorderOn = 1;
    s.m_data.m_markers[1].m_name = (dir.path() + "/gone.wav").c_str();
    files.RemoveAll();
    // One missing file in the middle voids the whole list, although rec0 exists.
    EXPECT_EQ(s.findRecorderFiles(11.0, 21.0, &files), -4);
    EXPECT_EQ(files.GetSize(), 0);
    EXPECT_EQ(s.exportRecordedAudio(CString((dir.path() + "/out.wav").c_str()), 11.0, 21.0, 0, 1.0), -4);
    EXPECT_EQ(Read(dir.path() + "/out.wav").size(), 0u);
}

TEST_F(SplStatisticsRecorderTest, ExportsTenSecondsAcrossTwoBoundaries) {
    const std::string out = dir.path() + "/out.wav";
    // 4 s of the first file, 5 s of the second and 1 s of the third make 480000 frames; mode 0
    // must ignore the factor 5.
    ASSERT_EQ(s.exportRecordedAudio(CString(out.c_str()), 11.0, 21.0, 0, 5.0), 1);
    const std::vector<float> x = Read(out);
    ASSERT_EQ(x.size(), 480000u);
    for (size_t i = 0; i < x.size(); i += 997)
        ASSERT_FLOAT_EQ(x[i], SampleAt(48000 + static_cast<int64_t>(i))) << i;
    EXPECT_FLOAT_EQ(x.back(), SampleAt(48000 + 479999));
    const std::string samples = RunCommand("soxi -s '" + out + "'");
    const std::string channels = RunCommand("soxi -c '" + out + "'");
    EXPECT_EQ(samples, "480000\n");
    EXPECT_EQ(channels, "1\n");
}

TEST_F(SplStatisticsRecorderTest, ScaleModes) {
    s.m_data.m_dCalibrationOffset = 20.0;
    // Mode 1 takes its gain from the calibration offset, 10^(20/20) = 10, and mode 3 from the
    // factor; the others must leave the samples unchanged despite the 7.
    struct Case {
        int mode;
        double factor, want;
    } cases[] = {{1, 0.0, 10.0}, {3, 0.5, 0.5}, {2, 7.0, 1.0}, {0, 7.0, 1.0}, {9, 7.0, 1.0}};
    for (const Case& c : cases) {
        const std::string out = dir.path() + "/scaled" + std::to_string(c.mode) + ".wav";
        ASSERT_EQ(s.exportRecordedAudio(CString(out.c_str()), 11.0, 11.5, c.mode, c.factor), 1);
        const std::vector<float> x = Read(out);
        ASSERT_EQ(x.size(), 24000u);
        EXPECT_NEAR(x[123], c.want * SampleAt(48123), 1e-6) << "mode " << c.mode;
    }
}

TEST_F(SplStatisticsRecorderTest, StreamEndingEarlyGivesWhatWasRead) {
    // The last marker claims 10 s, its file holds 5.
    s.m_data.m_markers[2].m_duration = 10.0;
    const std::string out = dir.path() + "/short.wav";
    // 24 to 29 s fits the claimed 20 to 30 s, but the data end at 25 s: one second, 48000 frames,
    // and still the result 1.
    ASSERT_EQ(s.exportRecordedAudio(CString(out.c_str()), 24.0, 29.0, 0, 1.0), 1);
    EXPECT_EQ(Read(out).size(), 48000u);
}

TEST_F(SplStatisticsRecorderTest, RunningLoggerRefuses) {
    s.m_data.m_dIntervalFast = 0.1;
    s.m_data.m_nDataBlocks = 10;
    s.m_data.m_nWidebandBlocks = 1;
    ASSERT_EQ(s.allocateBlocks(), 1);
    s.startAt(CTime(2024, 5, 1, 10, 0, 0));
    // The range itself is covered by a marker; that the logger is running is enough for -2.
    EXPECT_EQ(s.findRecorderFiles(11.0, 12.0, nullptr), -2);
    EXPECT_EQ(s.exportRecordedAudio(CString((dir.path() + "/x.wav").c_str()), 11.0, 12.0, 0, 1.0), -2);
    s.stop();
}

} // namespace
