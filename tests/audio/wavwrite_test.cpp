/*
 * Records short signals with the wave writer and checks the files from outside, either byte by
 * byte at fixed chunk offsets or by reading them back with the wave reader. A recording follows
 * one order: set rate, channels and width, open, write blocks, close. The tests then look at what
 * is on disk, because the trailer chunks are complete only after close. The write result steers
 * the loops: 0 goes on, 1 tells that a new file of a series was begun, -1 that writing failed.
 * Further tests cut a recording short by a full device, a vanished folder or a killed process and
 * check what stays readable.
 */
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "audio/wavread.h"
#include "audio/wavwrite.h"
#include "platform/system/checked_file.h"
#include "tests/audio/wave_test_util.h"

namespace {

// Does no bounds check: at + 4 must not pass the end of b, so check the size first where the file
// could be short.
std::string ChunkAt(const std::vector<unsigned char>& b, size_t at) {
    return std::string(b.begin() + at, b.begin() + at + 4);
}

class WaveWriter : public ::testing::Test {
protected:
    // Gtest builds a new fixture object for each test, so WaveTempDir() is called anew for each
    // one.
    std::string dir = WaveTempDir();
    std::string path(const char* name) { return dir + "/" + name; }
};

TEST_F(WaveWriter, CloseRightAfterOpenGivesTheEmptyFileWithAllTrailerChunks) {
    Cwavwrite w;
    w.m_inputRate = 48000;
    w.m_channels = 2;
    w.m_bits = 16;
    w.setFormatPCM();
    ASSERT_EQ(1, w.open(path("empty.wav")));
    // A second open on a writer in use is refused with 0 and must not disturb the first file,
    // whose bytes are checked below.
    EXPECT_EQ(0, w.open(path("other.wav")));
    w.close();
    auto b = ReadBytes(path("empty.wav"));
    // Sum of the parts: 12 bytes RIFF/WAVE, 26 "fmt ", 8 for the empty "data" header, 16 "scal",
    // 24 "scac", 1120 "chai" and 40 "star" make 1246. The RIFF size leaves out its own 8-byte
    // header, hence 1238.
    ASSERT_EQ(1246u, b.size());
    EXPECT_EQ("RIFF", ChunkAt(b, 0));
    EXPECT_EQ(1238u, wave::get32(&b[4]));
    EXPECT_EQ("WAVE", ChunkAt(b, 8));
    EXPECT_EQ("fmt ", ChunkAt(b, 12));
    EXPECT_EQ(18u, wave::get32(&b[16]));
    EXPECT_EQ(1, wave::get16(&b[20]));
    EXPECT_EQ(2, wave::get16(&b[22]));
    EXPECT_EQ(48000u, wave::get32(&b[24]));
    // Bytes per second: 48000 frames of 2 channels with 2 bytes each; the frame size that follows
    // is 2 * 2 = 4.
    EXPECT_EQ(192000u, wave::get32(&b[28]));
    EXPECT_EQ(4, wave::get16(&b[32]));
    EXPECT_EQ(16, wave::get16(&b[34]));
    EXPECT_EQ("data", ChunkAt(b, 38));
    EXPECT_EQ(0u, wave::get32(&b[42]));
    EXPECT_EQ("scal", ChunkAt(b, 46));
    EXPECT_EQ(1.0, wave::getDouble(&b[54]));
    EXPECT_EQ("scac", ChunkAt(b, 62));
    EXPECT_EQ(16u, wave::get32(&b[66]));
    EXPECT_EQ("chai", ChunkAt(b, 86));
    EXPECT_EQ(1112u, wave::get32(&b[90]));
    EXPECT_EQ("star", ChunkAt(b, 1206));
    EXPECT_EQ(32u, wave::get32(&b[1210]));
    // "star" repeats the chain record's file start; whole seconds
    EXPECT_EQ(0, memcmp(&b[1214], &b[94 + 24], 32));
    // A lower bound, since the year depends on the clock of the machine running the test.
    EXPECT_GE((int)wave::get32(&b[1214]), 2020);
    EXPECT_EQ(0.0, wave::getDouble(&b[1214 + 24]));
    // The chain payload starts at 94, behind the 8-byte header of the chunk at 86.
    EXPECT_EQ(0u, wave::get32(&b[94 + 4])); // file index 0
    EXPECT_EQ(0, w.isOpen());
    // Close also clears the channel count, so a writer must be set up again before it can open
    // another file.
    EXPECT_EQ(0, w.m_channels);
    // An empty data chunk is no readable recording.
    Cwavread r;
    // The reader's failure shows as a channel count of 0.
    r.open(path("empty.wav").c_str());
    EXPECT_EQ(0, r.m_info.m_channels);
}

TEST_F(WaveWriter, FloatScaleIsStoredAndUndoneByTheReader) {
    Cwavwrite w;
    w.m_inputRate = 44100;
    w.m_channels = 1;
    w.setFormatFloat32();
    w.m_scale = 0.5;
    ASSERT_EQ(1, w.open(path("f.wav")));
    // With a scale of 0.5 the sample 1.0 is stored as 0.5. The value 2.0 becomes 1.0, and float
    // storage has no integer limit to clip it.
    float one[4] = {1.0f, 1.0f, -1.0f, 2.0f};
    EXPECT_EQ(0, w.write(one, 4));
    w.close();
    auto b = ReadBytes(path("f.wav"));
    float first;
    // The samples start at 12 + 26 + 8 = 46. They are copied because a byte buffer promises no
    // alignment for a float.
    std::memcpy(&first, &b[46], 4);
    EXPECT_EQ(0.5f, first);
    Cwavread r;
    r.open(path("f.wav").c_str());
    ASSERT_TRUE(r.isOpen());
    EXPECT_TRUE(r.m_info.isFloat32());
    EXPECT_EQ(1, r.m_info.m_scalPresent);
    float s[4];
    ASSERT_EQ(4, r.readAll(s, 4));
    // Sample times channel scale must give the value passed to write, whatever scale the file was
    // stored with.
    EXPECT_DOUBLE_EQ(1.0, s[0] * r.m_info.getChannelScale(0));
    EXPECT_DOUBLE_EQ(2.0, s[3] * r.m_info.getChannelScale(0));
}

TEST_F(WaveWriter, EnableFlagsSelectInputChannels) {
    Cwavwrite w;
    w.m_inputRate = 8000;
    w.m_channels = 2;
    w.m_inputChannels = 4;
    // Inputs 1 and 3 are switched off, which leaves 0 and 2. The number of enabled inputs has to
    // match m_channels, or open refuses.
    w.m_channelEnable[1] = 0;
    w.m_channelEnable[3] = 0;
    w.m_bits = 24;
    ASSERT_EQ(1, w.open(path("sel.wav")));
    float in[3 * 4];
    // The first decimal names the input channel and the second the frame, so a mixed-up sample
    // shows where it came from: 0.32 is channel 2, frame 2.
    for (int k = 0; k < 3; k++)
        for (int c = 0; c < 4; c++)
            in[k * 4 + c] = 0.1f * (c + 1) + 0.01f * k;
    w.write(in, 3);
    // planar input: frame k of channel l at k + l * frames
    float planar[2 * 4] = {0.1f, 0.11f, 0.2f, 0.21f, 0.3f, 0.31f, 0.4f, 0.41f};
    // The last argument marks the block as planar. Both layouts may be mixed within one recording,
    // and the frames simply follow each other.
    w.write(planar, 2, 1);
    w.close();
    Cwavread r;
    r.open(path("sel.wav").c_str());
    ASSERT_EQ(2, r.m_info.m_channels);
    ASSERT_EQ(5, r.m_info.m_frames);
    float out[10];
    ASSERT_EQ(5, r.readAll(out, 5));
    // Three frames from the interleaved block, then two from the planar one, each holding input 0
    // and input 2.
    const float want[10] = {0.1f, 0.3f, 0.11f, 0.31f, 0.12f, 0.32f, 0.1f, 0.3f, 0.11f, 0.31f};
    // The tolerance is just under two steps of 24-bit audio (1 / 8388608 is about 1.2e-7).
    for (int i = 0; i < 10; i++)
        EXPECT_NEAR(want[i], out[i], 2e-7) << i;
}

TEST_F(WaveWriter, OverRangeValuesAreClippedNotWrapped) {
    // Two's complement reaches -1.0 exactly but stops one step short of +1.0, so 1.5 at 16 bits
    // reads back as 32767 / 32768 while -3 gives -1. A wrapped value would change its sign
    // instead.
    struct Case {
        int bits;
        float in;
        float expect;
    } cases[] = {{16, 1.5f, 32767 / 32768.f}, {16, -3.f, -1.f}, {24, 2.f, 8388607 / 8388608.f},
                 {24, -2.f, -1.f},          {8, 1.2f, 127 / 128.f}, {8, -9.f, -1.f}};
    for (const Case& c : cases) {
        Cwavwrite w;
        w.m_inputRate = 8000;
        w.m_channels = 1;
        w.m_bits = c.bits;
        ASSERT_EQ(1, w.open(path("clip.wav")));
        // NaN fails every ordered comparison and can slip through a plain range check; converting
        // it to an integer is undefined in C++. The writer has to store it as 0.
        float in[2] = {c.in, NAN};
        w.write(in, 2);
        w.close();
        Cwavread r;
        r.open(path("clip.wav").c_str());
        float out[2];
        ASSERT_EQ(2, r.readAll(out, 2));
        EXPECT_FLOAT_EQ(c.expect, out[0]) << c.bits << " " << c.in;
        EXPECT_EQ(0.f, out[1]);
    }
}

TEST_F(WaveWriter, OddMonoFramesGetAPadByteAndEvenTrailer) {
    Cwavwrite w;
    w.m_inputRate = 8000;
    w.m_channels = 1;
    w.m_bits = 8;
    ASSERT_EQ(1, w.open(path("odd.wav")));
    float in[3] = {0.f, 0.5f, -0.5f};
    w.write(in, 3);
    w.close();
    auto b = ReadBytes(path("odd.wav"));
    // The data size stays at the true 3 bytes. The samples fill 46 to 48, the pad takes 49, and
    // "scal" starts on the even offset 50 as RIFF requires.
    EXPECT_EQ(3u, wave::get32(&b[42]));
    EXPECT_EQ(0, b[49]);
    EXPECT_EQ("scal", ChunkAt(b, 50));
    // Unlike the data size, the RIFF size does count the pad byte.
    EXPECT_EQ(b.size() - 8, wave::get32(&b[4]));
}

TEST_F(WaveWriter, SplitSeriesCarriesChainIndexIdAndFirstFrame) {
    Cwavwrite w;
    w.m_inputRate = 1000;
    w.m_channels = 1;
    w.m_bits = 24; // 3-byte frames: pieces of 8192 bytes do not hold whole frames
    w.m_splitInterval = 5.0;        // 5000 frames per file
    w.m_firstFileDuration = 3.0;    // 3000 in the first
    ASSERT_EQ(1, w.open(path("rec.wav")));
    std::vector<float> in(14000);
    for (size_t i = 0; i < in.size(); i++)
        in[i] = (float)((i % 1000) / 2000.0);
    int splits = 0;
    // Blocks of 700 do not line up with the file ends: frame 3000 falls into the fifth block (2800
    // to 3499), so one write has to divide its block between two files.
    for (size_t at = 0; at < in.size(); at += 700)
        splits += w.write(&in[at], 700) == 1;
    w.close();
    EXPECT_EQ(3, splits);
    // Stops the test on a wrong count, because the loop below indexes the list up to 3.
    ASSERT_EQ(4, w.m_fileList.GetSize()); // 3000 + 5000 + 5000 + 1000
    EXPECT_EQ(14000, w.m_framesWritten);
    EXPECT_EQ(4, w.m_filesWritten);
    const int64_t frames[4] = {3000, 5000, 5000, 1000};
    const int64_t first[4] = {0, 3000, 8000, 13000};
    uint32_t id = 0;
    for (int f = 0; f < 4; f++) {
        CAudioFileInfo info;
        ASSERT_EQ(1, ReadAudioFileInfoWithScales(w.m_fileList[f], info)) << f;
        EXPECT_EQ(frames[f], info.m_frames) << f;
        ASSERT_EQ(1, info.m_chaiPresent);
        EXPECT_EQ(f, info.m_chain.fileIndex);
        // The position counts from the start of the whole recording, so it is the sum of the
        // lengths before: 3000 + 5000 = 8000 for the third file.
        EXPECT_EQ(first[f], info.m_chain.firstFrame);
        if (f == 0)
            id = info.m_chain.fileId;
        EXPECT_EQ(id, info.m_chain.fileId);
        // the samples continue across files
        Cwavread r;
        r.open(w.m_fileList[f]);
        float s;
        ASSERT_EQ(1, r.readChannel(&s, 1, 0));
        EXPECT_NEAR(in[first[f]], s, 1e-6);
    }
    // A later file puts a number behind the base name and keeps the extension at the end.
    EXPECT_TRUE(w.m_fileList[1].Find("rec_0_") >= 0);
    EXPECT_EQ(".wav", w.m_fileList[2].Right(4));
}

TEST_F(WaveWriter, SizeCapSplitsBeforeTheRiffSizeCouldWrap) {
    Cwavwrite w;
    w.m_inputRate = 48000;
    w.m_channels = 2;
    w.m_bits = 24;
    w.m_splitInterval = 1e9; // would be far beyond 4 GiB without the cap
    w.m_maxFileBytes = 10000; // stands in for the 1,000,000,000-byte cap
    ASSERT_EQ(1, w.open(path("cap.wav")));
    // 10000 / 6 gives 1666 whole frames, and 1666 * 6 = 9996. A cap off the frame grid would tear
    // a frame across two files.
    EXPECT_EQ(9996.0, w.m_splitLimit); // whole 6-byte frames
    std::vector<float> in(2 * 4000, 0.25f);
    // This single call crosses the limit twice, so write must be able to begin more than one file:
    // 1666 + 1666 + 668 frames.
    w.write(in.data(), 4000);
    w.close();
    ASSERT_EQ(3, w.m_fileList.GetSize());
    EXPECT_EQ(1666, GetAudioFileFrames(w.m_fileList[0]));
    EXPECT_EQ(1666, GetAudioFileFrames(w.m_fileList[1]));
    EXPECT_EQ(4000 - 2 * 1666, GetAudioFileFrames(w.m_fileList[2]));
}

TEST_F(WaveWriter, RecordingsOpenedInTheSameSecondGetDifferentIds) {
    std::vector<uint32_t> ids;
    // Twenty short recordings pass quickly enough to share a second, so the start time alone could
    // not tell them apart.
    for (int i = 0; i < 20; i++) {
        Cwavwrite w;
        w.m_inputRate = 8000;
        w.m_channels = 1;
        ASSERT_EQ(1, w.open(path("id.wav")));
        float s = 0.1f;
        w.write(&s, 1);
        w.close();
        CAudioFileInfo info;
        ASSERT_EQ(1, ReadAudioFileInfoWithScales(path("id.wav").c_str(), info));
        ids.push_back(info.m_chain.fileId);
    }
    // Sorting brings equal ids next to each other, where adjacent_find would report them.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids.end(), std::adjacent_find(ids.begin(), ids.end()));
}

TEST_F(WaveWriter, WriteFailureEndsTheRecordingWithAnError) {
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    Cwavwrite w;
    w.m_inputRate = 48000;
    w.m_channels = 2;
    w.m_bits = 16;
    // The header is buffered by stdio; the first large write reaches the device and fails.
    ASSERT_EQ(1, w.open("/dev/full"));
    std::vector<float> in(2 * 48000, 0.1f);
    int r = 0;
    // Stops at the first result that is not 0; ten blocks of 192000 bytes are far more than a
    // stdio buffer holds back.
    for (int i = 0; i < 10 && r == 0; i++)
        r = w.write(in.data(), 48000);
    EXPECT_EQ(-1, r);
    EXPECT_EQ(0, w.isOpen());
    EXPECT_FALSE(w.getError().IsEmpty());
    // Once the recording has ended, write returns 0 and not -1 again, and close must accept that
    // no file is open.
    EXPECT_EQ(0, w.write(in.data(), 10));
    w.close();
}

TEST_F(WaveWriter, AFullDiskEndsTheRecordingAndKeepsEveryWholeFrameOnDiskReadable) {
    // 24-bit mono: 3 bytes a frame. Budgets that run out in the header, inside a frame, on a frame
    // boundary, and just after the last sample (only the trailer is lost).
    constexpr int kFrames = 30000;
    // The 46 bytes are the header before the first sample. A budget of 20 ends inside it, so no
    // readable file remains, which -1 stands for.
    struct Case {
        int64_t budget;
        int64_t frames; // frames the file holds afterwards
    } cases[] = {{20, -1}, {1000, (1000 - 46) / 3}, {46 + 3 * 5001, 5001}, {46 + 3 * kFrames, kFrames}};
    std::vector<float> in(kFrames);
    for (int i = 0; i < kFrames; i++)
        in[static_cast<size_t>(i)] = static_cast<float>((i % 2000) - 1000) / 1024.f;
    for (const Case& c : cases) {
        Cwavwrite w;
        w.m_inputRate = 8000;
        w.setMono();
        w.m_bits = 24;
        ASSERT_EQ(1, w.open(path("full.wav")));
        // Armed after open so that open itself succeeds; the fault stays on through close, which
        // has to write the trailer under the same shortage.
        ArmIoFaultNoSpace(c.budget);
        int r = 0;
        for (int p = 0; p < kFrames && r == 0; p += 1000)
            r = w.write(in.data() + p, 1000);
        w.close();
        // Must come before the reader and the next case, which need working file access.
        DisarmIoFaults();
        EXPECT_EQ(0, w.isOpen()) << c.budget;
        // With the last budget all samples fit, so here the error arises from the trailer and
        // shows only after close.
        EXPECT_FALSE(w.getError().IsEmpty()) << c.budget;
        Cwavread reader;
        reader.open(path("full.wav").c_str());
        if (c.frames < 0) {
            EXPECT_EQ(0, reader.m_info.m_channels) << c.budget;
            continue;
        }
        ASSERT_EQ(c.frames, reader.m_info.m_frames) << c.budget << " " << reader.getError().GetString();
        // Asks for one frame more than expected, so the read also proves that the file ends there.
        std::vector<float> out(static_cast<size_t>(c.frames) + 1);
        ASSERT_EQ(c.frames, reader.readAll(out.data(), static_cast<int>(c.frames) + 1));
        for (int64_t i = 0; i < c.frames; i++)
            ASSERT_NEAR(in[static_cast<size_t>(i)], out[static_cast<size_t>(i)], 2.0 / 8388608) << c.budget << " " << i;
    }
}

// A recorder killed between two writes (SIGKILL: no destructor, no stdio flush) leaves a file that
// reads to the last frame it was given; after a split, that is the series' newest file.
TEST_F(WaveWriter, AKilledRecordingReadsToItsLastWrite) {
    constexpr int kFrames = 9000;
    std::vector<float> in(2 * kFrames);
    for (size_t i = 0; i < in.size(); i++)
        in[i] = static_cast<float>(static_cast<int>(i % 3001) - 1500) / 2048.f;
    // The second case splits after 0.5 s * 8000 = 4000 frames, so the killed file starts at frame
    // 4000 and holds the remaining 5000.
    struct Case {
        const char* name;
        int bits;
        double firstFileSeconds; // -1: no split
        const char* killedFile;  // the file the kill leaves open: the name, or the start of a split name
        int64_t firstFrame, frames;
    } cases[] = {{"killed16.wav", 16, -1.0, "killed16.wav", 0, kFrames},
                 {"killed24.wav", 24, 0.5, "killed24_0_", 4000, kFrames - 4000}};
    for (const Case& c : cases) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child must not return into gtest, or it would run the remaining tests a second time.
        // It reports through its exit status, because the parent does not see assertions made
        // here.
        if (child == 0) {
            Cwavwrite w;
            w.m_inputRate = 8000;
            w.m_channels = 2;
            w.m_bits = c.bits;
            w.m_firstFileDuration = c.firstFileSeconds;
            if (w.open(path(c.name)) != 1)
                _exit(3);
            for (int p = 0; p < kFrames; p += 1500)
                w.write(in.data() + 2 * p, 1500);
            // No close comes before this. Only data that write itself handed to the system can
            // survive.
            raise(SIGKILL);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        // An exit status of 3 (open failed) or 4 (signal not delivered) ends up here rather than
        // passing as a kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << c.name << " " << status;
        std::string killed;
        // A split name has an ending the test does not know, so the folder is searched by prefix;
        // rfind(x, 0) == 0 means "starts with x".
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().rfind(c.killedFile, 0) == 0)
                killed = e.path().string();
        ASSERT_FALSE(killed.empty()) << c.name;
        Cwavread reader;
        reader.open(killed.c_str());
        ASSERT_EQ(c.frames, reader.m_info.m_frames) << killed << " " << reader.getError().GetString();
        std::vector<float> out(2 * static_cast<size_t>(c.frames));
        ASSERT_EQ(c.frames, reader.readAll(out.data(), static_cast<int>(c.frames)));
        const double step = c.bits == 16 ? 1.0 / 32768 : 1.0 / 8388608;
        // The input is interleaved stereo, so the file's first frame lies at index 2 * firstFrame.
        for (size_t i = 0; i < out.size(); i++)
            ASSERT_NEAR(in[2 * static_cast<size_t>(c.firstFrame) + i], out[i], 2 * step) << killed << " " << i;
    }
}

