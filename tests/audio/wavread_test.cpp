#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "audio/wavread.h"
#include "tests/audio/wave_builder.h"
#include "tests/audio/wave_test_util.h"

namespace {

class WaveReader : public ::testing::Test {
protected:
    std::string dir = WaveTempDir();
    QuietMessageBoxes boxes;
    std::string put(const char* name, const std::vector<unsigned char>& bytes) {
        std::string p = dir + "/" + name;
        WriteBytes(p, bytes);
        return p;
    }
};

TEST_F(WaveReader, OptionalChunksAnywhereAfterFmt) {
    WaveBuilder w;
    w.chunk("fmt ", WaveBuilder::fmt(1, 3, 8000, 6, 16));
    w.chunk("scal", WaveBuilder::doubles({0.25})); // before data
    w.chunk("LIST", {'o', 'd', 'd'});              // odd size, padded
    w.chunk("data", WaveBuilder::pcm16({16384, -16384, 8192, 0, 1, 2}));
    w.chunk("scac", WaveBuilder::doubles({2.0, 4.0, 0.0})); // 24 bytes; a factor 0 is refused
    std::vector<unsigned char> apx = WaveBuilder::doubles({1e-3, 2e-3});
    apx.insert(apx.end(), {9, 9, 9, 9}); // 20 bytes: two values
    w.chunk("APx5", apx);
    Cwavread r;
    r.open(put("a.wav", w.done()).c_str());
    ASSERT_TRUE(r.isOpen()) << r.getError().GetString();
    const CAudioFileInfo& i = r.m_info;
    EXPECT_EQ(3, i.m_channels);
    EXPECT_EQ(2, i.m_frames);
    EXPECT_EQ(1, i.m_scalPresent);
    EXPECT_EQ(1, i.m_scacPresent);
    EXPECT_EQ(1, i.m_apx5Present);
    EXPECT_EQ(0, i.m_chaiPresent);
    EXPECT_DOUBLE_EQ(4.0 * wave::kAPx5Factor * 1e-3 / 2.0, i.getChannelScale(0));
    EXPECT_DOUBLE_EQ(4.0 * wave::kAPx5Factor * 2e-3 / 4.0, i.getChannelScale(1));
    EXPECT_DOUBLE_EQ(4.0 * wave::kAPx5Factor, i.getChannelScale(2));
    float s[6];
    ASSERT_EQ(2, r.readAll(s, 2));
    EXPECT_EQ(0.5f, s[0]);
    EXPECT_EQ(-0.5f, s[1]);
    EXPECT_EQ(0.25f, s[2]);
}

TEST_F(WaveReader, PlainFileHasUnitScales) {
    WaveBuilder w;
    w.chunk("fmt ", WaveBuilder::fmt(1, 1, 8000, 2, 16));
    w.chunk("data", WaveBuilder::pcm16({100}));
    w.chunk("scal", WaveBuilder::doubles({0.5}), 8);
    auto bytes = w.done();
    bytes.resize(bytes.size() - 4); // "scal" cut short: not taken
    bytes[4] = (unsigned char)(bytes.size() - 8);
    Cwavread r;
    r.open(put("plain.wav", bytes).c_str());
    ASSERT_TRUE(r.isOpen());
    EXPECT_FALSE(r.m_info.hasScales());
    EXPECT_EQ(1.0, r.m_info.getChannelScale(0));
    EXPECT_EQ(1.0, r.m_info.getChannelScale(1000));
}

TEST_F(WaveReader, LargeFactorChunksAndManyChannelsStayInsideTheTables) {
    WaveBuilder w;
    w.chunk("fmt ", WaveBuilder::fmt(1, 300, 8000, 600, 16));
    std::vector<unsigned char> data(600 * 2, 0);
    w.chunk("data", data);
    std::vector<unsigned char> many;
    for (int i = 0; i < 400; i++) {
        double v = i + 1;
        many.insert(many.end(), (unsigned char*)&v, (unsigned char*)&v + 8);
    }
    w.chunk("scac", many);
    w.chunk("APx5", many);
    std::vector<unsigned char> bigChain(5000, 7);
    w.chunk("chai", bigChain);
    w.chunk("scal", std::vector<unsigned char>(64, 0)); // factor 0: refused
    Cwavread r;
    r.open(put("many.wav", w.done()).c_str());
    ASSERT_TRUE(r.isOpen()) << r.getError().GetString();
    EXPECT_EQ(300, r.m_info.m_channels);
    EXPECT_EQ(0, r.m_info.m_scalPresent);
    EXPECT_EQ(1, r.m_info.m_chaiPresent);
    EXPECT_DOUBLE_EQ(wave::kAPx5Factor, r.m_info.getChannelScale(0));
    EXPECT_DOUBLE_EQ(wave::kAPx5Factor, r.m_info.getChannelScale(255));
    EXPECT_DOUBLE_EQ(wave::kAPx5Factor, r.m_info.getChannelScale(299));
    std::vector<float> out(600);
    EXPECT_EQ(2, r.readAll(out.data(), 2));
    CAudioFileInfo info;
    EXPECT_EQ(1, ReadAudioFileInfoWithScales(r.m_info.m_fileName, info));
    EXPECT_EQ(256.0, info.m_channelFactor[255]);
}

TEST_F(WaveReader, ExtensibleFormatsReadBySubFormat) {
    const unsigned char tail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    struct Case {
        int sub, bits, container;
        std::vector<unsigned char> sample;
        float expect;
    } cases[] = {
        {1, 16, 16, {0x00, 0xC0}, -0.5f},
        {1, 24, 24, {0x00, 0x00, 0x40}, 0.5f},
        {1, 32, 32, {0, 0, 0, 0xC0}, -0.5f},
        {1, 24, 32, {0, 0, 0, 0x20}, 0.25f}, // 24 valid bits in 4 bytes read as 32-bit values
        {3, 32, 32, {0, 0, 0x40, 0x3F}, 0.75f},
        {3, 64, 64, {0, 0, 0, 0, 0, 0, 0xD8, 0xBF}, -0.375f},
    };
    for (const Case& c : cases) {
        WaveBuilder f;
        f.b.clear();
        int align = c.container / 8 * 2;
        f.u16(0xFFFE);
        f.u16(2);
        f.u32(96000);
        f.u32(96000 * align);
        f.u16((uint16_t)align);
        f.u16((uint16_t)c.container);
        f.u16(22);
        f.u16((uint16_t)c.bits);
        f.u32(3);
        f.u16((uint16_t)c.sub);
        f.raw(tail, 14);
        WaveBuilder w;
        w.chunk("fmt ", f.b);
        std::vector<unsigned char> data = c.sample;
        data.insert(data.end(), c.sample.begin(), c.sample.end());
        w.chunk("data", data);
        Cwavread r;
        r.open(put("ext.wav", w.done()).c_str());
        ASSERT_TRUE(r.isOpen()) << r.getError().GetString();
        EXPECT_EQ(c.sub, r.m_info.m_formatTag);
        EXPECT_EQ(c.container, r.m_info.m_bitsPerSample);
        float s[2];
        ASSERT_EQ(1, r.readAll(s, 1));
        EXPECT_FLOAT_EQ(c.expect, s[0]) << c.sub << "/" << c.bits << "/" << c.container;
        EXPECT_FLOAT_EQ(c.expect, s[1]);
    }
}

TEST_F(WaveReader, BadInputGivesAClearErrorNeverAFile) {
    const std::vector<BadWaveFile> cases = BadWaveFiles();
    for (const BadWaveFile& c : cases) {
        Cwavread r;
        r.open(put("bad.wav", c.bytes).c_str());
        EXPECT_FALSE(r.isOpen()) << c.name;
        EXPECT_EQ(0, r.m_info.m_channels) << c.name;
        EXPECT_TRUE(r.getError().Find(c.error) >= 0) << c.name << ": " << r.getError().GetString();
        float s[8];
        EXPECT_EQ(0, r.readAll(s, 2)) << c.name;
    }
    EXPECT_EQ(0, boxes.count);
}

TEST_F(WaveReader, FileBeyondFourGiBIsReportedNotMisread) {
    // A sparse file: a valid header whose sizes wrapped, then 5 GiB of holes.
    WaveBuilder w;
    w.chunk("fmt ", WaveBuilder::fmt(1, 2, 48000, 4, 16));
    w.chunk("data", std::vector<unsigned char>(400, 1));
    std::string p = put("huge.wav", w.done());
    ASSERT_EQ(0, truncate(p.c_str(), 5LL << 30));
    Cwavread r;
    r.open(p.c_str());
    EXPECT_FALSE(r.isOpen());
    EXPECT_EQ(0, r.m_info.m_channels);
    EXPECT_TRUE(r.getError().Find("oversized") >= 0) << r.getError().GetString();
    unlink(p.c_str());
}

TEST_F(WaveReader, MissingFileShowsTheSystemErrorOnce) {
    std::string p = dir + "/missing.wav";
    CAudioFileHeader h;
    EXPECT_EQ(-1, ReadAudioFileHeader(p.c_str(), h));
    EXPECT_EQ(1, boxes.count);
    EXPECT_EQ(-1.0, GetAudioFileSampleRate(p.c_str()));
    EXPECT_EQ(0, GetAudioFileFrames(p.c_str()));
    EXPECT_EQ(0, GetAudioFileChannels(p.c_str()));
    EXPECT_EQ(0.0, GetAudioFileDuration(p.c_str()));
    CTimeBin t = GetFileLastWriteTime(p.c_str());
    EXPECT_EQ(0, t.year);
    EXPECT_EQ(6, boxes.count);
}

TEST_F(WaveReader, ExtensionChoosesTheDecoder) {
    WaveBuilder w;
    w.chunk("fmt ", WaveBuilder::fmt(1, 1, 8000, 2, 16));
    w.chunk("data", WaveBuilder::pcm16({1, 2, 3}));
    auto bytes = w.done();
    Cwavread r;
    r.open(put("UP.WAV", bytes).c_str());
    EXPECT_TRUE(r.isOpen());
    EXPECT_EQ(0, r.m_info.m_mp3);
    r.open(put("x.wave", bytes).c_str());
    EXPECT_TRUE(r.isOpen());
    r.open(put("x.bwf", bytes).c_str());
    EXPECT_FALSE(r.isOpen());
    EXPECT_EQ(1, r.m_info.m_mp3);
    EXPECT_EQ(0, r.m_info.m_channels);
}

class WaveRamp : public WaveReader {
protected:
    // Mono or stereo 16-bit ramp of n frames; sample k of channel c = (k + 1000 c) / 32768.
    std::string ramp(int channels, int n, const char* name = "ramp.wav") {
        WaveBuilder w;
        w.chunk("fmt ", WaveBuilder::fmt(1, channels, 48000, 2 * channels, 16));
        std::vector<unsigned char> d;
        for (int k = 0; k < n; k++)
            for (int c = 0; c < channels; c++) {
                int16_t v = (int16_t)(k + 1000 * c);
                d.insert(d.end(), (unsigned char*)&v, (unsigned char*)&v + 2);
            }
        w.chunk("data", d);
        w.chunk("scal", WaveBuilder::doubles({1.0}));
        w.chunk("star", std::vector<unsigned char>(32, 0x7F));
        return put(name, w.done());
    }
};

TEST_F(WaveRamp, LayoutsOfTheReadOperations) {
    Cwavread r;
    r.m_loop = 0;
    r.open(ramp(2, 5).c_str());
    float inter[10], planar[10], one[5], firstOnly[10];
    ASSERT_EQ(5, r.readAll(inter, 5));
    r.seek(0);
    ASSERT_EQ(5, r.readAll(planar, 5, 1));
    r.seek(0);
    ASSERT_EQ(5, r.readChannel(one, 5, 1));
    r.seek(0);
    ASSERT_EQ(5, r.readFirstChannel(firstOnly, 5));
    for (int k = 0; k < 5; k++) {
        EXPECT_EQ(k / 32768.f, inter[2 * k]);
        EXPECT_EQ((k + 1000) / 32768.f, inter[2 * k + 1]);
        EXPECT_EQ(inter[2 * k], planar[k]);
        EXPECT_EQ(inter[2 * k + 1], planar[5 + k]);
        EXPECT_EQ(inter[2 * k + 1], one[k]);
        EXPECT_EQ(inter[2 * k], firstOnly[2 * k]);
        EXPECT_EQ(0.f, firstOnly[2 * k + 1]);
    }
    r.seek(0);
    float junk[5] = {9, 9, 9, 9, 9};
    EXPECT_EQ(0, r.readChannel(junk, 5, 2));
    EXPECT_EQ(0.f, junk[4]);
}

TEST_F(WaveRamp, PlanarPiecesAtAStrideKeepWhatIsBetweenThem) {
    // Two reads into one planar buffer of 8 frames per channel: the second piece must leave the
    // first piece's frames of the other channel alone.
    Cwavread r;
    r.m_loop = 0;
    r.open(ramp(2, 8).c_str());
    std::vector<float> buf(16, 7.0f);
    ASSERT_EQ(3, r.readFloat(buf.data(), 3, 1, 8, -2));
    ASSERT_EQ(5, r.readFloat(buf.data() + 3, 5, 1, 8, -2));
    for (int k = 0; k < 8; k++) {
        EXPECT_EQ(k / 32768.f, buf[k]) << k;
        EXPECT_EQ((k + 1000) / 32768.f, buf[8 + k]) << k;
    }
    // The first channel alone in the planar layout clears the other channel's block, nothing else.
    r.seek(0);
    std::vector<float> first(20, 7.0f);
    ASSERT_EQ(4, r.readFloat(first.data(), 4, 1, 10, -1));
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(k / 32768.f, first[k]);
        EXPECT_EQ(0.f, first[10 + k]);
    }
    EXPECT_EQ(7.f, first[5]);
    EXPECT_EQ(7.f, first[15]);
}

