#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/mp3_file_summary.h"
#include "audio/wavread.h"
#include "dsp/fft.h"
#include "platform/audio/mpa_frame_header.h"
#include "tests/support/command_output.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"
#include "tests/support/two_tone_mp3.h"

namespace {

// A Layer III frame of 128 kbit/s (MPEG 1 at 44.1 kHz unless told) with silent side information.
struct FrameSpec {
    int versionBits = 3; // 3 MPEG 1, 2 MPEG 2, 0 MPEG 2.5
    int layerBits = 1;   // 1 Layer III, 2 Layer II
    int rateIndex = 0;
    bool crc = false;
    bool badCrc = false;
};

std::string Frame(const FrameSpec& s = FrameSpec()) {
    unsigned char h[4] = {
        0xFF, static_cast<unsigned char>(0xE0 | s.versionBits << 3 | s.layerBits << 1 | (s.crc ? 0 : 1)),
        static_cast<unsigned char>((s.versionBits == 3 ? 9 : 12) << 4 | s.rateIndex << 2), 0x00};
    QvxMpaFrameHeader parsed;
    EXPECT_TRUE(QvxMpaFrameHeader::Parse(h, 4, &parsed));
    std::string f(static_cast<size_t>(parsed.frameSize), '\0');
    std::memcpy(&f[0], h, 4);
    if (s.crc) {
        uint16_t crc = QvxMpaCrc16(h + 2, 2);
        crc = QvxMpaCrc16(reinterpret_cast<const unsigned char*>(&f[6]),
                          static_cast<size_t>(parsed.sideInfoBytes()), crc);
        if (s.badCrc)
            crc ^= 1;
        f[4] = static_cast<char>(crc >> 8);
        f[5] = static_cast<char>(crc & 0xFF);
    }
    return f;
}

// A mono Layer II frame of 64 kbit/s at 48 kHz with CRC, silent (every allocation 0).
std::string Layer2Frame(bool badCrc = false) {
    std::string f(192, '\0');
    const unsigned char h[4] = {0xFF, 0xFC, 0x44, 0xC0};
    std::memcpy(&f[0], h, 4);
    QvxMpaFrameHeader parsed;
    EXPECT_TRUE(QvxMpaFrameHeader::Parse(h, 4, &parsed));
    const unsigned char* p = reinterpret_cast<const unsigned char*>(f.data());
    uint16_t crc = QvxMpaCrc16(h + 2, 2);
    crc = QvxMpaCrc16Bits(p + 6, static_cast<size_t>(parsed.layer2ProtectedBits(p)), crc);
    if (badCrc)
        crc ^= 0x0100;
    f[4] = static_cast<char>(crc >> 8);
    f[5] = static_cast<char>(crc & 0xFF);
    return f;
}

std::string Frames(int n, const FrameSpec& s = FrameSpec()) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += Frame(s);
    return out;
}

CMp3FileSummary SummaryOf(const TempDir& dir, const std::string& bytes) {
    WriteFile(dir.file("t.mp3"), bytes);
    return BuildMp3FileSummary(CString(dir.file("t.mp3").c_str()));
}

// A sine encoded by Debian's lame.
std::string EncodedSine(const TempDir& dir, const std::string& name, double seconds, int channels,
                        const std::string& options) {
    std::string wav = dir.file(name + ".wav"), mp3 = dir.file(name + ".mp3");
    std::string out =
        RunCommand("sox -n -r 44100 -c " + std::to_string(channels) + " -b 16 '" + wav + "' synth " +
                   std::to_string(seconds) + " sine 1000 vol 0.5 && lame --quiet " + options + " '" + wav +
                   "' '" + mp3 + "'");
    EXPECT_EQ(out, "");
    return mp3;
}

} // namespace

TEST(Mp3Scan, Crc16HasItsCheckValue) {
    const unsigned char text[] = "123456789";
    EXPECT_EQ(QvxMpaCrc16(text, 9), 0xAEE7); // the generator 0x8005 from 0xFFFF, unreflected
}