TEST_F(WaveWriter, FailedSplitEndsTheRecording) {
    Cwavwrite w;
    w.m_inputRate = 1000;
    w.m_channels = 1;
    w.m_splitInterval = 1.0;
    std::string sub = dir + "/gone";
    ASSERT_EQ(0, system(("mkdir -p " + sub).c_str()));
    ASSERT_EQ(1, w.open((sub + "/r.wav").c_str()));
    // The folder vanishes under the recording: the next file of the series cannot be created.
    ASSERT_EQ(0, system(("rm -rf " + sub).c_str()));
    std::vector<float> in(1500, 0.2f);
    // The block passes the split at frame 1000. A failed split returns 0, the same as a normal
    // write, so callers have to ask isOpen or getError.
    EXPECT_EQ(0, w.write(in.data(), 1500));
    EXPECT_EQ(0, w.isOpen());
    EXPECT_TRUE(w.getError().Find("cannot create") >= 0);
    EXPECT_EQ(0, w.write(in.data(), 10));
}

TEST_F(WaveWriter, DecimatedMonoHasTheLowerRateAndFiltersAliases) {
    Cwavwrite w;
    w.m_inputRate = 48000;
    w.setMono();
    w.m_bits = 16;
    w.m_decimation = 4;
    ASSERT_EQ(1, w.open(path("dec.wav")));
    // 10 kHz lies above the 6 kHz Nyquist frequency of the 12 kHz file.
    std::vector<float> in(48000);
    // Without a filter, keeping each fourth sample would fold 10 kHz down to 12 - 10 = 2 kHz at
    // full strength.
    for (size_t i = 0; i < in.size(); i++)
        in[i] = 0.5f * (float)std::sin(2 * M_PI * 10000.0 * i / 48000.0);
    for (size_t at = 0; at < in.size(); at += 1000)
        w.write(&in[at], 1000);
    w.close();
    EXPECT_EQ(12000.0, GetAudioFileSampleRate(path("dec.wav").c_str()));
    // Exactly 48000 / 4 frames: the filter's delay must neither lengthen nor shorten the file.
    EXPECT_EQ(12000, GetAudioFileFrames(path("dec.wav").c_str()));
    std::vector<double> rms;
    ASSERT_EQ(1, ComputeWaveFileRms(path("dec.wav").c_str(), rms));
    EXPECT_LT(rms[0], 0.5 / std::sqrt(2.0) * 0.1); // at least 20 dB down
}

