#include "generator_app/gen_output.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "generator/synth.h"
#include "platform/audio/direct_sound_capture.h"
#include "platform/system/clock.h"
#include "tests/support/jack_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_loopback_device.h"
#include "tests/support/tone_analysis.h"

namespace {

int SynthFill(void* user, void* buffer, int bytes) {
    return static_cast<CSynth*>(user)->FillOutputBlock(buffer, bytes);
}

void Sine1000(CSynth& synth, int rate, bool wide) {
    synth.Init();
    CSigGen_settings r;
    synth.GetSettings(r);
    r.m_mode = 0;
    r.m_frequency = 1000.0;
    r.m_mute = 1;
    r.m_samplerate = rate;
    r.m_highResolution = wide ? 1 : 0;
    r.m_bitsPerSample = wide ? 32 : 16;
    synth.SetSettings(r);
    synth.ApplySettings();
    synth.m_b32bit = wide ? 1 : 0;
    synth.SetChannels(2);
}

BOOL Collect(LPGUID guid, LPCSTR description, LPCSTR, LPVOID context) {
    auto* l = static_cast<std::vector<std::pair<std::string, GUID>>*>(context);
    l->emplace_back(description, guid ? *guid : GUID{});
    return TRUE;
}

int DeviceIndex(const CDSDeviceList& list, const char* name) {
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i).description == name)
            return i;
    return -1;
}

} // namespace

TEST(GenOutput, StartsStereo16BitAsConstructed) {
    CGenOutput o;
    EXPECT_EQ(o.m_sampleRate, 44100);
    EXPECT_EQ(o.m_wordSize, 16);
    EXPECT_EQ(o.m_bits, 16);
    EXPECT_EQ(o.m_channels, 2);
    EXPECT_EQ(o.m_backend, CGenOutput::DIRECT_SOUND);
    EXPECT_EQ(o.m_playing, 0);
}

// The synthesizer's sine through the DirectSound stream into a loopback device and back.
TEST(GenOutput, DirectSoundPlaysTheSynthesizerIntoTheDevice) {
    for (bool wide : {false, true}) {
        TestLoopbackDevice device("Gen Out Loop");
        CSynth synth;
        Sine1000(synth, 44100, wide);
        CGenOutput o;
        o.m_devices.Enumerate();
        o.m_deviceIndex = DeviceIndex(o.m_devices, "Gen Out Loop");
        ASSERT_GT(o.m_deviceIndex, 0);
        o.m_wordSize = wide ? 32 : 16;

        WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
        std::vector<std::pair<std::string, GUID>> captures;
        DirectSoundCaptureEnumerate(Collect, &captures);
        LPDIRECTSOUNDCAPTURE8 capture = nullptr;
        ASSERT_EQ(DirectSoundCaptureCreate8(&captures.back().second, &capture, nullptr), DS_OK);
        DSCBUFFERDESC cd{sizeof(DSCBUFFERDESC), 0, 44100 * 4, 0, &f, 0, nullptr};
        LPDIRECTSOUNDCAPTUREBUFFER cb = nullptr;
        ASSERT_EQ(capture->CreateCaptureBuffer(&cd, &cb, nullptr), DS_OK);
        ASSERT_EQ(o.open(nullptr, SynthFill, &synth), 0);
        ASSERT_NE(o.m_dsStream, nullptr);
        EXPECT_EQ(o.m_dsStream->m_bufferBytes, 35280u);
        EXPECT_EQ(o.m_dsStream->m_b32bit, wide ? 1 : 0);
        o.start();
        EXPECT_EQ(o.m_playing, 1);
        Sleep(300); // the ring's first 200 ms are the silence it was made with
        cb->Start(DSCBSTART_LOOPING);
        Sleep(400);
        DWORD got = 0;
        cb->GetCurrentPosition(&got, nullptr);
        cb->Stop();
        o.stop();
        EXPECT_EQ(o.m_playing, 0);
        EXPECT_EQ(o.m_dsStream, nullptr); // stopping releases the stream and the device
        ASSERT_GE(got, 8192u * 4);
        void* p = nullptr;
        DWORD n = 0;
        ASSERT_EQ(cb->Lock(0, 8192 * 4, &p, &n, nullptr, nullptr, 0), DS_OK);
        std::vector<float> left(8192);
        for (int i = 0; i < 8192; ++i)
            left[static_cast<size_t>(i)] = static_cast<const int16_t*>(p)[2 * i] / 32768.0f;
        ToneAnalysis a = AnalyseTone(left, 44100);
        // The loop's capture holds silence where the player came late, which widens the peak a little.
        EXPECT_NEAR(a.peakHz, 1000.0, 2 * 44100.0 / 8192) << wide;
        EXPECT_GT(a.rmsDb, -30.0) << wide;
        cb->Release();
        capture->Release();
    }
}

TEST(GenOutput, DirectSoundDeviceThatCannotBeCreatedGivesMinusOne) {
    CSynth synth;
    Sine1000(synth, 44100, false);
    CGenOutput o;
    {
        TestLoopbackDevice device("Gen Out Gone");
        o.m_devices.Enumerate();
        o.m_deviceIndex = DeviceIndex(o.m_devices, "Gen Out Gone");
        ASSERT_GT(o.m_deviceIndex, 0);
    } // unplugged: the listed device is no more
    EXPECT_EQ(o.open(nullptr, SynthFill, &synth), -1);
    EXPECT_EQ(o.m_dsDevice, nullptr);
}

TEST(GenOutput, WithoutJackThereAreNoAsioDrivers) {
    JackTestLock noServerStarts;
    ScopedEnv server("JACK_DEFAULT_SERVER", "qvx-no-such-server");
    EXPECT_EQ(CGenOutput::asioDriverCount(), 0);
    EXPECT_EQ(CGenOutput::asioDriverName(0), CString());
    CGenOutput o;
    o.m_backend = CGenOutput::ASIO;
    EXPECT_NE(o.open(nullptr, SynthFill, nullptr), 0);
    o.start();
    o.close();
}

// The ASIO path on a dummy JACK server: a JACK client of the test records the outputs.
TEST(GenOutput, AsioOnJackPlaysTheSineToTheServersPorts) {
    JackServer jack(44100, 2, 0, 1024);
    ASSERT_TRUE(jack.running()) << "jackd (scripts/install-deps) did not start";
    ASSERT_EQ(CGenOutput::asioDriverCount(), 1);
    EXPECT_EQ(CGenOutput::asioDriverName(0), CString("JACK Audio Connection Kit"));
    CSynth synth;
    Sine1000(synth, 44100, true);
    CGenOutput o;
    o.m_backend = CGenOutput::ASIO;
    o.m_deviceIndex = 0;
    o.m_channels = 2;
    ASSERT_EQ(o.open(nullptr, SynthFill, &synth), 0);
    EXPECT_EQ(o.m_asio.m_openOutputs, 2);
    o.start();
    TempDir dir("jackrec");
    const std::string wav = dir.file("rec.wav");
    const std::string port = std::string(program_invocation_short_name).substr(0, 32) + ":out_1";
    std::string cmd = "timeout 20 jack_rec -f '" + wav + "' -d 1 -b 16 '" + port + "' >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    o.stop();
    o.close();
    ASSERT_EQ(rc, 0) << cmd;
    std::ifstream in(wav, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> x = LastSamples16(bytes, 8192, 0);
    ASSERT_EQ(x.size(), 8192u);
    ToneAnalysis a = AnalyseTone(x, 44100);
    EXPECT_NEAR(a.peakHz, 1000.0, 44100.0 / 8192);
    EXPECT_GT(a.rmsDb, -30.0);
}
