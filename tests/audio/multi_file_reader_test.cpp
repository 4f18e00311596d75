#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/multi_file_reader.h"
#include "audio/wave_format.h"
#include "platform/system/message_box.h"
#include "tests/audio/wave_test_util.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

// A 16-bit file whose sample of frame k and channel c is (base + k) x 8 + c, with a chain record
// when chainIndex >= 0.
void MakeWave(const std::string& path, int channels, int frames, int base, int chainIndex = -1) {
    std::vector<unsigned char> chai;
    if (chainIndex >= 0) {
        WaveChainInfo chain;
        chain.fileId = 77;
        chain.fileIndex = chainIndex;
        unsigned char b[wave::kChainSize];
        chain.toBytes(b);
        chai = {'c', 'h', 'a', 'i', 0, 0, 0, 0};
        wave::put32(&chai[4], wave::kChainSize);
        chai.insert(chai.end(), b, b + sizeof b);
    }
    std::vector<int16_t> samples;
    for (int k = 0; k < frames; ++k)
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<int16_t>((base + k) * 8 + c));
    WriteBytes(path, Pcm16WaveBytes(channels, 8000, samples, chai));
}

float Value(int base, int k, int c) {
    return static_cast<float>(((base + k) * 8 + c) / 32768.0);
}

} // namespace

TEST(MultiFileReader, SeekOpensTheFileThatHoldsThePositionAndReadsOnAcrossFiles) {
    TempDir dir;
    MakeWave(dir.file("a.wav"), 1, 10, 0);
    MakeWave(dir.file("b.wav"), 1, 20, 100);
    MakeWave(dir.file("c.wav"), 1, 5, 200);
    CStringArray list;
    for (const char* n : {"a.wav", "b.wav", "c.wav"})
        list.Add(dir.file(n).c_str());
    CMultiFileReader r;
    ASSERT_EQ(r.gatherFromList(list, -1), 3);
    EXPECT_EQ(r.m_totalFrames, 35);
    EXPECT_EQ(r.m_segments[2].m_firstFrame, 30);
    EXPECT_DOUBLE_EQ(r.m_segments[2].m_startTime, 30 / 8000.0);
    r.seek(25);
    EXPECT_EQ(r.m_currentIndex, 1);
    EXPECT_EQ(r.m_reader.position(), 15);
    std::vector<float> x(20, -9.0f);
    ASSERT_EQ(r.readAll(x.data(), 20), 10);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(x[i], Value(100, 15 + i, 0));
        EXPECT_EQ(x[5 + i], Value(200, i, 0));
    }
    EXPECT_EQ(r.m_position, 35);

    r.seek(35); // beyond: nothing open, position kept
    EXPECT_EQ(r.m_currentIndex, -1);
    EXPECT_EQ(r.m_position, 35);
    ASSERT_EQ(r.readAll(x.data(), 3), 3); // the next read starts with the first file
    EXPECT_EQ(x[0], Value(0, 0, 0));
}

TEST(MultiFileReader, StereoStreamContinuesAtTheNextFrameInBothLayouts) {
    TempDir dir;
    MakeWave(dir.file("a.wav"), 2, 3, 0);
    MakeWave(dir.file("b.wav"), 2, 4, 50);
    CStringArray list;
    list.Add(dir.file("a.wav").c_str());
    list.Add(dir.file("b.wav").c_str());
    for (int planar : {0, 1}) {
        CMultiFileReader r;
        r.gatherFromList(list, -1);
        r.rewind();
        std::vector<float> x(12);
        ASSERT_EQ(r.readAll(x.data(), 6, planar), 6);
        for (int k = 0; k < 6; ++k)
            for (int c = 0; c < 2; ++c) {
                float want = k < 3 ? Value(0, k, c) : Value(50, k - 3, c);
                EXPECT_EQ(planar ? x[c * 6 + k] : x[k * 2 + c], want) << planar << " " << k << " " << c;
            }
        std::vector<float> one(4);
        r.rewind();
        ASSERT_EQ(r.readChannel(one.data(), 4, 1), 4);
        EXPECT_EQ(one[3], Value(50, 0, 1));
    }
}

TEST(MultiFileReader, SeriesAreOrderedByTheirChainIndex) {
    TempDir dir;
    MakeWave(dir.file("take_1_b.wav"), 1, 4, 20, 2);
    MakeWave(dir.file("take.wav"), 1, 4, 0, 0);
    MakeWave(dir.file("take_0_a.wav"), 1, 4, 10, 1);
    MakeWave(dir.file("take2.wav"), 1, 4, 30);
    MakeWave(dir.file("other.wav"), 1, 4, 40);
    CMultiFileReader r;
    ASSERT_EQ(r.openSeries(dir.file("take.wav").c_str()), 4);
    std::vector<std::string> names;
    for (int i = 0; i < r.m_fileCount; ++i)
        names.push_back(std::string(r.m_files[i].GetString()).substr(dir.path().size() + 1));
    // take2.wav has no chain record: index 0, beside take.wav.
    EXPECT_EQ(names[2], "take_0_a.wav");
    EXPECT_EQ(names[3], "take_1_b.wav");
    EXPECT_TRUE((names[0] == "take.wav" && names[1] == "take2.wav") ||
                (names[0] == "take2.wav" && names[1] == "take.wav"));
}

TEST(MultiFileReader, EmptyListsAndUnreadableFiles) {
    TempDir dir;
    CMultiFileReader r;
    CStringArray none;
    EXPECT_EQ(r.gatherFromList(none, 0), 0);
    float x[4];
    EXPECT_EQ(r.readAll(x, 4), 0);
    EXPECT_EQ(r.openFolder(dir.path().c_str()), 0);

    MessageBoxResponder old = SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
    WriteFile(dir.file("broken.wav"), "RIFFjunk");
    MakeWave(dir.file("good.wav"), 1, 3, 5);
    CStringArray list;
    list.Add(dir.file("broken.wav").c_str());
    list.Add(dir.file("missing.wav").c_str());
    list.Add(dir.file("good.wav").c_str());
    ASSERT_EQ(r.gatherFromList(list, -1), 3);
    EXPECT_EQ(r.m_totalFrames, 3);
    EXPECT_EQ(r.m_segments[1].m_frames, 0);
    r.rewind();
    EXPECT_EQ(r.readAll(x, 4), 3);
    EXPECT_EQ(x[0], Value(5, 0, 0));
    SetMessageBoxResponder(old);
}