TEST_F(WaveRamp, MonoInterleavedEqualsChannelRead) {
    Cwavread a, b;
    a.open(ramp(1, 100).c_str());
    b.open(ramp(1, 100).c_str());
    float x[100], y[100];
    ASSERT_EQ(100, a.readAll(x, 100));
    ASSERT_EQ(100, b.readChannel(y, 100, 0));
    EXPECT_EQ(0, std::memcmp(x, y, sizeof x));
}

TEST_F(WaveRamp, SeekIsBoundedToTheFile) {
    Cwavread r;
    r.m_loop = 0;
    r.open(ramp(1, 10).c_str());
    float s[4];
    r.seek(-5);
    EXPECT_EQ(0, r.position());
    r.seek(1LL << 40);
    EXPECT_EQ(10, r.position());
    EXPECT_EQ(0, r.readAll(s, 4));
    r.seek(8);
    EXPECT_EQ(2, r.readAll(s, 4));
    EXPECT_EQ(9 / 32768.f, s[1]);
}

TEST_F(WaveRamp, LoopEndsTheCallAtTheEndAndRestartsWithTheFadeIn) {
    Cwavread r;
    r.m_fadeInTime = 2.0 / 48000; // two frames
    r.open(ramp(1, 6).c_str());
    float s[8];
    ASSERT_EQ(4, r.readAll(s, 4));
    EXPECT_FLOAT_EQ(0.f, s[0]);
    EXPECT_FLOAT_EQ(1 / 32768.f * std::pow(10.f, -2.25f), s[1]);
    EXPECT_FLOAT_EQ(2 / 32768.f, s[2]);
    ASSERT_EQ(2, r.readAll(s, 8)); // across the end: only up to it, never trailer bytes
    EXPECT_EQ(5 / 32768.f, s[1]);
    EXPECT_EQ(0.f, s[2]);
    ASSERT_EQ(3, r.readAll(s, 3));
    EXPECT_FLOAT_EQ(1 / 32768.f * std::pow(10.f, -2.25f), s[1]);
}