TEST_F(WaveWriter, Write16ScalesToTheFileWidth) {
    for (int bits : {8, 16, 24}) {
        Cwavwrite w;
        w.m_inputRate = 8000;
        w.m_channels = 2;
        w.m_bits = bits;
        ASSERT_EQ(1, w.open(path("w16.wav")));
        // Full scale is 32768, so 16384 reads back as 0.5. The tolerance of 1 / 128 is one step of
        // the coarsest width, 8 bits.
        short in[4] = {16384, -16384, 32767, -32768};
        w.write16(in, 2);
        w.close();
        Cwavread r;
        r.open(path("w16.wav").c_str());
        float out[4];
        ASSERT_EQ(2, r.readAll(out, 2));
        EXPECT_NEAR(0.5, out[0], 1.0 / 128) << bits;
        EXPECT_NEAR(-0.5, out[1], 1.0 / 128) << bits;
        EXPECT_NEAR(-1.0, out[3], 1.0 / 128) << bits;
    }
}

TEST_F(WaveWriter, RefusesSettingsThatMakeNoValidFile) {
    // A separate writer for each case keeps the settings of one refusal out of the next.
    Cwavwrite w;
    w.m_inputRate = 48000;
    w.m_channels = 2;
    w.m_inputChannels = 3; // three enabled, two wanted
    EXPECT_EQ(0, w.open(path("bad.wav")));
    EXPECT_FALSE(w.getError().IsEmpty());
    Cwavwrite z;
    z.m_inputRate = 48000;
    z.m_channels = 0;
    EXPECT_EQ(0, z.open(path("bad.wav")));
    Cwavwrite n;
    n.m_channels = 1;
    EXPECT_EQ(0, n.open(path("bad.wav"))); // no rate
    Cwavwrite d;
    d.m_inputRate = 8000;
    d.m_channels = 1;
    EXPECT_EQ(0, d.open((dir + "/no/such/folder/x.wav").c_str()));
    EXPECT_EQ(0, d.isOpen());
}

} // namespace