TEST(Mp3Scan, AConstantBitRateStreamOf1000Frames) {
    TempDir dir;
    CMp3FileSummary s = SummaryOf(dir, Frames(1000));
    EXPECT_EQ(s.m_frames, 1000);
    EXPECT_EQ(s.m_length, 26.0);
    EXPECT_EQ(s.m_vbr, 0);
    EXPECT_EQ(s.m_averageBitrate, 128000.0);
    EXPECT_EQ(s.m_irregularities, "");
}

TEST(Mp3Scan, IrregularitiesAreReportedInTheirOwnWords) {
    TempDir dir;
    FrameSpec crc;
    crc.crc = true;
    FrameSpec bad = crc;
    bad.badCrc = true;
    FrameSpec rate48;
    rate48.rateIndex = 1;
    FrameSpec layer2;
    layer2.layerBits = 2;
    FrameSpec mpeg2;
    mpeg2.versionBits = 2;
    const int size = 417; // 144 x 128000 / 44100
    struct {
        const char* what;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"CRC", Frames(2, crc) + Frame(bad) + Frame(crc), "Wrong CRC checksum in frame 3\r\n"},
        {"Layer II CRC", Layer2Frame() + Layer2Frame() + Layer2Frame() + Layer2Frame(true) + Layer2Frame(),
         "Wrong CRC checksum in frame 4\r\n"},
        {"rate", Frames(4) + Frame(rate48), "Sampling rate changed in frame 5 from 44100 Hz to 48000 Hz\r\n"},
        {"layer", Frames(4) + Frame(layer2), "Layer changed in frame 5 from Layer III to Layer II\r\n"},
        {"version", Frames(2) + Frame(mpeg2),
         "Sampling rate changed in frame 3 from 44100 Hz to 22050 Hz\r\n"
         "Version changed in frame 3 from MPEG 1 to MPEG 2\r\n"},
        {"gap", Frames(3) + std::string(10, 'x') + Frames(2),
         "Frame 4 header expected at byte 1251, but found at byte 1261.\r\n"
         "Frame 3 (bytes 834-1260) was 427 bytes long (expected 417 bytes).\r\n\r\n"},
        {"truncated", Frames(3).substr(0, 3 * size - 100),
         "Last frame truncated.\r\nFrame 3 (bytes 834-1150) was 317 bytes long (expected 417 bytes)\r\n\r\n"},
        {"trailing", Frames(3) + std::string(50, 'x'),
         "Free space or unrecognized Tag after last frame 3 (bytes 1251-1300).\r\n\r\n"},
    };
    for (const auto& c : cases) {
        CMp3FileSummary s = SummaryOf(dir, c.bytes);
        EXPECT_EQ(std::string(s.m_irregularities.GetString()), c.text) << c.what;
    }
    // Tags around the frames are no irregularity.
    std::string id3v2 = std::string("ID3\x03\x00\x00\x00\x00\x00\x0A", 10) + std::string(10, '\0');
    std::string id3v1 = "TAG" + std::string(125, ' ');
    CMp3FileSummary s = SummaryOf(dir, id3v2 + Frames(5) + id3v1);
    EXPECT_EQ(s.m_frames, 5);
    EXPECT_EQ(std::string(s.m_irregularities.GetString()), "");
}

TEST(Mp3Scan, FilesWithoutFramesGiveAZeroSummary) {
    TempDir dir;
    for (const std::string& bytes :
         {std::string(), std::string(5000, '\xFF'), std::string("TAG") + std::string(125, 'a')}) {
        CMp3FileSummary s = SummaryOf(dir, bytes);
        EXPECT_EQ(s.m_frames, 0);
        EXPECT_EQ(s.m_length, 0.0);
    }
}

