#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/audio_in_dx.h"
#include "audio/dsound_device_list.h"
#include "audio/pcm24.h"
#include "platform/audio/audio_devices.h"
#include "platform/system/clock.h"
#include "tests/audio/capture_test_util.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

class RecordingSink : public CAudioInputSink {
public:
    explicit RecordingSink(int bits) : m_bits(bits) {}
    void ComputeSamples(short* samples) override { shorts.push_back(samples); }
    void ComputeSamplesFloat(float* samples, int frames) override {
        floats.insert(floats.end(), samples, samples + frames * channels);
        floatCalls.push_back(samples);
    }
    void SetBlockLength(int frames) override { lengths.push_back(frames); }
    int GetBitsPerSample() const override { return m_bits; }
    int channels = 2;
    std::vector<short*> shorts;
    std::vector<float*> floatCalls;
    std::vector<float> floats;
    std::vector<int> lengths;

private:
    int m_bits;
};

void SetDeviceFormat(CAudioIn_DX& dx, int channels, int bits) {
    dx.m_Channels = channels;
    dx.m_BitsPerSample = bits;
    dx.m_BlockAlign = channels * bits / 8;
    dx.m_DeviceFormat = PcmFormat(48000, channels, bits);
}

int LoopbackDX() {
    // The capture device ids count the waveIn devices in their order.
    return WaveDeviceIndex("Loopback", true);
}

} // namespace

TEST(AudioInDX, NotificationAndCaptureBufferSizesFollowTheByteRate) {
    struct {
        int rate, channels, bits;
        DWORD notify, buffer;
    } cases[] = {{48000, 2, 16, 3000, 192000}, {8000, 1, 16, 1024, 65536}, {44100, 2, 24, 4134, 264576}};
    for (const auto& c : cases) {
        CAudioIn_DX dx;
        dx.m_SampleRate = c.rate;
        dx.m_Channels = c.channels;
        dx.m_BitsPerSample = c.bits;
        dx.m_DeviceId = LoopbackDX();
        ASSERT_EQ(dx.open(), 0);
        ASSERT_EQ(dx.start(), 0);
        EXPECT_EQ(dx.m_NotifySize, c.notify);
        EXPECT_EQ(dx.m_CaptureBufferSize, c.buffer);
        EXPECT_EQ(dx.m_NotifyPositions[63].dwOffset, c.buffer - 1);
        EXPECT_EQ(dx.close(), 0);
    }
}

TEST(AudioInDX, ARegionGoesOnInWholeBlocksAndAShorterLastPiece) {
    CAudioIn_DX dx;
    BlockRecorder rec;
    rec.attach(dx);
    SetDeviceFormat(dx, 2, 16);
    dx.m_BlockSize = 1024;
    dx.m_CaptureBufferSize = 192000;
    std::vector<unsigned char> region(2 * 4096 + 1000);
    dx.writeSamples(region.data(), static_cast<DWORD>(region.size()));
    ASSERT_EQ(rec.blocks.size(), 3u);
    EXPECT_EQ(rec.blocks[0].bytes, 4096);
    EXPECT_EQ(rec.blocks[1].bytes, 4096);
    EXPECT_EQ(rec.blocks[2].bytes, 1000);
    EXPECT_EQ(dx.m_NextCaptureOffset, region.size());

    RecordingSink engine(16);
    dx.m_CallbackContext = &engine;
    CAudioIn_DX::PassBlock(&dx, region.data(), 1000);
    EXPECT_EQ(engine.lengths, std::vector<int>{250});
    ASSERT_EQ(engine.shorts.size(), 1u);
}

TEST(AudioInDX, Pcm24ConversionsAndFullScale) {
    const unsigned char minimum[3] = {0x00, 0x00, 0x80}, zero[3] = {0, 0, 0}, one[3] = {0x00, 0x01, 0x00};
    EXPECT_EQ(Pcm24ToFloat(minimum), static_cast<float>(-2147483648.0 / 2147483649.0));
    EXPECT_EQ(Pcm24ToFloat(zero), 0.0f);
    EXPECT_EQ(Pcm24ToFloat(one), static_cast<float>(65536.0 * 4.656612870908988e-10));
    struct {
        float x;
        unsigned char b0, b1, b2;
    } cases[] = {
        {1.0f, 0xFF, 0xFF, 0x7F}, {-1.0f, 0x00, 0x00, 0x80}, {0.5f, 0x00, 0x00, 0x40}, {0.0f, 0, 0, 0}};
    for (const auto& c : cases) {
        unsigned char b[3];
        FloatToPcm24(c.x, b);
        EXPECT_EQ(b[0], c.b0) << c.x;
        EXPECT_EQ(b[1], c.b1) << c.x;
        EXPECT_EQ(b[2], c.b2) << c.x;
    }
}

