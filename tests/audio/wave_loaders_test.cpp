#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/mp3_conversion.h"
#include "audio/wave_format.h"
#include "audio/wave_loaders.h"
#include "audio/wavread.h"
#include "platform/system/message_box.h"
#include "tests/support/command_output.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Chunk(const char* id, const std::string& payload) {
    std::string c = std::string(id, 4) + std::string(4, '\0') + payload;
    wave::put32(reinterpret_cast<unsigned char*>(&c[4]), static_cast<uint32_t>(payload.size()));
    if (payload.size() & 1)
        c += '\0';
    return c;
}

std::string Fmt(int tag, int channels, int rate, int bits, int blockAlign = -1, int size = 16) {
    std::string p(static_cast<size_t>(size), '\0');
    auto* b = reinterpret_cast<unsigned char*>(&p[0]);
    if (blockAlign < 0)
        blockAlign = channels * bits / 8;
    wave::put16(b, static_cast<uint16_t>(tag));
    wave::put16(b + 2, static_cast<uint16_t>(channels));
    wave::put32(b + 4, static_cast<uint32_t>(rate));
    wave::put32(b + 8, static_cast<uint32_t>(rate * blockAlign));
    wave::put16(b + 12, static_cast<uint16_t>(blockAlign));
    wave::put16(b + 14, static_cast<uint16_t>(bits));
    return Chunk("fmt ", p);
}

std::string Riff(const std::string& chunks) {
    std::string r = "RIFF" + std::string(4, '\0') + "WAVE" + chunks;
    wave::put32(reinterpret_cast<unsigned char*>(&r[4]), static_cast<uint32_t>(r.size() - 8));
    return r;
}

std::string Pcm16(const std::vector<int>& samples) {
    std::string d(samples.size() * 2, '\0');
    for (size_t i = 0; i < samples.size(); ++i)
        wave::put16(reinterpret_cast<unsigned char*>(&d[i * 2]), static_cast<uint16_t>(samples[i]));
    return d;
}

struct Boxes {
    std::vector<std::string> texts;
    MessageBoxResponder old;
    Boxes() {
        old = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            texts.push_back(r.text.GetString());
            return IDOK;
        });
    }
    ~Boxes() { SetMessageBoxResponder(old); }
};

bool FileExists(const std::string& path) {
    return std::ifstream(path).good();
}

} // namespace

TEST(WaveLoaders, ChunkLayoutsThatLoad) {
    TempDir dir;
    std::string data = Chunk("data", Pcm16({1000, -1000, 16384}));
    struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"plain", Riff(Fmt(1, 1, 8000, 16) + data)},
        {"18-byte fmt", Riff(Fmt(1, 1, 8000, 16, -1, 18) + data)},
        {"40-byte fmt", Riff(Fmt(1, 1, 8000, 16, -1, 40) + data)},
        {"LIST before data", Riff(Fmt(1, 1, 8000, 16) + Chunk("LIST", "INFOabc") + data)},
        {"JUNK before fmt", Riff(Chunk("JUNK", std::string(28, '\0')) + Fmt(1, 1, 8000, 16) + data)},
    };
    for (const auto& c : cases) {
        Boxes boxes;
        WriteFile(dir.file("t.wav"), c.file);
        CWaveMonoSamples r;
        EXPECT_EQ(LoadWaveMono(dir.file("t.wav").c_str(), r), 1) << c.what;
        ASSERT_EQ(r.m_frames, 3) << c.what;
        EXPECT_EQ(r.m_sampleRate, 8000.0);
        EXPECT_EQ(r.m_pSamples[0], 1000 / 32768.0f) << c.what;
        EXPECT_EQ(r.m_pSamples[2], 0.5f) << c.what;
        EXPECT_TRUE(boxes.texts.empty()) << c.what;
    }
}