TEST_F(WaveReader, FadeInAndOutAtTheExpectedGains) {
    std::vector<unsigned char> d(48000 * 4);
    float one = 1.0f;
    for (size_t i = 0; i < d.size(); i += 4)
        std::memcpy(&d[i], &one, 4);
    WaveBuilder w;
    w.chunk("fmt ", WaveBuilder::fmt(3, 1, 48000, 4, 32));
    w.chunk("data", d);
    std::string p = put("ones.wav", w.done());
    Cwavread r;
    r.m_loop = 0;
    r.m_fadeInTime = 0.5;
    r.m_fadeOutTime = 0.25;
    r.open(p.c_str());
    std::vector<float> s(48000);
    ASSERT_EQ(48000, r.readAll(s.data(), 48000));
    EXPECT_NEAR(std::pow(10.0, -4.5), s[0], 1e-10);
    EXPECT_NEAR(1.0, s[23999], 1e-3);
    EXPECT_EQ(1.0f, s[24000]);
    EXPECT_EQ(1.0f, s[35999]);
    EXPECT_NEAR(std::pow(10.0, -4.5), s[47999], 1e-6);
    // A fade time shorter than one frame is no fade.
    Cwavread z;
    z.m_fadeInTime = 1e-5;
    z.m_fadeOutTime = 1e-5;
    z.open(p.c_str());
    ASSERT_EQ(48000, z.readAll(s.data(), 48000));
    EXPECT_EQ(1.0f, s[0]);
    EXPECT_EQ(1.0f, s[47999]);
}