TEST(Mp3Scan, LameVariableBitRateFileIsFlagged) {
    TempDir dir;
    std::string vbr = EncodedSine(dir, "vbr", 3, 2, "-V 2");
    std::string cbr = EncodedSine(dir, "cbr", 3, 2, "-b 128");
    EXPECT_EQ(BuildMp3FileSummary(CString(vbr.c_str())).m_vbr, 1);
    CMp3FileSummary c = BuildMp3FileSummary(CString(cbr.c_str()));
    EXPECT_EQ(c.m_vbr, 0);
    EXPECT_EQ(c.m_length, 3.0);
}

TEST(Mp3Read, ALameSineReadsBackWithItsFormatAndFrequency) {
    TempDir dir;
    std::string mp3 = EncodedSine(dir, "sine", 1, 2, "-b 128");
    Cwavread r;
    r.open(CString(mp3.c_str()));
    ASSERT_EQ(r.isOpen(), 1) << r.getError().GetString();
    EXPECT_EQ(r.m_info.m_channels, 2);
    EXPECT_EQ(r.m_info.m_sampleRate, 44100.0);
    EXPECT_EQ(r.m_info.m_mp3, 1);
    EXPECT_EQ(r.m_info.m_duration, 1.0);
    // Planar: the right channel follows the left one's 4096 frames.
    std::vector<float> skip(2 * 8192), x(2 * 4096);
    ASSERT_EQ(r.readAll(skip.data(), 8192, 1), 8192); // past the encoder's delay
    ASSERT_EQ(r.readAll(x.data(), 4096, 1), 4096);
    double diff = 0, energy = 0;
    for (int i = 0; i < 4096; ++i) {
        diff += std::fabs(x[i] - x[4096 + i]);
        energy += x[i] * x[i];
    }
    EXPECT_LT(diff / 4096, 0.01);
    EXPECT_NEAR(10 * std::log10(energy / 4096), 20 * std::log10(0.5 / std::sqrt(2.0)), 0.5);
    ASSERT_EQ(FFTPowerSpectrum(x.data(), 4096), 1);
    int peak = 1;
    for (int k = 1; k < 2048; ++k)
        if (x[k] > x[peak])
            peak = k;
    EXPECT_NEAR(peak * 44100.0 / 4096, 1000.0, 44100.0 / 4096);
}

TEST(Mp3Read, InterleavedAndPlanarLayouts) {
    TempDir dir;
    // Left and right differ: 1 kHz left, silence right.
    std::string wav = dir.file("lr.wav"), mp3 = dir.file("lr.mp3");
    ASSERT_EQ(RunCommand("sox -n -r 44100 -c 2 -b 16 '" + wav +
                         "' synth 1 sine 1000 vol 0.5 remix 1 0 && lame --quiet -m s -b 192 '" + wav + "' '" +
                         mp3 + "'"),
              "");
    for (int planar : {0, 1}) {
        Cwavread r;
        r.open(CString(mp3.c_str()));
        ASSERT_EQ(r.isOpen(), 1);
        std::vector<float> skip(4000), x(2000);
        r.readAll(skip.data(), 2000, 0);
        ASSERT_EQ(r.readAll(x.data(), 1000, planar), 1000);
        double left = 0, right = 0;
        for (int i = 0; i < 1000; ++i) {
            left += std::fabs(planar ? x[i] : x[2 * i]);
            right += std::fabs(planar ? x[1000 + i] : x[2 * i + 1]);
        }
        EXPECT_GT(left / 1000, 0.2) << planar;
        EXPECT_LT(right / 1000, 0.01) << planar;
    }
}

