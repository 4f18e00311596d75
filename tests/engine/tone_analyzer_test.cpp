/*
 * Feeds a CToneAnalyzer with synthetic blocks of known pitch and checks what it makes of them.
 * Calibration comes first: it measures the noise floor and stores two reference points, so
 * measured points begin at index 2. After that a block with a clear tone adds one point, Segment
 * groups neighbouring points of a note, and the whole profile can be saved and loaded again. The
 * last tests cover refused files, failing writes and the states in which blocks are ignored.
 */
#include "engine/tone_analyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "common/byte_order.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"
#include "tests/support/voice_blocks.h"

namespace {

// At 8 kHz a block of 0.512 s has 4096 samples, which leaves 2048 lags in half a block.
constexpr double kRate = VoiceBlocks::kRate;
constexpr int kLength = VoiceBlocks::kLength; // blocks of 0.512 s

class ToneAnalyzerTest : public ::testing::Test {
protected:
    void SetUp() override { t.m_bOn = 1; }
    // One block of a sine of amplitude a (0: noise of amplitude 1e-4 only) with its power spectrum.
    void Block(double f, double a) { m_blocks.Block(f, a); }
    // The noise floor over the 4 s of calibration.
    void Calibrate() { m_blocks.Calibrate(); }

    // These three members depend on their order: the reference needs the analyser, and the block
    // source needs the reference.
    std::unique_ptr<CToneAnalyzer> m_analyzer = std::make_unique<CToneAnalyzer>();
    CToneAnalyzer& t = *m_analyzer;
    VoiceBlocks m_blocks{t};
};

} // namespace

TEST_F(ToneAnalyzerTest, CalibrationAddsTheTwoReferencePointsAndClearingKeepsThem) {
    Calibrate();
    ASSERT_EQ(t.m_nPointCount, 2);
    // The floor is held in dB and the points hold power, so -60 dB would become 1e-6.
    const float floorPower = static_cast<float>(std::pow(10.0, t.m_dNoiseSum / 10.0));
    EXPECT_EQ(t.m_Points[0].pitch, 40.0f);
    EXPECT_EQ(t.m_Points[1].pitch, 2000.0f);
    EXPECT_FLOAT_EQ(t.m_Points[0].level, floorPower);
    EXPECT_FLOAT_EQ(t.m_Points[1].level, floorPower);
    // Seven blocks of 0.512 s last 3.584 s and eight last 4.096 s, so whole blocks overshoot the 4
    // s.
    EXPECT_GT(t.m_dElapsed, 4.0);
    Block(200.0, 0.1);
    Block(200.0, 0.1);
    EXPECT_EQ(t.m_nPointCount, 4);
    t.Clear();
    EXPECT_EQ(t.m_nPointCount, 2);
    // The write index goes back with the count, so the next point lands right behind the reference
    // points.
    EXPECT_EQ(t.m_nWriteIndex, 2);
    EXPECT_EQ(t.m_Points[1].pitch, 2000.0f);
    EXPECT_EQ(t.m_Points[2].pitch, 0.0f);
    // A freed slot is marked by pitch 0 and last -1.
    EXPECT_EQ(t.m_Points[2].last, -1.0f);
    EXPECT_EQ(t.m_dElapsed, 0.0);
}

TEST_F(ToneAnalyzerTest, VoicedToneGivesItsPitchAndQuietBlocksNone) {
    Calibrate();
    Block(200.0, 0.1);
    ASSERT_EQ(t.m_nPointCount, 3);
    EXPECT_NEAR(t.m_Points[2].pitch, 200.0f, 2.0f);
    EXPECT_NEAR(t.m_Points[2].time, t.m_dElapsed, 1e-4);
    // Noise a few dB above the floor: below floor + 5 dB, no point.
    for (int i = 0; i < 3; ++i)
        Block(200.0, 2e-5);
    EXPECT_EQ(t.m_nPointCount, 3);
}

TEST_F(ToneAnalyzerTest, PitchesAtTheEdgesOfTheRangeAreAccepted) {
    t.m_dMaxPitch = 400.0; // lag 20 at 8 kHz
    t.m_dMinPitch = 100.0; // lag 80, the longest one searched
    Calibrate();
    Block(400.0, 0.1);
    ASSERT_EQ(t.m_nPointCount, 3);
    EXPECT_FLOAT_EQ(t.m_Points[2].pitch, 400.0f);
    Block(100.0, 0.1);
    ASSERT_EQ(t.m_nPointCount, 4);
    // 8000 / 80 = 100 Hz exactly; one lag short, 8000 / 79, would read 101.27 Hz.
    EXPECT_FLOAT_EQ(t.m_Points[3].pitch, 100.0f);
    // Outside the range: dropped.
    Block(1000.0, 0.1);
    // A 1000 Hz tone has a period of 8 samples, shorter than lag 20. It also repeats at lag 24,
    // inside the range, but must not be taken for a 333 Hz tone.
    EXPECT_EQ(t.m_nPointCount, 4);
}

