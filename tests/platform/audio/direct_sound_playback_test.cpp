#include "platform/audio/direct_sound_playback.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/audio/audio_devices.h"
#include "platform/audio/direct_sound_capture.h"
#include "platform/audio/pcm_format.h"
#include "platform/system/clock.h"
#include "tests/support/test_loopback_device.h"

namespace {

struct Listed {
    std::vector<std::string> names;
    std::vector<GUID> guids;
    int nullGuids = 0;
};

BOOL Collect(LPGUID guid, LPCSTR description, LPCSTR, LPVOID context) {
    auto* l = static_cast<Listed*>(context);
    l->names.push_back(description);
    l->guids.push_back(guid ? *guid : GUID{});
    l->nullGuids += guid ? 0 : 1;
    return TRUE;
}

WAVEFORMATEX Pcm16(int channels, DWORD rate) {
    return {WAVE_FORMAT_PCM, static_cast<WORD>(channels), rate, rate * 2 * channels,
            static_cast<WORD>(2 * channels), 16, 0};
}

} // namespace

TEST(DirectSoundPlayback, ListsTheDefaultThenThePlaybackDevices) {
    TestLoopbackDevice device("DS Test Out");
    Listed l;
    ASSERT_EQ(DirectSoundEnumerate(Collect, &l), DS_OK);
    auto devices = QvxAudioDevices(false);
    ASSERT_EQ(l.names.size(), devices.size() + 1);
    EXPECT_EQ(l.names[0], "Primary Sound Driver");
    EXPECT_EQ(l.nullGuids, 1);
    EXPECT_EQ(l.names.back(), "DS Test Out");
    LPDIRECTSOUND ds = nullptr;
    EXPECT_EQ(DirectSoundCreate(&l.guids.back(), &ds, nullptr), DS_OK);
    ASSERT_NE(ds, nullptr);
    ds->Release();
    GUID unknown = l.guids.back();
    unknown.Data1 ^= 1;
    EXPECT_EQ(DirectSoundCreate(&unknown, &ds, nullptr), DSERR_NODRIVER);
}

TEST(DirectSoundPlayback, PrimaryBufferKeepsTheExtensibleFormat) {
    LPDIRECTSOUND ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    LPDIRECTSOUNDBUFFER primary = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    WAVEFORMATEXTENSIBLE f{};
    f.Format = Pcm16(6, 48000);
    f.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    f.Format.cbSize = 22;
    f.Samples.wValidBitsPerSample = 16;
    f.dwChannelMask = 0x37;
    f.SubFormat = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    ASSERT_EQ(primary->SetFormat(&f.Format), DS_OK);
    WAVEFORMATEXTENSIBLE back{};
    DWORD written = 0;
    ASSERT_EQ(primary->GetFormat(&back.Format, sizeof back, &written), DS_OK);
    EXPECT_EQ(written, sizeof(WAVEFORMATEXTENSIBLE));
    EXPECT_EQ(back.Format.nChannels, 6);
    EXPECT_EQ(back.dwChannelMask, 0x37u);
    QvxPcmFormat pcm; // what the device is opened with: the mask is its channel map
    ASSERT_TRUE(QvxPcmFormatFromWave(&back.Format, &pcm));
    EXPECT_EQ(pcm.channelMask, 0x37u);
    EXPECT_EQ(pcm.channels, 6);
    WAVEFORMATEX plain = Pcm16(2, 44100);
    ASSERT_TRUE(QvxPcmFormatFromWave(&plain, &pcm));
    EXPECT_EQ(pcm.channelMask, 0u);
    WAVEFORMATEX bad = Pcm16(2, 44100);
    bad.nBlockAlign = 3;
    EXPECT_EQ(primary->SetFormat(&bad), DSERR_BADFORMAT);
    primary->Release();
    ds->Release();
}

TEST(DirectSoundPlayback, LoopingBufferPlaysFromThePlayCursorIntoTheDevice) {
    TestLoopbackDevice device("DS Loop");
    Listed l;
    DirectSoundEnumerate(Collect, &l);
    LPDIRECTSOUND ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(&l.guids.back(), &ds, nullptr), DS_OK);
    WAVEFORMATEX f = Pcm16(2, 44100);
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
    desc.dwBufferBytes = 35280;
    desc.lpwfxFormat = &f;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    desc.dwBufferBytes = 35281;
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_INVALIDPARAM); // not whole frames
    desc.dwBufferBytes = 35280;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);

    void *p1 = nullptr, *p2 = nullptr;
    DWORD b1 = 0, b2 = 0;
    ASSERT_EQ(buffer->Lock(35000, 1000, &p1, &b1, &p2, &b2, 0), DS_OK);
    EXPECT_EQ(b1, 280u);
    EXPECT_EQ(b2, 720u);
    EXPECT_EQ(buffer->Lock(35000, 1000, &p1, &b1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    ASSERT_EQ(buffer->Lock(0, 35280, &p1, &b1, &p2, &b2, 0), DS_OK);
    auto* s = static_cast<int16_t*>(p1);
    for (DWORD i = 0; i < b1 / 2; ++i)
        s[i] = 16384; // half scale on both channels
    buffer->Unlock(p1, b1, p2, b2);

    DSCBUFFERDESC cdesc{};
    cdesc.dwSize = sizeof cdesc;
    cdesc.dwBufferBytes = 35280;
    cdesc.lpwfxFormat = &f;
    LPDIRECTSOUNDCAPTURE8 capture = nullptr;
    Listed c;
    DirectSoundCaptureEnumerate(Collect, &c);
    ASSERT_EQ(DirectSoundCaptureCreate8(&c.guids.back(), &capture, nullptr), DS_OK);
    LPDIRECTSOUNDCAPTUREBUFFER cb = nullptr;
    ASSERT_EQ(capture->CreateCaptureBuffer(&cdesc, &cb, nullptr), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    DWORD status = 0;
    buffer->GetStatus(&status);
    EXPECT_TRUE(status & DSBSTATUS_PLAYING);
    DWORD play = 0;
    for (int i = 0; i < 100 && play == 0; ++i) {
        Sleep(10);
        buffer->GetCurrentPosition(&play, nullptr);
    }
    EXPECT_GT(play, 0u);
    EXPECT_EQ(play % 4, 0u);
    ASSERT_EQ(cb->Start(DSCBSTART_LOOPING), DS_OK); // from here on the loop carries what the ring holds
    Sleep(150);
    buffer->Stop();
    DWORD captured = 0;
    cb->GetCurrentPosition(&captured, nullptr);
    cb->Stop();
    ASSERT_GT(captured, 400u);
    void* cp = nullptr;
    DWORD cn = 0;
    ASSERT_EQ(cb->Lock(0, captured, &cp, &cn, nullptr, nullptr, 0), DS_OK);
    const auto* got = static_cast<const int16_t*>(cp);
    int loud = 0;
    for (DWORD i = 0; i < cn / 2; ++i)
        loud += std::abs(got[i] - 16384) <= 2 ? 1 : 0;
    EXPECT_GT(loud, static_cast<int>(cn / 4)); // most of what was captured is what the ring held
    cb->Release();
    capture->Release();
    buffer->Release();
    ds->Release();
}