namespace {

std::string TwoToneStereo(const TempDir& dir) {
    const std::string mp3 = dir.file("two.mp3");
    EXPECT_EQ(MakeTwoToneStereoMp3(dir.file("two.wav"), mp3), "");
    return mp3;
}

// Positive-going zero crossings of one channel: the tone's frequency over a second of samples.
int Crossings(const float* x, int n, int step) {
    int count = 0;
    for (int i = 1; i < n; ++i)
        count += x[static_cast<size_t>(i - 1) * step] < 0.0f && x[static_cast<size_t>(i) * step] >= 0.0f;
    return count;
}

double LevelDb(const float* x, int n, int step) {
    double energy = 0;
    for (int i = 0; i < n; ++i)
        energy += double(x[static_cast<size_t>(i) * step]) * x[static_cast<size_t>(i) * step];
    return 10 * std::log10(energy / n);
}

} // namespace

TEST(Mp3Read, EveryChannelSelectionGetsThatChannelsTone) {
    TempDir dir;
    const std::string mp3 = TwoToneStereo(dir);
    const int skip = 8192, n = 44100; // past the encoder's delay; 1000 and 3000 whole periods
    const double left = 20 * std::log10(0.5 / std::sqrt(2.0)), right = 20 * std::log10(0.25 / std::sqrt(2.0));
    // Each read: where channel c lands (offset, step) and whether the other channel is cleared.
    const struct Case {
        const char* what;
        int planar, stride, selection;
        int offset[2], step; // offset -1: the channel is not delivered
    } cases[] = {
        {"channel 0", 0, -1, 0, {0, -1}, 1},
        {"channel 1", 0, -1, 1, {-1, 0}, 1},
        {"first channel, interleaved", 0, -1, -1, {0, -1}, 2},
        {"first channel, planar", 1, -1, -1, {0, -1}, 1},
        {"all, interleaved", 0, -1, -2, {0, 1}, 2},
        {"all, planar", 1, -1, -2, {0, n}, 1},
        {"all, planar with a stride", 1, n + 100, -2, {0, n + 100}, 1},
    };
    for (const Case& c : cases) {
        Cwavread r;
        r.m_loop = 0;
        r.open(CString(mp3.c_str()));
        ASSERT_EQ(r.isOpen(), 1);
        std::vector<float> x(2 * (n + 100), 7.0f);
        ASSERT_EQ(r.readFloat(x.data(), skip, c.planar, c.stride < 0 ? -1 : skip, c.selection), skip)
            << c.what;
        std::fill(x.begin(), x.end(), 7.0f);
        ASSERT_EQ(r.readFloat(x.data(), n, c.planar, c.stride, c.selection), n) << c.what;
        const int tones[2] = {1000, 3000};
        const double levels[2] = {left, right};
        for (int ch = 0; ch < 2; ++ch) {
            if (c.offset[ch] < 0)
                continue;
            const float* at = x.data() + c.offset[ch];
            EXPECT_NEAR(Crossings(at, n, c.step), tones[ch], 1) << c.what << " ch " << ch;
            EXPECT_NEAR(LevelDb(at, n, c.step), levels[ch], 0.05) << c.what << " ch " << ch;
        }
        // A channel read writes that channel's frames only.
        if (c.selection >= 0) {
            EXPECT_EQ(x[n], 7.0f) << c.what;
        }
        if (c.selection == -1 && !c.planar) {
            EXPECT_EQ(x[1], 0.0f) << c.what;
        }
    }
}

TEST(Mp3Read, ASelectionBeyondTheChannelsReadsNothing) {
    TempDir dir;
    Cwavread r;
    r.open(CString(TwoToneStereo(dir).c_str()));
    ASSERT_EQ(r.isOpen(), 1);
    std::vector<float> x(1000, 7.0f);
    EXPECT_EQ(r.readChannel(x.data(), 1000, 2), 0);
    EXPECT_EQ(r.m_position, 0);
}