TEST_F(ToneAnalyzerTest, PitchSearchStaysInsideTheAutocorrelation) {
    // A maximum above fs / 2 and a minimum below fs / (n / 2): the search is cut to the lags there are.
    t.m_dMaxPitch = 20000.0;
    // 20000 Hz would be lag 0.4 and 1 Hz would be lag 8000, both outside the 2048 lags of half a
    // block.
    t.m_dMinPitch = 1.0;
    Calibrate();
    Block(250.0, 0.1);
    ASSERT_EQ(t.m_nPointCount, 3);
    EXPECT_GT(t.m_Points[2].pitch, 0.0f);
}

TEST_F(ToneAnalyzerTest, DeletingTheLastSegmentMarksItsPointsAndSegmentationSkipsThem) {
    Calibrate();
    for (int i = 0; i < 6; ++i)
        Block(200.0, 0.1);
    for (int i = 0; i < 6; ++i)
        Block(320.0, 0.1); // lag 25
    // Two reference points and two notes of six points each.
    ASSERT_EQ(t.m_nPointCount, 14);
    ASSERT_EQ(t.Segment(), 4);
    EXPECT_NEAR(t.m_Segments[0].pitch, 200.0f, 2.0f);
    EXPECT_NEAR(t.m_Segments[3].pitch, 320.0f, 3.2f);
    // Three points span two block steps, 2 * 0.512 = 1.024 s.
    EXPECT_NEAR(t.m_Segments[0].last, 1.024f, 1e-4);
    t.DeleteLastSegment();
    EXPECT_EQ(t.m_nSegmentCount, 3);
    int deleted = 0;
    // A deleted point stays in its slot and is marked by a negative pitch, so the point count does
    // not drop.
    for (int i = 2; i < t.m_nPointCount; ++i)
        deleted += t.m_Points[static_cast<size_t>(i)].pitch < 0.0f;
    EXPECT_EQ(deleted, 3);
    // Points 8 .. 13 are the second note; its last segment runs from point 10 to point 12.
    EXPECT_LT(t.m_Points[12].pitch, 0.0f);
    EXPECT_GT(t.m_Points[13].pitch, 0.0f);
    // The deleted points close the second note early: only the first note's segments are left.
    EXPECT_EQ(t.Segment(), 2);
    // Both must be released again; a busy value left behind would make the analyser ignore later
    // blocks.
    EXPECT_EQ(t.m_nSegmentLock.load(), 0);
    EXPECT_EQ(t.m_nBusy.load(), 0);
}

TEST_F(ToneAnalyzerTest, SavedProfileHasItsSizeAndLoadsBackEqual) {
    Calibrate();
    for (int i = 0; i < 6; ++i)
        Block(200.0, 0.1);
    // Segments exist only after this call, so it has to come before Save for the file to hold any.
    const int S = t.Segment();
    const int P = t.m_nPointCount;
    TempDir dir;
    const std::string path = dir.file("profile.vrp");
    ASSERT_EQ(t.Save(path.c_str()), 0);
    const std::string bytes = ReadFile(path);
    // A length field of 4 bytes and the header of 1024 come first. Each record takes 28 bytes, a
    // value count and six values of 4 bytes each. With P = 8 and S = 2 the file has 1324 bytes.
    EXPECT_EQ(bytes.size(), static_cast<size_t>(4 + 1024 + 8 + 28 * P + 8 + 28 * S));

    CToneAnalyzer other;
    ASSERT_EQ(other.Load(path.c_str()), 0);
    EXPECT_EQ(other.m_nPointCount, P);
    EXPECT_EQ(other.m_nSegmentCount, S);
    // This analyser never received a block, so its spectrum size and sample rate can only come
    // from the file.
    EXPECT_EQ(other.m_nSpectrumPoints, kLength / 2);
    EXPECT_EQ(other.m_dSampleRate, kRate);
    for (int i = 0; i < P; ++i) {
        EXPECT_EQ(other.m_Points[static_cast<size_t>(i)].pitch, t.m_Points[static_cast<size_t>(i)].pitch);
        EXPECT_EQ(other.m_Points[static_cast<size_t>(i)].time, t.m_Points[static_cast<size_t>(i)].time);
    }
    for (int i = 0; i < S; ++i)
        EXPECT_EQ(other.m_Segments[static_cast<size_t>(i)].last, t.m_Segments[static_cast<size_t>(i)].last);
    // Comparing the bytes also covers the saved fields that are not checked one by one above.
    EXPECT_EQ(other.SaveToBytes(), t.SaveToBytes());
}

