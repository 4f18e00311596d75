#include "generator_app/ds_stream.h"

#include <gtest/gtest.h>

#include "generator_app/ds_device_list.h"
#include "platform/audio/audio_devices.h"

namespace {

int Fills = 0;
int CountFill(void*, void*, int bytes) {
    Fills++;
    return bytes;
}

} // namespace

TEST(DSStream, BufferHolds200msOfTheGivenFormat) {
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
    EXPECT_EQ(CDSStream::BufferBytes(f), 35280u);
    f.nSamplesPerSec = 48000;
    EXPECT_EQ(CDSStream::BufferBytes(f), 38400u);
}

TEST(DSStream, WritableBytesFromPlayCursorAndWritePosition) {
    struct Case {
        DWORD p, w, writable;
    } cases[] = {{1000, 3000, 33280}, {3000, 1000, 2000}, {0, 0, 0}, {35276, 0, 35276}, {0, 35276, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(CDSStream::WritableBytes(c.p, c.w, 35280), c.writable) << c.p << " " << c.w;
}

TEST(DSStream, PrimaryFormatIsPcmForStereoAndTheFiveChannelLayoutFromThreeOn) {
    WAVEFORMATEXTENSIBLE two = CDSStream::PrimaryFormat(2, 44100);
    EXPECT_EQ(two.Format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(two.Format.nBlockAlign, 4);
    WAVEFORMATEXTENSIBLE six = CDSStream::PrimaryFormat(6, 44100);
    EXPECT_EQ(six.Format.wFormatTag, WAVE_FORMAT_EXTENSIBLE);
    EXPECT_EQ(six.Format.cbSize, 22);
    EXPECT_EQ(six.Format.nChannels, 6);
    EXPECT_EQ(six.Format.nBlockAlign, 12);
    EXPECT_EQ(six.Format.nAvgBytesPerSec, 12u * 44100u);
    EXPECT_EQ(six.Samples.wValidBitsPerSample, 16);
    EXPECT_EQ(six.dwChannelMask, 0x37u);
    EXPECT_EQ(CDSStream::PrimaryFormat(3, 44100).dwChannelMask, 0x37u);
}

TEST(DSStream, SixChannelsOpenTheDeviceInTheExtensibleFormat) {
    CDSDeviceList list;
    list.Enumerate();
    int loop = -1;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i).description == "Loopback")
            loop = i;
    ASSERT_GE(loop, 0);
    LPDIRECTSOUND ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(list.DeviceGuid(loop), &ds, nullptr), DS_OK);
    CDSStream s;
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 6, 44100, 44100 * 4, 4, 16, 0};
    ASSERT_EQ(s.open(f, ds, CountFill, nullptr), 1);
    EXPECT_EQ(s.m_format.dwChannelMask, 0x37u);
    EXPECT_EQ(s.m_format.Format.nChannels, 6);
    EXPECT_EQ(s.m_bufferBytes % 12, 0u);
    s.release();
    ds->Release();
}

TEST(DSStream, TickIsGuardedAndStopsAtTheTimeLimit) {
    CDSDeviceList list;
    list.Enumerate();
    int loop = -1;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i).description == "Loopback")
            loop = i;
    LPDIRECTSOUND ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(list.DeviceGuid(loop), &ds, nullptr), DS_OK);
    CDSStream s;
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
    ASSERT_EQ(s.open(f, ds, CountFill, nullptr), 1);
    EXPECT_EQ(s.m_bufferBytes, 35280u);
    Fills = 0;
    s.tick(); // not playing: the play cursor is where writing stands
    EXPECT_EQ(Fills, 0);
    s.m_busy = 1;
    s.m_writePosition = 4000;
    s.tick();
    EXPECT_EQ(Fills, 0);
    EXPECT_EQ(s.m_writePosition, 4000u);
    s.m_busy = 0;
    s.tick(); // play cursor 0, write position 4000: up to the end of the buffer
    EXPECT_EQ(Fills, 1);
    EXPECT_EQ(s.m_writePosition, 0u);
    s.m_timeLimitMs = 0;
    s.start();
    ASSERT_EQ(s.m_running, 1);
    s.tick();
    EXPECT_EQ(s.m_running, 0);
    EXPECT_EQ(s.m_busy.load(), 0);
    s.release();
    ds->Release();
}