TEST(WaveLoaders, ProblemsAreToldInTheirOwnWords) {
    TempDir dir;
    std::string data = Chunk("data", Pcm16({1, 2, 3, 4}));
    struct {
        std::string file;
        const char* text;
        int result;
    } cases[] = {
        {"JUNK" + std::string(20, 'x'), "not a RIFF file", 1},
        {"RIFF\x10\0\0\0AVI " + std::string(8, '\0'), "not a WAVE file", 1},
        {Riff(Fmt(2, 1, 8000, 16) + data), "only PCM and IEEE FLOAT wav files are allowed", 1},
        {Riff(Fmt(1, 2, 8000, 16) + data), "only files containing one channel are allowed", 1},
        {Riff(Fmt(1, 1, 8000, 16, 0) + data), "Invalid channel information", 1},
        {Riff(Fmt(1, 1, 8000, 8) + data), "only 16-bit 24 Bit 32-bit (float) WAVE files are allowed", 1},
        {Riff(Fmt(1, 1, 8000, 16)), nullptr, 0},
    };
    for (const auto& c : cases) {
        Boxes boxes;
        WriteFile(dir.file("t.wav"), c.file);
        CWaveMonoSamples r;
        EXPECT_EQ(LoadWaveMono(dir.file("t.wav").c_str(), r), c.result);
        if (c.text) {
            ASSERT_EQ(boxes.texts.size(), 1u) << c.text;
            EXPECT_EQ(boxes.texts[0], c.text);
        } else {
            EXPECT_TRUE(boxes.texts.empty());
        }
        EXPECT_EQ(r.m_frames, 0);
    }
    Boxes boxes;
    CWaveMonoSamples r;
    EXPECT_EQ(LoadWaveMono(dir.file("missing.wav").c_str(), r), 1);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"file not found"});
    EXPECT_EQ(LoadWavMonoLevel(dir.file("missing.wav").c_str()), -1.0);
}

TEST(WaveLoaders, LevelsOfMonoAndStereoFiles) {
    TempDir dir;
    std::vector<int> sine, stereo;
    for (int n = 0; n < 48000; ++n) {
        int v = static_cast<int>(std::lround(32767 * std::sin(2 * M_PI * 1000 * n / 48000)));
        sine.push_back(v);
        stereo.push_back(v);
        stereo.push_back(v / 2);
    }
    WriteFile(dir.file("mono.wav"), Riff(Fmt(1, 1, 48000, 16) + Chunk("data", Pcm16(sine))));
    EXPECT_NEAR(LoadWavMonoLevel(dir.file("mono.wav").c_str()), 0.7071, 0.001);
    WriteFile(dir.file("stereo.wav"), Riff(Fmt(1, 2, 48000, 16) + Chunk("data", Pcm16(stereo))));
    {
        Boxes boxes;
        EXPECT_EQ(LoadWavMonoLevel(dir.file("stereo.wav").c_str()), -1.0);
        EXPECT_EQ(boxes.texts, std::vector<std::string>{"only files containing one channel are allowed"});
    }
    std::vector<double> rms;
    ASSERT_EQ(LoadWavMultiChannelLevel(dir.file("stereo.wav").c_str(), rms), 2);
    EXPECT_NEAR(rms[0], 0.7071, 0.001);
    EXPECT_NEAR(rms[1], 0.3536, 0.001);
    CWaveSampleMatrix m;
    LoadWaveMatrix(dir.file("stereo.wav").c_str(), m);
    EXPECT_EQ(m.m_pData[48000 + 1], m.at(1, 1)); // channel 1 in the second row
    EXPECT_EQ(m.at(1, 1), static_cast<float>(stereo[3] / 32768.0));
}

