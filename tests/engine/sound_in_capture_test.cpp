// Capture mode 0 for real: the built-in loopback device fed by the playback output, and ALSA's "pulse"
// device against a user sound server of the test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "audio/audio_out_mme.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/clock.h"
#include "tests/audio/capture_test_util.h"
#include "tests/support/audio_server.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/command_output.h"
#include "tests/support/config_home_test.h"

namespace {

constexpr unsigned kRate = 48000;
constexpr int kFFT = 4096;

class CaptureTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetSoundIn(&e);
        e.m_nCaptureMode = CAPTURE_WAVE_IN;
        e.m_bWavePlayback = 0;
        e.m_nTriggerMode = 0;
        e.m_nSampleRate = kRate;
        e.fft_size = kFFT;
        e.m_nChannelMode = CHANNEL_MONO;
    }
    void TearDown() override {
        e.Close();
        SetSoundIn(nullptr);
        ConfigHomeTest::TearDown();
    }
    int PeakBin() {
        EnterCriticalSection(&e.m_csDisplay);
        int best = 1;
        for (int k = 1; k < e.m_nHalfFFT; ++k)
            if (e.m_pDisplayBuffer[0][k] > e.m_pDisplayBuffer[0][best])
                best = k;
        const bool sound = e.m_pDisplayBuffer[0][best] > 0.0f;
        LeaveCriticalSection(&e.m_csDisplay);
        return sound ? best : -1;
    }
    // The peak bin of the first published spectrum that holds a tone (bounded wait).
    int WaitForTone() {
        const double wanted = 1000.0 / (static_cast<double>(kRate) / kFFT);
        int bin = -1;
        for (int i = 0; i < 800; ++i) {
            Sleep(10);
            if (e.m_nPublished < 1)
                continue;
            bin = PeakBin();
            if (bin > 0 && std::fabs(bin - wanted) <= 1.0)
                break;
        }
        return bin;
    }

    CapturedMessageBoxes boxes;
    std::unique_ptr<CSoundIn> m_engine = std::make_unique<CSoundIn>();
    CSoundIn& e = *m_engine;
};

TEST_F(CaptureTest, LoopbackToneAppearsAtItsBin) {
    CAudioOut_MME out;
    out.m_DeviceId = WaveDeviceIndex("Loopback", false);
    ASSERT_GE(out.m_DeviceId, 0);
    out.m_TestTone = 1; // channel 0 at 1 kHz
    out.m_FileSource = 0;
    out.m_SampleRate = kRate;
    out.m_Channels = 1;
    out.m_BlockSize = 1024;
    ASSERT_EQ(out.open(), 0);
    ASSERT_EQ(out.start(), 0);
    e.m_nCaptureDevice = WaveDeviceIndex("Loopback", true);
    ASSERT_GE(e.m_nCaptureDevice, 0);
    ASSERT_EQ(e.Open(), 0);
    e.Start();
    EXPECT_NEAR(WaitForTone(), 1000.0 / (static_cast<double>(kRate) / kFFT), 1.0);
    e.Stop();
    e.Close();
    out.close();
}

TEST_F(CaptureTest, PulseNullSinkToneAppearsAtItsBin) {
    AudioServer server;
    ASSERT_TRUE(server.running()) << server.error();
    const std::string sine = server.dir().file("sine.wav");
    const std::string made =
        RunCommand("sox -n -r 48000 -c 1 -b 16 '" + sine + "' synth 4 sine 1000 vol 0.5");
    ASSERT_TRUE(made.empty()) << made;
    e.m_nCaptureDevice = WaveDeviceIndex("pulse", true);
    ASSERT_GE(e.m_nCaptureDevice, 0) << "ALSA defines no \"pulse\" device";
    ASSERT_EQ(e.Open(), 0);
    e.Start();
    std::thread player([sine] { RunCommand("paplay '" + sine + "'"); });
    const int bin = WaitForTone();
    e.Stop();
    e.Close();
    player.join();
    EXPECT_NEAR(bin, 1000.0 / (static_cast<double>(kRate) / kFFT), 1.0);
}

} // namespace
