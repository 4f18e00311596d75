// Capture mode 0 for real: the built-in loopback device fed by the playback output, and ALSA's "pulse"
// device against a user sound server of the test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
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
#include "tests/support/test_room_device.h"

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

struct CaptureCase {
    int mode;
    int bits;
};

// Every ALSA capture mode opened through the engine: 16-bit blocks (0), the float entry with the
// "Bits per sample" setting (6) and the threaded input (7).
TEST_F(CaptureTest, LoopbackToneAppearsAtItsBinInEveryCaptureMode) {
    const CaptureCase cases[] = {
        {CAPTURE_WAVE_IN, 16},
        {CAPTURE_DIRECTSOUND, 32},
        {CAPTURE_DIRECTSOUND, 24},
        {CAPTURE_DIRECTSOUND, 16},
        {CAPTURE_WAVE_IN_THREADED, 16},
    };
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
    for (const CaptureCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.bits << " bits");
        e.m_nCaptureMode = c.mode;
        e.m_nBitsPerSample = c.bits;
        e.m_nCaptureDevice = WaveDeviceIndex("Loopback", true);
        ASSERT_GE(e.m_nCaptureDevice, 0);
        e.m_nPublished = 0; // each case waits for spectra of its own
        ASSERT_EQ(e.Open(), 0);
        EXPECT_EQ(e.m_AudioInMME.m_Open.load(), c.mode == CAPTURE_WAVE_IN ? 1 : 0);
        EXPECT_EQ(e.m_AudioInDX.m_Open.load(), c.mode == CAPTURE_DIRECTSOUND ? 1 : 0);
        EXPECT_EQ(e.m_AudioInMMEthreaded.m_Open.load(), c.mode == CAPTURE_WAVE_IN_THREADED ? 1 : 0);
        EXPECT_EQ(e.m_AudioInDX.m_BitsPerSample, c.bits);
        EXPECT_EQ(e.m_AudioInMME.m_BitsPerSample, 16);
        e.Start();
        EXPECT_NEAR(WaitForTone(), 1000.0 / (static_cast<double>(kRate) / kFFT), 1.0);
        e.Stop();
        e.Close();
        EXPECT_EQ(e.m_AudioInDX.m_Open.load(), 0);
        EXPECT_EQ(e.m_AudioInMMEthreaded.m_Open.load(), 0);
    }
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

// A room device that pops its response when the engine's trigger is armed: the single trigger fires on
// the pop and hands over its block; a room that never pops leaves the trigger waiting.
TEST_F(CaptureTest, ARoomThatPopsWhenTheTriggerIsArmedFiresIt) {
    for (bool pops : {true, false}) {
        SCOPED_TRACE(pops ? "pops" : "silent");
        std::atomic<int> polls{0};
        QvxTestAudioRoom room;
        room.response = ExactEnergyDecay(kRate, 0.3);
        room.channelGains = {0.5};
        room.noiseFloorDb = -90.0;
        room.popWhen = [&] {
            ++polls;
            return pops && e.IsRunning() && e.IsTriggerActive() && e.m_nTriggerState.load() == 0;
        };
        TestRoomDevice device("Room that pops", room);
        ASSERT_GE(device.index, 0);
        e.m_nCaptureDevice = device.index;
        e.m_bTriggerScopeOnly = 0;
        e.m_nTriggerMode = 1;
        e.m_nTriggerRepeat = 0;
        e.m_nAverage = 1;
        e.m_dTriggerLevel = 0.25;
        e.UpdateLevelReference();
        ASSERT_EQ(e.Open(), 0);
        e.Start();
        for (int i = 0; i < 300 && e.m_nTriggerState.load() != 4; ++i)
            Sleep(10);
        EXPECT_GT(polls.load(), 0);
        EXPECT_EQ(e.m_nTriggerState.load(), pops ? 4 : 0);
        EXPECT_EQ(e.m_nBlocksSignalled > 0, pops);
        e.Stop();
        e.Close();
    }
}

} // namespace