TEST(WaveLoaders, SampleFormatsNaNsAndSizesBeyondTheFile) {
    TempDir dir;
    // 32-bit integers (tag 1) and floats (tag 3) with a NaN.
    std::string ints(8, '\0'), floats(12, '\0');
    wave::put32(reinterpret_cast<unsigned char*>(&ints[0]), 0x40000000u);
    wave::put32(reinterpret_cast<unsigned char*>(&ints[4]), 0x80000000u);
    float f[3] = {0.25f, std::nanf(""), -0.5f};
    std::memcpy(&floats[0], f, 12);
    WriteFile(dir.file("i.wav"), Riff(Fmt(1, 1, 8000, 32) + Chunk("data", ints)));
    WriteFile(dir.file("f.wav"), Riff(Fmt(3, 1, 8000, 32) + Chunk("data", floats + floats)));
    CWaveMonoSamples r;
    LoadWaveMono(dir.file("i.wav").c_str(), r);
    ASSERT_EQ(r.m_frames, 2);
    EXPECT_EQ(r.m_pSamples[0], 0.5f);
    EXPECT_EQ(r.m_pSamples[1], -1.0f);
    {
        Boxes boxes;
        LoadWaveMono(dir.file("f.wav").c_str(), r);
        ASSERT_EQ(r.m_frames, 6);
        EXPECT_EQ(r.m_pSamples[1], 0.0f);
        EXPECT_EQ(r.m_pSamples[4], 0.0f);
        EXPECT_EQ(r.m_pSamples[5], -0.5f);
        EXPECT_EQ(boxes.texts, std::vector<std::string>{"WAVE file may not contain NaN values"});
    }
    // A data size of 4 GiB - 2 over 6 bytes of samples: room for those 3 only.
    std::string huge = "data" + std::string("\xFE\xFF\xFF\xFF", 4) + Pcm16({7, 8, 9});
    WriteFile(dir.file("h.wav"), Riff(Fmt(1, 1, 8000, 16) + huge));
    LoadWaveMono(dir.file("h.wav").c_str(), r);
    EXPECT_EQ(r.m_frames, 3);
    EXPECT_EQ(r.m_pSamples[2], 9 / 32768.0f);
}

TEST(Mp3Conversion, TheWaveBecomesAnMp3OfItsLengthAndIsDeleted) {
    TempDir dir;
    std::string wav = dir.file("rec.wav");
    ASSERT_EQ(RunCommand("sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth 1 sine 1000 vol 0.5"), "");
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(StartMp3Conversion(wav.c_str(), ""), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(200));
    std::string mp3 = dir.file("rec.mp3");
    for (int i = 0; i < 200 && (FileExists(wav) || !FileExists(mp3)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_FALSE(FileExists(wav));
    ASSERT_TRUE(FileExists(mp3));
    EXPECT_FALSE(FileExists(mp3 + ".part"));
    Cwavread r;
    r.open(mp3.c_str());
    ASSERT_EQ(r.isOpen(), 1);
    std::vector<float> buf(2 * 4096);
    int64_t frames = 0;
    for (int n; (n = r.readAll(buf.data(), 4096)) > 0;)
        frames += n;
    // One frame plus the encoder's delay and padding at most.
    EXPECT_GE(frames, 44100);
    EXPECT_LE(frames, 44100 + 1152 + 2 * 1152);
    std::string decoded = dir.file("back.wav");
    RunCommand("mpg123 -q -w '" + decoded + "' '" + mp3 + "'");
    std::string stat = RunCommand("sox '" + decoded + "' -n remix 1 stat");
    size_t at = stat.find("Length (seconds):");
    ASSERT_NE(at, std::string::npos) << stat;
    double seconds = std::atof(stat.c_str() + at + 17);
    EXPECT_NEAR(seconds, 1.0, (1152 + 2 * 1152) / 44100.0);
    at = stat.find("Rough   frequency:");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NEAR(std::atof(stat.c_str() + at + 18), 1000, 30);
}

TEST(Mp3Conversion, AnMp3FolderThatCannotBeWrittenKeepsTheWave) {
    TempDir dir;
    std::string wav = dir.file("rec.wav");
    ASSERT_EQ(RunCommand("sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth 0.2 sine 1000"), "");
    EXPECT_EQ(StartMp3Conversion(wav.c_str(), dir.file("no/such/folder/rec.mp3").c_str()), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(FileExists(wav));
}