TEST_F(ToneAnalyzerTest, RefusedFilesLeaveTheProfileUnchanged) {
    Calibrate();
    Block(200.0, 0.1);
    const std::vector<unsigned char> good = t.SaveToBytes();
    const int headerAt = 4, pointsAt = 4 + 1024 + 8;
    // Returns a copy of the good profile with one integer replaced, so each case has a single
    // defect.
    auto withInt = [&](size_t at, int32_t v) {
        std::vector<unsigned char> b = good;
        PutLEInt32(b.data() + at, v);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<unsigned char> truncated(good.begin(), good.end() - 1);
    std::vector<unsigned char> extraValues = withInt(pointsAt, 7); // a seventh value that is not there
    const Case cases[] = {
        {"negative points", withInt(headerAt + 4, -1)},
        {"too many points", withInt(headerAt + 4, CToneAnalyzer::kPoints + 1)},
        {"too many segments", withInt(headerAt + 8, CToneAnalyzer::kSegments + 1)},
        {"negative segments", withInt(headerAt + 8, -5)},
        {"101 values", withInt(pointsAt, 101)},
        {"short header", withInt(0, 8)},
        {"truncated", truncated},
        {"record past the end", extraValues},
        {"empty", {}},
    };
    CToneAnalyzer other;
    // Recognisable contents that must survive each refused load, which means nothing may be stored
    // before the whole input has been checked.
    other.m_nPointCount = 1;
    other.m_Points[0].pitch = 123.0f;
    for (const Case& c : cases) {
        EXPECT_EQ(other.LoadFromBytes(c.bytes.data(), c.bytes.size()), -1) << c.what;
        EXPECT_EQ(other.m_nPointCount, 1) << c.what;
        EXPECT_EQ(other.m_Points[0].pitch, 123.0f) << c.what;
    }
    // A record with more than six values keeps the first six.
    std::vector<unsigned char> longer = withInt(pointsAt, 8);
    // Two extra values of 4 bytes go in behind the first 28-byte record. The loader must skip
    // them, or the second point would not read as 2000 Hz.
    longer.insert(longer.begin() + pointsAt + 28, 8, 0);
    ASSERT_EQ(other.LoadFromBytes(longer.data(), longer.size()), 0);
    EXPECT_EQ(other.m_Points[0].pitch, 40.0f);
    EXPECT_EQ(other.m_Points[1].pitch, 2000.0f);
}

TEST_F(ToneAnalyzerTest, SaveAndLoadReportFilesThatFail) {
    EXPECT_EQ(t.Load("/nonexistent/folder/profile"), -1);
    EXPECT_EQ(t.Save("/nonexistent/folder/profile"), -1);
    // The device accepts the open and refuses every write.
    if (FILE* f = std::fopen("/dev/full", "wb")) {
        // This handle only shows that the device exists; where it does not, the check is left out.
        std::fclose(f);
        // A small file can sit in the stdio buffer, so the error may appear only on flush or
        // close, and Save must report it even then.
        EXPECT_EQ(t.Save("/dev/full"), -1);
    }
}

TEST_F(ToneAnalyzerTest, NothingIsAnalysedWhileOffOrWhileAViewCommandEdits) {
    t.m_bOn = 0;
    // A block of noise is enough here, because elapsed time grows with each analysed block whether
    // or not it gives a point.
    Block(0.0, 0.0);
    EXPECT_EQ(t.m_dElapsed, 0.0);
    t.m_bOn = 1;
    t.m_nBusy = 2;
    Block(0.0, 0.0);
    EXPECT_EQ(t.m_dElapsed, 0.0);
    t.m_nBusy = 0;
    Block(0.0, 0.0);
    EXPECT_GT(t.m_dElapsed, 0.0);
    t.Reset();
    EXPECT_EQ(t.m_dElapsed, 0.0);
    // Reset also takes back the calibration, whereas Clear keeps its two reference points.
    EXPECT_EQ(t.m_nCalibrationState, -1);
}