TEST(AudioInDX, WideBlocksReachTheEngineAsFloats) {
    CAudioIn_DX dx;
    SetDeviceFormat(dx, 2, 24);
    RecordingSink engine(24);
    dx.m_CallbackContext = &engine;
    // Beyond the 262,144 floats of the conversion buffer: two parts instead of a dropped block.
    const int frames = 200000;
    std::vector<unsigned char> pcm(static_cast<size_t>(frames) * 2 * 3);
    for (size_t i = 0; i < pcm.size() / 3; ++i) {
        int32_t v = static_cast<int32_t>((i % 1000) * 1000) << 8;
        pcm[i * 3] = static_cast<unsigned char>(v >> 8);
        pcm[i * 3 + 1] = static_cast<unsigned char>(v >> 16);
        pcm[i * 3 + 2] = static_cast<unsigned char>(v >> 24);
    }
    CAudioIn_DX::PassBlock(&dx, pcm.data(), static_cast<int>(pcm.size()));
    EXPECT_EQ(engine.lengths, (std::vector<int>{131072, 68928}));
    ASSERT_EQ(engine.floats.size(), static_cast<size_t>(frames) * 2);
    for (size_t i = 0; i < engine.floats.size(); i += 997)
        ASSERT_EQ(engine.floats[i], Pcm24ToFloat(&pcm[i * 3])) << i;

    SetDeviceFormat(dx, 1, 32);
    RecordingSink engine32(32);
    engine32.channels = 1;
    dx.m_CallbackContext = &engine32;
    int32_t ints[3] = {0, INT32_MIN, 1 << 30};
    CAudioIn_DX::PassBlock(&dx, ints, sizeof ints);
    ASSERT_EQ(engine32.floatCalls.size(), 1u);
    EXPECT_EQ(static_cast<void*>(engine32.floatCalls[0]), static_cast<void*>(ints)); // converted in place
    EXPECT_EQ(engine32.floats,
              (std::vector<float>{0.0f, static_cast<float>(INT32_MIN * 4.656612870908988e-10),
                                  static_cast<float>((1 << 30) * 4.656612870908988e-10)}));
}

TEST(AudioInDX, TheTestSineReplacesTheCapturedDataAtEveryWidth) {
    const double pi = 3.14159265;
    for (int bits : {16, 24, 32}) {
        CAudioIn_DX dx;
        BlockRecorder rec;
        rec.attach(dx);
        SetDeviceFormat(dx, 2, bits);
        dx.m_SampleRate = 48000;
        dx.m_BlockSize = 64;
        dx.m_TestSignal = 1;
        std::vector<unsigned char> region(static_cast<size_t>(100) * dx.m_BlockAlign);
        dx.writeSamples(region.data(), static_cast<DWORD>(region.size()));
        int bytes = bits / 8;
        for (int f = 0; f < 100; ++f) {
            double v = std::sin(2 * pi * 1000.0 * f / 48000);
            for (int c = 0; c < 2; ++c) {
                const unsigned char* s = &region[static_cast<size_t>(f) * dx.m_BlockAlign + c * bytes];
                if (bits == 16) {
                    int16_t x;
                    std::memcpy(&x, s, 2);
                    ASSERT_EQ(x, static_cast<int16_t>(v * 32767));
                } else if (bits == 24) {
                    unsigned char want[3];
                    FloatToPcm24(static_cast<float>(v), want);
                    ASSERT_EQ(std::memcmp(s, want, 3), 0);
                } else {
                    int32_t x;
                    std::memcpy(&x, s, 4);
                    // A full-scale peak is clamped instead of wrapping to the negative end.
                    ASSERT_EQ(x, static_cast<int32_t>(std::min(v * 2147483648.0, 2147483647.0)));
                }
            }
        }
        EXPECT_EQ(dx.m_TestSampleCounter, 100.0);
    }
}

