#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_devices.h"
#include "platform/audio/direct_sound_capture.h"
#include "platform/audio/pcm_format.h"
#include "platform/audio/wave_api.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/sync.h"

namespace {

int LoopbackIndex(bool capture) {
    auto list = QvxAudioDevices(capture);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == "Loopback")
            return static_cast<int>(i);
    return -1;
}

WAVEFORMATEX Format16(int rate, int channels) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = static_cast<WORD>(channels);
    f.nSamplesPerSec = static_cast<DWORD>(rate);
    f.wBitsPerSample = 16;
    f.nBlockAlign = static_cast<WORD>(2 * channels);
    f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
    return f;
}

struct Returned {
    std::mutex lock;
    std::vector<WAVEHDR*> headers;
    std::vector<std::thread::id> threads;
    std::vector<UINT> messages;
    size_t count() {
        std::lock_guard<std::mutex> g(lock);
        return headers.size();
    }
};

void Note(UINT msg, DWORD_PTR instance, DWORD_PTR p1) {
    auto* r = reinterpret_cast<Returned*>(instance);
    std::lock_guard<std::mutex> g(r->lock);
    r->headers.push_back(reinterpret_cast<WAVEHDR*>(p1));
    r->threads.push_back(std::this_thread::get_id());
    r->messages.push_back(msg);
}

// The callbacks of each direction, of the types the open calls name (a call through another type is
// undefined, and clang's sanitizer stops at it).
void OnDone(HWAVEIN, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR) {
    Note(msg, instance, p1);
}

void OnPlayed(HWAVEOUT, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR) {
    Note(msg, instance, p1);
}

bool WaitCount(Returned& r, size_t n, int ms) {
    for (int i = 0; i < ms / 5 && r.count() < n; ++i)
        Sleep(5);
    return r.count() >= n;
}

} // namespace

TEST(WaveDevices, LoopbackComesAfterTheSystemDevicesAndTestDevicesAfterIt) {
    for (bool capture : {true, false}) {
        auto list = QvxAudioDevices(capture, true);
        ASSERT_FALSE(list.empty());
        int loop = LoopbackIndex(capture);
        EXPECT_EQ(loop, static_cast<int>(list.size()) - 1);
        EXPECT_TRUE(list[loop].loopback);
        for (const auto& d : list)
            EXPECT_LE(d.name.size(), 31u);
    }
    QvxAddTestAudioDevice("A test microphone with a name longer than 31", "USB\\VID_1234&PID_5678\\9");
    EXPECT_EQ(waveInGetNumDevs(), QvxAudioDevices(true).size());
    auto list = QvxAudioDevices(true);
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list.back().name, "A test microphone with a name l");
    EXPECT_EQ(list.back().interfacePath, "USB\\VID_1234&PID_5678\\9");
    EXPECT_EQ(list[list.size() - 2].name, "Loopback");
    WAVEINCAPS caps{};
    EXPECT_EQ(waveInGetDevCaps(list.size() - 1, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "A test microphone with a name l");
    QvxRemoveTestAudioDevices();
    EXPECT_EQ(QvxAudioDevices(false).back().name, "Loopback");
    EXPECT_EQ(waveInGetDevCaps(waveInGetNumDevs(), &caps, sizeof caps), MMSYSERR_BADDEVICEID);
}

