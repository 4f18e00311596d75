// Capture mode 0 for real: the built-in loopback device fed by the playback output, and ALSA's "pulse"
// device against a user sound server of the test's own.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "audio/audio_out_mme.h"
#include "audio/device_asio_input.h"
#include "engine/engine_frame_tap.h"
#include "engine/engine_generator_matrix_link.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "generator/generator_matrix.h"
#include "generator/sig_gen_commands.h"
#include "generator/synth.h"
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
        {CAPTURE_WAVE_IN, 16},     {CAPTURE_DIRECTSOUND, 32},      {CAPTURE_DIRECTSOUND, 24},
        {CAPTURE_DIRECTSOUND, 16}, {CAPTURE_WAVE_IN_THREADED, 16},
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

// The engine in capture mode 5 on a test room device that plays and records at once, its own
// generators playing through a generator matrix; undone at the end of the scope.
struct DuplexRoom {
    DuplexRoom(CSoundIn& engine, const std::string& name, const QvxTestAudioRoom& room)
        : e(engine), device(name, room), link(matrix) {
        SetASIOInputTestDevice(name, 2, 2);
        e.InstallGeneratorMatrix(&link);
        e.m_nCaptureMode = CAPTURE_ASIO_DLL;
    }
    ~DuplexRoom() {
        e.Stop();
        e.Close();
        SetASIOInputTestDevice("");
        e.InstallGeneratorMatrix(nullptr);
    }
    CSoundIn& e;
    TestRoomDevice device;
    CGeneratorMatrix matrix;
    CEngineGeneratorMatrixLink link;
};

// A taker of the engine's blocks that holds the capture thread while it is slow, as a loaded machine
// does: the captured frames queue up behind the played ones.
struct SlowTaker : CEngineFrameTap {
    void OnFrames(const float*, int, int) override {
        if (slow.load())
            Sleep(10);
    }
    std::atomic<bool> slow{true};
};

} // namespace

// Capture mode 5 on a device of the audio layer that plays and records at once: the engine's own
// generator plays through the generator matrix into the device, with no generator program, and what the
// device captures comes back on both channels (the second one 20 dB down in this room).
TEST_F(CaptureTest, TheEnginesGeneratorPlaysIntoTheDuplexDeviceAndComesBack) {
    QvxTestAudioRoom room;
    room.channelGains = {1.0, 0.1};
    room.noiseFloorDb = -80.0;
    DuplexRoom duplex(e, "Two microphones", room);
    e.m_nChannelMode = CHANNEL_DUAL;
    ASSERT_EQ(e.LoadASIOInput(), 1);
    EXPECT_TRUE(e.CheckSigGen(1));
    EXPECT_EQ(e.m_hWndGenerator, nullptr); // nothing was started

    CSigGen_settings tone;
    tone.m_samplerate = static_cast<int32_t>(kRate);
    tone.m_frequency = 1000.0;
    tone.m_volume = 0.5;
    tone.m_mute = 1;
    tone.m_flag = SG_CMD_SET_ALL;
    e.SetSigGen(tone, nullptr);
    ASSERT_EQ(e.Open(), 0);
    EXPECT_EQ(e.m_nChannels, 2);
    EXPECT_EQ(e.m_nOutputChannels, 2);
    e.Start();
    EXPECT_NEAR(WaitForTone(), 1000.0 / (static_cast<double>(kRate) / kFFT), 1.0);
    double level[2] = {-400.0, -400.0};
    for (int i = 0; i < 300; ++i) {
        Sleep(10);
        for (int c = 0; c < 2; ++c)
            level[c] = 10.0 * std::log10(e.m_dBlockMeanSquare[c] + 1e-40);
        if (level[0] > -20.0 && std::fabs(level[0] - level[1] - 20.0) < 0.05)
            break;
    }
    EXPECT_GT(level[0], -20.0);
    EXPECT_NEAR(level[0] - level[1], 20.0, 0.05);

    // Muted, the device hears only its own noise floor.
    tone.m_mute = 0;
    e.SetSigGen(tone, nullptr);
    for (int i = 0; i < 300 && level[0] > -70.0; ++i) {
        Sleep(10);
        level[0] = 10.0 * std::log10(e.m_dBlockMeanSquare[0] + 1e-40);
    }
    Sleep(300); // the blocks still holding the tone's end have passed
    level[0] = 10.0 * std::log10(e.m_dBlockMeanSquare[0] + 1e-40);
    EXPECT_NEAR(level[0], -80.0, 3.0);
}

// The chirp of the engine's own generator through the duplex device: its response lies at the start of
// the engine's impulse area, at the device's own delay, however slow the capture is between the input's
// open and its start (under load the response had lain a hundred ms before the end of the area, and
// the room report read only noise from its start).
TEST_F(CaptureTest, TheChirpResponseKeepsItsDelayWhenTheCaptureLagsAtTheStart) {
    constexpr int kChirp = 65536;
    DuplexRoom duplex(e, "Chirp duplex", QvxTestAudioRoom());
    e.fft_size = kChirp;
    e.mls_size = kChirp - 1;
    e.m_bSweep = 1;
    e.m_bChirp = 1;
    e.m_nSweepSubMode = 2;
    e.m_dChirpStart = 100.0;
    e.m_dChirpStop = 20000.0;
    ASSERT_EQ(e.LoadASIOInput(), 1);
    CSigGen_settings chirp;
    chirp.m_samplerate = static_cast<int32_t>(kRate);
    chirp.m_mode = 5;
    chirp.m_chirpSize = kChirp;
    chirp.m_chirpMode = 0;
    chirp.m_chirpEnable = 1;
    chirp.m_sweepStart = e.m_dChirpStart;
    chirp.m_sweepStop = e.m_dChirpStop;
    chirp.m_volume = 0.5;
    chirp.m_mute = 1;
    chirp.m_flag = SG_CMD_SET_ALL;
    e.SetSigGen(chirp, nullptr);
    SlowTaker taker;
    EnterCriticalSection(&e.m_csInput);
    SetEngineFrameTap(&e, &taker);
    LeaveCriticalSection(&e.m_csInput);
    ASSERT_EQ(e.Open(), 0);
    Sleep(300); // the set-up between the open and the start
    e.Start();
    taker.slow = false;
    int peak = -1;
    for (int i = 0; i < 1000 && peak < 0; ++i) {
        Sleep(10);
        EnterCriticalSection(&e.m_csFFTSize);
        peak = e.m_nMLSPeakIndex;
        LeaveCriticalSection(&e.m_csFFTSize);
    }
    EnterCriticalSection(&e.m_csInput);
    SetEngineFrameTap(&e, nullptr);
    LeaveCriticalSection(&e.m_csInput);
    ASSERT_GE(peak, 0) << "no chirp response";
    EXPECT_LT(peak, static_cast<int>(kRate) / 20); // the capture's start before the first played frame
}