TEST_F(WaveReader, G711AndEightBit) {
    WaveBuilder a;
    a.chunk("fmt ", WaveBuilder::fmt(6, 1, 8000, 1, 8));
    a.chunk("data", {0xD5, 0x55, 0xAA, 0x2A}); // A-law: +8, -8, +32256, -32256
    Cwavread r;
    r.open(put("alaw.wav", a.done()).c_str());
    float s[4];
    ASSERT_EQ(4, r.readAll(s, 4));
    EXPECT_EQ(8 / 32768.f, s[0]);
    EXPECT_EQ(-8 / 32768.f, s[1]);
    EXPECT_EQ(32256 / 32768.f, s[2]);
    EXPECT_EQ(-32256 / 32768.f, s[3]);
    WaveBuilder u;
    u.chunk("fmt ", WaveBuilder::fmt(7, 1, 8000, 1, 8));
    u.chunk("data", {0xFF, 0x7F, 0x80, 0x00}); // mu-law: 0, 0, +32124, -32124
    r.open(put("ulaw.wav", u.done()).c_str());
    ASSERT_EQ(4, r.readAll(s, 4));
    EXPECT_EQ(0.f, s[0]);
    EXPECT_EQ(0.f, s[1]);
    EXPECT_EQ(32124 / 32768.f, s[2]);
    EXPECT_EQ(-32124 / 32768.f, s[3]);
    WaveBuilder o;
    o.chunk("fmt ", WaveBuilder::fmt(2, 1, 8000, 1, 8)); // 8-bit of a tag without a conversion: refused
    o.chunk("data", {0xFF, 0x01});
    r.open(put("adpcm.wav", o.done()).c_str());
    EXPECT_FALSE(r.isOpen());
    EXPECT_TRUE(r.getError().Find("unsupported sample format") >= 0) << r.getError().GetString();
    EXPECT_EQ(0, r.readAll(s, 2));
}

} // namespace

namespace {

TEST(WaveTime, FileStampInLocalTimeWithMilliseconds) {
    const char* old = getenv("TZ");
    std::string saved = old ? old : "";
    setenv("TZ", "UTC-1", 1); // one hour east, no daylight saving
    tzset();
    CTimeBin t;
    // 2021-03-05 08:07:30.250 UTC
    WaveTimeFromUnix(t, 1614931650, 250000000);
    EXPECT_EQ(2021, t.year);
    EXPECT_EQ(3, t.month);
    EXPECT_EQ(5, t.day);
    EXPECT_EQ(9, t.hour);
    EXPECT_EQ(7, t.minute);
    EXPECT_EQ(30, t.second);
    EXPECT_DOUBLE_EQ(0.25, t.fraction);
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

} // namespace