namespace {

// Every frame's samples per channel, and each channel's energy, of a whole file.
struct Decoded {
    int64_t frames = 0;
    double energy[2] = {0, 0};
};

Decoded DecodeAll(const std::string& path) {
    Decoded d;
    Cwavread r;
    r.m_loop = 0;
    r.open(CString(path.c_str()));
    EXPECT_EQ(r.isOpen(), 1) << path;
    const int channels = r.m_info.m_channels;
    std::vector<float> x(2 * 4096);
    for (int n; (n = r.readAll(x.data(), 4096)) > 0; d.frames += n)
        for (int i = 0; i < n * channels; ++i)
            d.energy[i % channels] += double(x[i]) * x[i];
    return d;
}

} // namespace

TEST(Mp3Read, NoiseDecodesToTheFramesAndLevelsOfThePeerDecoder) {
    // The peer: the mpg123 program without gapless trimming, which keeps every frame whole, as LAME's
    // decoder does (all frames but the encoder's info frame).
    TempDir dir;
    for (const char* mode : {"-m j", "-m m"}) {
        const std::string wav = dir.file("noise.wav"), mp3 = dir.file("noise.mp3"),
                          peer = dir.file("peer.wav");
        ASSERT_EQ(RunCommand("sox -n -r 44100 -c 2 -b 16 '" + wav +
                             "' synth 5 pinknoise vol 0.3 && lame --quiet " + mode + " -b 128 '" + wav +
                             "' '" + mp3 + "' && mpg123 -q --no-gapless -w '" + peer + "' '" + mp3 + "'"),
                  "");
        const Decoded ours = DecodeAll(mp3), theirs = DecodeAll(peer);
        EXPECT_EQ(ours.frames, theirs.frames) << mode;
        EXPECT_EQ(ours.frames % 1152, 0) << mode;
        EXPECT_EQ(ours.frames / 1152, BuildMp3FileSummary(CString(mp3.c_str())).m_frames - 1) << mode;
        for (int ch = 0; ch < 2; ++ch) {
            if (theirs.energy[ch] == 0)
                continue;
            EXPECT_GT(ours.energy[ch], 0) << mode;
            EXPECT_NEAR(10 * std::log10(ours.energy[ch] / theirs.energy[ch]), 0.0, 0.01)
                << mode << " ch " << ch;
        }
    }
}

TEST(Mp3Read, TheFrameEstimateAfterHalfTheBytesIsClose) {
    TempDir dir;
    std::string mp3 = EncodedSine(dir, "long", 60, 1, "-b 320");
    Cwavread all;
    all.open(CString(mp3.c_str()));
    std::vector<float> buf(8192);
    int64_t total = 0;
    for (int n; (n = all.readAll(buf.data(), 8192)) > 0;)
        total += n;
    ASSERT_GT(total, 60 * 44100);
    Cwavread r;
    r.open(CString(mp3.c_str()));
    while (r.m_mp3Decoder.m_bytesRead < r.m_mp3Decoder.m_fileSize / 2)
        ASSERT_GT(r.readAll(buf.data(), 1152), 0);
    EXPECT_NEAR(static_cast<double>(r.m_info.m_frames), static_cast<double>(total), 0.02 * total);
}

TEST(Mp3Read, AValidFileShorterThanOnePieceOpens) {
    TempDir dir;
    std::string mp3 = EncodedSine(dir, "short", 0.2, 1, "-b 32");
    ASSERT_LT(ReadFile(mp3).size(), 8192u);
    Cwavread r;
    r.open(CString(mp3.c_str()));
    ASSERT_EQ(r.isOpen(), 1) << r.getError().GetString();
    EXPECT_EQ(r.m_info.m_channels, 1);
    std::vector<float> x(44100);
    EXPECT_GT(r.readAll(x.data(), 44100), 4410);
}

TEST(Mp3Read, BytesThatAreNoMp3LeaveTheReaderClosed) {
    TempDir dir;
    WriteFile(dir.file("junk.mp3"), std::string(20000, 'j'));
    Cwavread r;
    r.open(CString(dir.file("junk.mp3").c_str()));
    EXPECT_EQ(r.isOpen(), 0);
    EXPECT_EQ(r.m_info.m_channels, 0);
}
