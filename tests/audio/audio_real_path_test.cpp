// The real path: ALSA's "pulse" device against a user sound server with a null sink, which the tests
// start and stop themselves (scripts/start-audio-server).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_in_dx.h"
#include "audio/audio_in_mme.h"
#include "audio/audio_out_mme.h"
#include "audio/pcm24.h"
#include "dsp/fft.h"
#include "platform/system/clock.h"
#include "tests/audio/capture_test_util.h"
#include "tests/audio/wave_test_util.h"
#include "tests/support/audio_server.h"
#include "tests/support/command_output.h"

namespace {

const int kRate = 48000;
const double kAmplitude = 0.5;

// Frequency of the strongest bin and RMS in dB of full scale of a mono block of 8192 samples.
void Analyse(std::vector<float> x, double* frequency, double* rmsDb) {
    const int n = 8192;
    x.resize(n);
    double sum = 0;
    for (float v : x)
        sum += static_cast<double>(v) * v;
    *rmsDb = 10 * std::log10(sum / n);
    ASSERT_EQ(FFTPowerSpectrum(x.data(), n), 1);
    int peak = 1;
    for (int k = 1; k < n / 2; ++k)
        if (x[k] > x[peak])
            peak = k;
    *frequency = peak * static_cast<double>(kRate) / n;
}

// The left channel of what an input recorded, as floats, from 100 ms after the signal began.
std::vector<float> SignalAfterOnset(BlockRecorder& rec, int channels, int bits) {
    std::vector<float> all;
    std::lock_guard<std::mutex> guard(rec.lock);
    int frameBytes = channels * bits / 8;
    for (const auto& b : rec.blocks)
        for (int i = 0; i + frameBytes <= b.bytes; i += frameBytes) {
            const unsigned char* s = b.data.data() + i;
            float v;
            if (bits == 16)
                v = static_cast<int16_t>(s[0] | (s[1] << 8)) / 32768.0f;
            else if (bits == 24)
                v = Pcm24ToFloat(s);
            else
                v = static_cast<float>(static_cast<int32_t>(s[0] | (s[1] << 8) | (s[2] << 16) |
                                                            (static_cast<uint32_t>(s[3]) << 24)) /
                                       2147483648.0);
            all.push_back(v);
        }
    size_t onset = 0;
    while (onset < all.size() && std::fabs(all[onset]) < 0.1f)
        ++onset;
    onset += kRate / 10;
    if (onset + 8192 > all.size())
        return {};
    return std::vector<float>(all.begin() + static_cast<long>(onset),
                              all.begin() + static_cast<long>(onset) + 8192);
}

class RealPath : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.running()) << m_server.error();
        m_pulseIn = WaveDeviceIndex("pulse", true);
        m_pulseOut = WaveDeviceIndex("pulse", false);
        ASSERT_GE(m_pulseIn, 0) << "ALSA defines no \"pulse\" device (libasound2-plugins)";
        m_sine = m_server.dir().file("sine.wav");
        std::string made = RunCommand("sox -n -r 48000 -c 2 -b 16 '" + m_sine + "' synth 0.6 sine 1000 vol " +
                                      std::to_string(kAmplitude));
        ASSERT_TRUE(made.empty()) << made;
    }
    // Plays the sine file with paplay on its own thread.
    std::thread PlaySine() {
        std::string cmd = "paplay '" + m_sine + "'";
        return std::thread([cmd] { RunCommand(cmd); });
    }
    void ExpectSine(std::vector<float> x) {
        ASSERT_EQ(x.size(), 8192u) << "the played sine did not arrive";
        double f, db;
        Analyse(x, &f, &db);
        EXPECT_NEAR(f, 1000.0, static_cast<double>(kRate) / 8192);
        EXPECT_NEAR(db, 20 * std::log10(kAmplitude / std::sqrt(2.0)), 1.0);
    }

    std::string RecordMonitorWhile(const std::function<void()>& play);
    void ExpectStatOfSine(const std::string& stat);

    AudioServer m_server;
    int m_pulseIn = -1, m_pulseOut = -1;
    std::string m_sine;
};

} // namespace

TEST_F(RealPath, MMEInputCapturesASinePlayedToTheNullSink) {
    CAudioIn_MME in;
    BlockRecorder rec;
    in.m_SampleRate = kRate;
    in.m_Channels = 2;
    in.m_BlockSize = 2048;
    in.m_NumBuffers = 8;
    in.m_DeviceId = m_pulseIn;
    rec.attach(in);
    ASSERT_EQ(in.open(), 0);
    ASSERT_EQ(in.start(), 0);
    std::thread player = PlaySine();
    std::vector<float> x;
    for (int i = 0; i < 60 && x.empty(); ++i) {
        Sleep(50);
        x = SignalAfterOnset(rec, 2, 16);
    }
    in.close();
    player.join();
    ExpectSine(x);
}