TEST(WaveIn, BuffersFollowTheirContractAndComeBackOnTheDriverThread) {
    WAVEFORMATEX f = Format16(48000, 2);
    HWAVEIN in = nullptr;
    Returned r;
    UINT loop = static_cast<UINT>(LoopbackIndex(true));
    EXPECT_EQ(waveInOpen(&in, waveInGetNumDevs(), &f, 0, 0, CALLBACK_FUNCTION), MMSYSERR_BADDEVICEID);
    WAVEFORMATEX bad = f;
    bad.nBlockAlign = 3;
    EXPECT_EQ(waveInOpen(&in, loop, &bad, 0, 0, CALLBACK_FUNCTION), WAVERR_BADFORMAT);
    bad = f;
    bad.wFormatTag = 2;
    EXPECT_EQ(waveInOpen(&in, loop, &bad, 0, 0, CALLBACK_FUNCTION), WAVERR_BADFORMAT);
    ASSERT_EQ(waveInOpen(&in, loop, &f, reinterpret_cast<DWORD_PTR>(&OnDone), reinterpret_cast<DWORD_PTR>(&r),
                         CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);

    std::vector<std::vector<char>> data(3, std::vector<char>(4800 * 4, 1));
    WAVEHDR h[3] = {};
    for (int i = 0; i < 3; ++i) {
        h[i].lpData = data[i].data();
        h[i].dwBufferLength = static_cast<DWORD>(data[i].size());
    }
    EXPECT_EQ(waveInAddBuffer(in, &h[0], sizeof h[0]), WAVERR_UNPREPARED);
    for (auto& x : h) {
        ASSERT_EQ(waveInPrepareHeader(in, &x, sizeof x), MMSYSERR_NOERROR);
        ASSERT_EQ(waveInAddBuffer(in, &x, sizeof x), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(waveInAddBuffer(in, &h[0], sizeof h[0]), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveInUnprepareHeader(in, &h[0], sizeof h[0]), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveInClose(in), WAVERR_STILLPLAYING);

    // 100 ms buffers: the first comes back whole and silent, the second is cut by the stop.
    ASSERT_EQ(waveInStart(in), MMSYSERR_NOERROR);
    ASSERT_TRUE(WaitCount(r, 1, 3000));
    Sleep(40);
    ASSERT_EQ(waveInStop(in), MMSYSERR_NOERROR);
    ASSERT_EQ(r.count(), 2u);
    EXPECT_EQ(r.headers[0], &h[0]);
    EXPECT_EQ(h[0].dwBytesRecorded, h[0].dwBufferLength);
    EXPECT_EQ(std::count(data[0].begin(), data[0].end(), 0), static_cast<long>(data[0].size()));
    EXPECT_EQ(r.headers[1], &h[1]);
    EXPECT_GT(h[1].dwBytesRecorded, 0u);
    EXPECT_LT(h[1].dwBytesRecorded, h[1].dwBufferLength);
    EXPECT_EQ(h[1].dwBytesRecorded % 4, 0u);
    EXPECT_EQ(h[1].dwFlags & (WHDR_DONE | WHDR_INQUEUE | WHDR_PREPARED), WHDR_DONE | WHDR_PREPARED);
    EXPECT_NE(r.threads[0], std::this_thread::get_id());
    EXPECT_EQ(r.messages[0], WIM_DATA);
    // The empty buffer stays queued until the reset.
    EXPECT_TRUE(h[2].dwFlags & WHDR_INQUEUE);
    ASSERT_EQ(waveInReset(in), MMSYSERR_NOERROR);
    ASSERT_EQ(r.count(), 3u);
    EXPECT_EQ(h[2].dwBytesRecorded, 0u);
    EXPECT_FALSE(h[2].dwFlags & WHDR_INQUEUE);
    for (auto& x : h)
        EXPECT_EQ(waveInUnprepareHeader(in, &x, sizeof x), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInStart(in), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveInClose(in), MMSYSERR_INVALHANDLE);
}

TEST(WaveOut, BuffersAreDoneAsTheyArePlayedAtTheNominalRate) {
    WAVEFORMATEX f = Format16(8000, 1);
    HWAVEOUT out = nullptr;
    Returned r;
    ASSERT_EQ(waveOutOpen(&out, static_cast<UINT>(LoopbackIndex(false)), &f,
                          reinterpret_cast<DWORD_PTR>(&OnPlayed), reinterpret_cast<DWORD_PTR>(&r),
                          CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    std::vector<char> data(1600 * 2); // 200 ms
    WAVEHDR h{};
    h.lpData = data.data();
    h.dwBufferLength = static_cast<DWORD>(data.size());
    EXPECT_EQ(waveOutWrite(out, &h, sizeof h), WAVERR_UNPREPARED);
    ASSERT_EQ(waveOutPrepareHeader(out, &h, sizeof h), MMSYSERR_NOERROR);
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(waveOutWrite(out, &h, sizeof h), MMSYSERR_NOERROR);
    ASSERT_TRUE(WaitCount(r, 1, 3000));
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(ms, 190);
    EXPECT_EQ(r.messages[0], WOM_DONE);
    EXPECT_EQ(h.dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);

    // A reset hands back what is still queued at once.
    WAVEHDR again = h;
    again.dwFlags = WHDR_PREPARED;
    ASSERT_EQ(waveOutWrite(out, &again, sizeof again), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutReset(out), MMSYSERR_NOERROR);
    EXPECT_EQ(r.count(), 2u);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
}

TEST(PcmFormat, SamplesSurviveTheWayThroughFloatsAtEveryWidth) {
    struct {
        WORD tag;
        int bits;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {WAVE_FORMAT_PCM, 8, {0x00, 0x80, 0xFF, 0x01}},
        {WAVE_FORMAT_PCM, 16, {0x00, 0x80, 0xFF, 0x7F, 0x01, 0x00, 0x00, 0x00}},
        {WAVE_FORMAT_PCM, 24, {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x00}},
        {WAVE_FORMAT_IEEE_FLOAT, 32, {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xBF}},
    };
    for (const auto& c : cases) {
        WAVEFORMATEX f{};
        f.wFormatTag = c.tag;
        f.nChannels = 1;
        f.nSamplesPerSec = 8000;
        f.wBitsPerSample = static_cast<WORD>(c.bits);
        f.nBlockAlign = static_cast<WORD>(c.bits / 8);
        QvxPcmFormat p;
        ASSERT_TRUE(QvxPcmFormatFromWave(&f, &p)) << c.bits;
        long n = static_cast<long>(c.bytes.size()) / (c.bits / 8);
        std::vector<float> x(n);
        QvxPcmToFloat(p, c.bytes.data(), n, x.data());
        for (float v : x)
            EXPECT_TRUE(v >= -1.0f && v <= 1.0f);
        std::vector<unsigned char> back(c.bytes.size());
        QvxFloatToPcm(p, x.data(), n, back.data());
        EXPECT_EQ(back, c.bytes) << c.bits;
    }
    // Values beyond full scale and NaN are clamped.
    QvxPcmFormat p16;
    float loud[3] = {2.0f, -2.0f, std::nanf("")};
    int16_t s[3];
    QvxFloatToPcm(p16, loud, 3, s);
    EXPECT_EQ(s[0], 32767);
    EXPECT_EQ(s[1], -32768);
    EXPECT_EQ(s[2], 0);
}

namespace {

struct Enumerated {
    std::vector<bool> hasGuid;
    std::vector<GUID> guids;
    std::vector<std::string> names;
};

BOOL Collect(LPGUID g, LPCSTR description, LPCSTR, LPVOID context) {
    auto* e = static_cast<Enumerated*>(context);
    e->hasGuid.push_back(g != nullptr);
    e->guids.push_back(g ? *g : GUID{});
    e->names.push_back(description);
    return TRUE;
}

} // namespace

TEST(DirectSoundCapture, EnumerationStartsWithTheDefaultAndFollowsTheWaveInOrder) {
    Enumerated e;
    ASSERT_EQ(DirectSoundCaptureEnumerate(&Collect, &e), DS_OK);
    ASSERT_EQ(e.names.size(), waveInGetNumDevs() + 1);
    EXPECT_FALSE(e.hasGuid[0]);
    for (size_t i = 1; i < e.names.size(); ++i) {
        QvxCaptureDeviceDescription d;
        ASSERT_EQ(QvxGetCaptureDeviceDescription(e.guids[i], &d), DS_OK);
        EXPECT_EQ(d.waveDeviceId, i - 1);
        EXPECT_EQ(d.description, e.names[i]);
    }
    GUID unknown{};
    QvxCaptureDeviceDescription d;
    EXPECT_EQ(QvxGetCaptureDeviceDescription(unknown, &d), DSERR_NODRIVER);
    LPDIRECTSOUNDCAPTURE8 capture = nullptr;
    EXPECT_EQ(DirectSoundCaptureCreate8(&unknown, &capture, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(capture, nullptr);
}

TEST(DirectSoundCapture, TheLoopingBufferSignalsEachNotificationAndLocksInTwoParts) {
    Enumerated e;
    DirectSoundCaptureEnumerate(&Collect, &e);
    GUID loop = e.guids[LoopbackIndex(true) + 1];
    LPDIRECTSOUNDCAPTURE8 capture = nullptr;
    ASSERT_EQ(DirectSoundCaptureCreate8(&loop, &capture, nullptr), DS_OK);
    WAVEFORMATEX f = Format16(8000, 1);
    DSCBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwBufferBytes = 4 * 800; // four notifications of 50 ms
    desc.lpwfxFormat = &f;
    LPDIRECTSOUNDCAPTUREBUFFER buffer = nullptr;
    ASSERT_EQ(capture->CreateCaptureBuffer(&desc, &buffer, nullptr), DS_OK);
    LPDIRECTSOUNDNOTIFY notify = nullptr;
    ASSERT_EQ(buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)), DS_OK);
    HANDLE events[4];
    DSBPOSITIONNOTIFY pos[4];
    for (int i = 0; i < 4; ++i) {
        events[i] = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        pos[i].dwOffset = static_cast<DWORD>(i * 800 + 799);
        pos[i].hEventNotify = events[i];
    }
    ASSERT_EQ(notify->SetNotificationPositions(4, pos), DS_OK);
    ASSERT_EQ(buffer->Start(DSCBSTART_LOOPING), DS_OK);
    // Round the ring once and a half: every point in order, then the first again.
    for (int i : {0, 1, 2, 3, 0})
        ASSERT_EQ(WaitForSingleObject(events[i], 2000), WAIT_OBJECT_0) << i;
    DWORD status = 0;
    buffer->GetStatus(&status);
    EXPECT_EQ(status, DSCBSTATUS_CAPTURING | DSCBSTATUS_LOOPING);
    EXPECT_EQ(buffer->Stop(), DS_OK);
    void *p1, *p2;
    DWORD n1, n2;
    ASSERT_EQ(buffer->Lock(2400, 1600, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 800u);
    EXPECT_EQ(n2, 800u);
    EXPECT_EQ(static_cast<char*>(p1) - static_cast<char*>(p2), 2400);
    ASSERT_EQ(buffer->Lock(0, 800, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n2, 0u);
    EXPECT_EQ(p2, nullptr);
    notify->Release();
    buffer->Release();
    capture->Release();
    for (HANDLE h : events)
        CloseHandle(h);
}