TEST(AudioInDX, LoopbackCaptureDeliversWhatWasPlayedAtEachWidth) {
    for (int bits : {16, 24, 32}) {
        SCOPED_TRACE(bits);
        CAudioIn_DX dx;
        BlockRecorder rec;
        rec.attach(dx);
        dx.m_SampleRate = 48000;
        dx.m_Channels = 2;
        dx.m_BitsPerSample = bits;
        dx.m_BlockSize = 1024;
        dx.m_DeviceId = LoopbackDX();
        ASSERT_EQ(dx.open(), 0);
        ASSERT_EQ(dx.start(), 0);
        std::vector<int16_t> sine = Sine16(1000, 48000, 2, 4800, 0.5);
        WavePlayer player(WaveDeviceIndex("Loopback", false), 48000, 2);
        player.play(sine, 1200);
        ASSERT_TRUE(player.waitDone(3000));
        Sleep(150); // the capture clock passes the end; notifications come every 15.6 ms
        EXPECT_EQ(dx.stop(), 0);
        EXPECT_EQ(dx.close(), 0);

        std::vector<int32_t> got;
        for (const auto& b : rec.blocks) {
            int width = bits / 8;
            for (int i = 0; i + width <= b.bytes; i += width) {
                uint32_t u = 0;
                for (int k = 0; k < width; ++k)
                    u |= static_cast<uint32_t>(b.data[i + k]) << (8 * k + 32 - bits);
                got.push_back(static_cast<int32_t>(u) >> 16);
            }
        }
        std::vector<int16_t> got16(got.begin(), got.end());
        long first = FirstNonZero(got16);
        ASSERT_GE(first, 0);
        ASSERT_GE(got16.size(), first + sine.size());
        EXPECT_TRUE(std::equal(sine.begin(), sine.end(), got16.begin() + first));
    }
}

TEST(AudioInDX, OpenFailsForADeviceIdBeyondTheList) {
    CAudioIn_DX dx;
    dx.m_DeviceId = static_cast<int>(waveInGetNumDevs());
    EXPECT_EQ(dx.open(), -1);
    EXPECT_EQ(dx.m_Open.load(), 0);
    EXPECT_EQ(dx.start(), -1);
    EXPECT_EQ(dx.close(), 0);
}

TEST(DSoundDeviceList, DevicesCarryTheirWaveNumbersAndUsbIds) {
    QvxAddTestAudioDevice("USB Mic", "USB\\VID_0D8C&PID_0167\\123");
    QvxAddTestAudioDevice("Plain %s %n", "HDAUDIO\\FUNC_01&VEN_10EC");
    CDSoundDeviceList list;
    EXPECT_EQ(list.m_Count, -1);
    list.scanDevices();
    int usb = WaveDeviceIndex("USB Mic", true), plain = WaveDeviceIndex("Plain %s %n", true);
    QvxRemoveTestAudioDevices();
    ASSERT_GE(usb, 0);
    ASSERT_EQ(list.m_Count, static_cast<int>(waveInGetNumDevs()) + 2);
    EXPECT_EQ(list.m_CountCopy, list.m_Count);
    // The default entry is left out: record i is waveIn device i.
    for (int i = 0; i < list.m_Count; ++i)
        EXPECT_EQ(list.m_Devices[i].m_MMEDeviceId, i);
    EXPECT_EQ(list.m_Devices[usb].m_VendorId, 0x0D8C);
    EXPECT_EQ(list.m_Devices[usb].m_ProductId, 0x0167);
    EXPECT_EQ(list.findDevice(0x0D8C, 0x0167, 0), usb);
    EXPECT_EQ(list.findDevice(0x0D8C, 0x0167, usb + 1), -1);
    EXPECT_EQ(list.m_Devices[plain].m_VendorId, 0);
    EXPECT_EQ(list.m_Devices[plain].m_ProductId, 0);
    EXPECT_EQ(list.findDevice(0, 0, plain), plain);
    int firstPlain = list.findDevice(0, 0, 0);
    EXPECT_GE(firstPlain, 0);
    EXPECT_LE(firstPlain, plain);

    TempDir dir;
    ASSERT_EQ(list.writeList(dir.file("interface.list").c_str()), 0);
    std::string text = ReadFile(dir.file("interface.list"));
    char line[300];
    std::snprintf(line, sizeof line, "DSound ID #%i USB Mic MME_ID #%i USB Mic VID d8c PID 167\n", usb, usb);
    EXPECT_NE(text.find(line), std::string::npos) << text;
    std::snprintf(line, sizeof line, "DSound ID #%i Plain %%s %%n MME_ID #%i Plain %%s %%n VID 0 PID 0\n",
                  plain, plain);
    EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(list.writeList(dir.file("missing/interface.list").c_str()), -1);
}

TEST(DSoundDeviceList, IdsAreReadAfterTheirKeysInAnyCase) {
    EXPECT_EQ(ParseDeviceIdAfter("usb\\vid_1a2b&pid_00ff\\x", "VID_"), 0x1A2B);
    EXPECT_EQ(ParseDeviceIdAfter("usb\\vid_1a2b&pid_00ff\\x", "PID_"), 0xFF);
    EXPECT_EQ(ParseDeviceIdAfter("USB\\VID_&PID_", "VID_"), 0);
    EXPECT_EQ(ParseDeviceIdAfter("", "PID_"), 0);
}