TEST_F(RealPath, DirectSoundInputCapturesTheSineAtEachWidth) {
    // The three widths record the same playing side by side.
    const int widths[3] = {16, 24, 32};
    CAudioIn_DX dx[3];
    BlockRecorder rec[3];
    for (int i = 0; i < 3; ++i) {
        dx[i].m_SampleRate = kRate;
        dx[i].m_Channels = 2;
        dx[i].m_BitsPerSample = widths[i];
        dx[i].m_BlockSize = 2048;
        dx[i].m_DeviceId = m_pulseIn;
        rec[i].attach(dx[i]);
        ASSERT_EQ(dx[i].open(), 0);
        ASSERT_EQ(dx[i].start(), 0);
    }
    std::thread player = PlaySine();
    std::vector<float> x[3];
    for (int t = 0; t < 60 && (x[0].empty() || x[1].empty() || x[2].empty()); ++t) {
        Sleep(50);
        for (int i = 0; i < 3; ++i)
            if (x[i].empty())
                x[i] = SignalAfterOnset(rec[i], 2, widths[i]);
    }
    for (auto& d : dx)
        d.close();
    player.join();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(widths[i]);
        ExpectSine(x[i]);
    }
}

// What the sink's monitor recorded while play ran: sox's statistics of 0.4 s from 100 ms after the
// sound began.
std::string RealPath::RecordMonitorWhile(const std::function<void()>& play) {
    std::string recorded = m_server.dir().file("recorded.wav");
    std::thread recorder([&] {
        // parecord's first data come about 2 s after its start: it runs well into the 3 s of playing.
        RunCommand(
            "timeout -s INT 4.5 parecord --latency-msec=20 --device=null.monitor --rate=48000 --channels=1 "
            "--format=s16le --file-format=wav '" +
            recorded + "'");
    });
    Sleep(300);
    play();
    recorder.join();
    return RunCommand("sox '" + recorded + "' -n silence 1 0.01 2% trim 0.1 0.4 stat");
}

void RealPath::ExpectStatOfSine(const std::string& stat) {
    size_t at = stat.find("RMS     amplitude:");
    ASSERT_NE(at, std::string::npos) << stat;
    double rms = std::atof(stat.c_str() + at + 18);
    at = stat.find("Rough   frequency:");
    ASSERT_NE(at, std::string::npos) << stat;
    double rough = std::atof(stat.c_str() + at + 18);
    EXPECT_NEAR(rough, 1000.0, 30.0) << stat;
    EXPECT_NEAR(20 * std::log10(rms), 20 * std::log10(kAmplitude / std::sqrt(2.0)), 1.0) << stat;
}

TEST_F(RealPath, WaveOutputPlaysToTheNullSinkWhoseMonitorRecordsIt) {
    ASSERT_GE(m_pulseOut, 0);
    ExpectStatOfSine(RecordMonitorWhile([&] {
        WavePlayer player(m_pulseOut, kRate, 1);
        ASSERT_EQ(player.result(), MMSYSERR_NOERROR);
        player.play(Sine16(1000, kRate, 1, kRate * 3, kAmplitude), 4800);
        EXPECT_TRUE(player.waitDone(6000));
    }));
}

TEST_F(RealPath, MmeOutputPlaysAWaveFileToTheNullSinkWhoseMonitorRecordsIt) {
    ASSERT_GE(m_pulseOut, 0);
    std::string file = m_server.dir().file("long_sine.wav");
    WriteBytes(file, Pcm16WaveBytes(1, kRate, Sine16(1000, kRate, 1, kRate * 3, kAmplitude)));
    int stateWhilePlaying = -2;
    ExpectStatOfSine(RecordMonitorWhile([&] {
        CAudioOut_MME out;
        out.m_Channels = 1;
        out.m_SampleRate = kRate;
        out.m_BlockSize = kRate / 10;
        out.m_DeviceId = m_pulseOut;
        out.m_wavReader.m_info.m_fileName = file.c_str();
        ASSERT_EQ(out.open(), 0);
        ASSERT_EQ(out.start(), 0);
        Sleep(2500);
        stateWhilePlaying = out.m_FillThreadState; // 0: blocks kept finishing, the thread still fills
        out.close();
    }));
    EXPECT_EQ(stateWhilePlaying, 0);
}
