#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "audio/audio_in_mme.h"
#include "audio/audio_out_file.h"
#include "audio/audio_out_mme.h"
#include "platform/system/clock.h"
#include "platform/system/messages.h"
#include "platform/system/window_api.h"
#include "tests/audio/capture_test_util.h"
#include "tests/audio/wave_test_util.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace {

// Three channels of constant levels 0.1, 0.2 and 0.3, or a ramp per channel.
std::vector<int16_t> ThreeChannels(int frames, bool ramp) {
    std::vector<int16_t> s;
    for (int k = 0; k < frames; ++k)
        for (int c = 0; c < 3; ++c)
            s.push_back(static_cast<int16_t>(ramp ? (k % 1000) * 16 + c : 3277 * (c + 1)));
    return s;
}

LRESULT NotifyProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    return DefWindowProc(h, msg, w, l);
}

HWND NotifyWindow() {
    static bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &NotifyProc;
        wc.lpszClassName = "AudioOutNotify";
        RegisterClass(&wc);
        return true;
    }();
    (void)registered;
    return CreateWindowEx(0, "AudioOutNotify", "notify", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

bool WaitForClosedMessage(HWND w, MSG* msg, int ms) {
    for (int i = 0; i < ms / 10; ++i) {
        if (PeekMessage(msg, w, WM_AUDIO_OUT_CLOSED, WM_AUDIO_OUT_CLOSED, PM_REMOVE))
            return true;
        Sleep(10);
    }
    return false;
}

void SetUpMME(CAudioOut_MME& out, int channels, int rate, int block) {
    out.m_Channels = channels;
    out.m_SampleRate = rate;
    out.m_BlockSize = block;
    out.m_DeviceId = WaveDeviceIndex("Loopback", false);
}

} // namespace

TEST(AudioOutMME, BlockSizeIsLimitedByTheChannelsAndThePrerollComesOnlyAtTheFirstStart) {
    CAudioOut_MME out;
    SetUpMME(out, 2, 8000, 65536);
    out.m_TestTone = 1;
    ASSERT_EQ(out.open(), 0);
    EXPECT_EQ(out.m_BlockSize, 32768);
    EXPECT_EQ(out.open(), -1);
    EXPECT_EQ(out.waveFreeBlockCount.load(), 20);
    // Blocks of 4 s: nothing finishes while the test looks.
    ASSERT_EQ(out.start(), 0);
    EXPECT_EQ(out.m_CurrentBlock, 4);
    EXPECT_EQ(out.waveFreeBlockCount.load(), 16);
    EXPECT_EQ(out.start(), -1);
    ASSERT_EQ(out.stop(), 0);
    ASSERT_EQ(out.start(), 0);
    EXPECT_EQ(out.m_CurrentBlock, 4);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(out.close(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(4));
    EXPECT_EQ(out.m_Open.load(), 0);
    EXPECT_EQ(out.close(), 0);
}

TEST(AudioOutMME, AWaveFilePlayedToLoopbackIsCapturedBackWithItsSamples) {
    TempDir dir;
    std::vector<int16_t> sine = Sine16(1000, 48000, 2, 4800, 0.5);
    WriteBytes(dir.file("sine.wav"), Pcm16WaveBytes(2, 48000, sine));
    CAudioIn_MME in;
    BlockRecorder rec;
    in.m_SampleRate = 48000;
    in.m_BlockSize = 1024;
    in.m_NumBuffers = 8;
    in.m_DeviceId = WaveDeviceIndex("Loopback", true);
    rec.attach(in);
    ASSERT_EQ(in.open(), 0);
    ASSERT_EQ(in.start(), 0);
    CAudioOut_MME out;
    SetUpMME(out, 2, 48000, 1200);
    out.m_wavReader.m_info.m_fileName = dir.file("sine.wav").c_str();
    ASSERT_EQ(out.open(), 0);
    ASSERT_EQ(out.start(), 0);
    ASSERT_TRUE(rec.waitFor(20, 5000)); // 400 ms: pre-roll, the file and silence after it
    out.close();
    in.close();
    std::vector<int16_t> got = rec.samples16();
    long first = FirstNonZero(got);
    ASSERT_GE(first, 0);
    ASSERT_GE(got.size(), first + sine.size());
    // The output scales by 2^15 - 1: one step at most.
    for (size_t i = 0; i < sine.size(); ++i)
        ASSERT_NEAR(got[first + i], sine[i], 1) << i;
}

TEST(AudioOutMME, OutputChannelsTakeTheSourceChannelsFromTheFirstOnAndRepeatTheLast) {
    TempDir dir;
    WriteBytes(dir.file("three.wav"), Pcm16WaveBytes(3, 8000, ThreeChannels(8000, false)));
    struct {
        int first;
        float left, right;
    } cases[] = {{0, 0.1f, 0.2f}, {1, 0.2f, 0.3f}, {2, 0.3f, 0.3f}};
    for (const auto& c : cases) {
        CAudioIn_MME in;
        BlockRecorder rec;
        in.m_SampleRate = 8000;
        in.m_BlockSize = 400;
        in.m_NumBuffers = 8;
        in.m_DeviceId = WaveDeviceIndex("Loopback", true);
        rec.attach(in);
        ASSERT_EQ(in.open(), 0);
        ASSERT_EQ(in.start(), 0);
        CAudioOut_MME out;
        SetUpMME(out, 2, 8000, 400);
        out.m_FirstSourceChannel = c.first;
        out.m_wavReader.m_info.m_fileName = dir.file("three.wav").c_str();
        ASSERT_EQ(out.open(), 0);
        ASSERT_EQ(out.start(), 0);
        ASSERT_TRUE(rec.waitFor(8, 5000));
        out.close();
        in.close();
        std::vector<int16_t> got = rec.samples16();
        long first = FirstNonZero(got);
        ASSERT_GE(first, 0);
        ASSERT_GE(got.size(), static_cast<size_t>(first) + 2);
        EXPECT_NEAR(got[first] / 32768.0, c.left, 0.001) << c.first;
        EXPECT_NEAR(got[first + 1] / 32768.0, c.right, 0.001) << c.first;
    }
}

TEST(AudioOutMME, ACountdownShorterThanABlockPlaysThatBlockThenClosesAndPostsTheMessage) {
    TempDir dir;
    WriteBytes(dir.file("three.wav"), Pcm16WaveBytes(3, 8000, ThreeChannels(8000, false)));
    HWND w = NotifyWindow();
    ASSERT_TRUE(w);
    CAudioIn_MME in;
    BlockRecorder rec;
    in.m_SampleRate = 8000;
    in.m_Channels = 1;
    in.m_BlockSize = 400;
    in.m_NumBuffers = 8;
    in.m_DeviceId = WaveDeviceIndex("Loopback", true);
    rec.attach(in);
    ASSERT_EQ(in.open(), 0);
    ASSERT_EQ(in.start(), 0);
    CAudioOut_MME out;
    SetUpMME(out, 1, 8000, 800);
    out.m_wavReader.m_info.m_fileName = dir.file("three.wav").c_str();
    out.m_Countdown = 1;
    out.m_RemainingFrames = 300;
    out.m_NotifyClose = 1;
    out.m_hNotifyWnd = w;
    out.m_NotifyWParam = 12;
    out.m_NotifyLParam = 34;
    ASSERT_EQ(out.open(), 0);
    ASSERT_EQ(out.start(), 0);
    MSG msg;
    ASSERT_TRUE(WaitForClosedMessage(w, &msg, 5000));
    EXPECT_EQ(msg.wParam, 12u);
    EXPECT_EQ(msg.lParam, 34);
    EXPECT_EQ(out.m_AutoCloseState.load(), 4);
    EXPECT_EQ(out.m_Open.load(), 0);
    DestroyWindow(w);
    in.close();
    // The block in which the count reached 0 was played whole.
    std::vector<int16_t> got = rec.samples16();
    EXPECT_GE(std::count_if(got.begin(), got.end(), [](int16_t v) { return std::abs(v - 3277) <= 1; }), 800);
}

TEST(AudioOutMME, AnOutputThatCannotBeOpenedUndoesTheAttempt) {
    TempDir dir;
    WriteBytes(dir.file("three.wav"), Pcm16WaveBytes(3, 8000, ThreeChannels(100, false)));
    CAudioOut_MME out;
    SetUpMME(out, 1, 8000, 100);
    out.m_wavReader.m_info.m_fileName = dir.file("three.wav").c_str();
    out.m_Countdown = 1;
    out.m_RemainingFrames = 1000;
    out.m_BitsPerSample = 12; // no device takes it, device 0 neither
    EXPECT_EQ(out.open(), -1);
    EXPECT_EQ(out.m_Open.load(), 0);
    EXPECT_EQ(out.m_wavReader.isOpen(), 0);
    EXPECT_EQ(out.m_hFillThread, nullptr);
    EXPECT_EQ(out.m_pBlocks, nullptr);
    out.m_BitsPerSample = 16;
    out.m_RemainingFrames = 1000;
    ASSERT_EQ(out.open(), 0);
    EXPECT_EQ(out.close(), 0);
}

TEST(AudioOutFile, WriteSyncWritesTheCountdownInWholeBlocksOfTheChosenChannel) {
    TempDir dir;
    WriteBytes(dir.file("ramp.wav"), Pcm16WaveBytes(3, 8000, ThreeChannels(10000, true)));
    struct {
        int64_t countdown;
        int64_t written;
    } cases[] = {{2500, 3072}, {1024, 1024}, {50000, 10000}};
    for (const auto& c : cases) {
        CAudioOut_FILE out;
        out.m_SampleRate = 8000;
        out.m_BlockSize = 1024;
        out.m_FirstSourceChannel = 1;
        out.m_FileName = dir.file("out.wav").c_str();
        out.m_wavReader.m_info.m_fileName = dir.file("ramp.wav").c_str();
        out.m_Countdown = 1;
        out.m_RemainingFrames = c.countdown;
        ASSERT_EQ(out.open(), 0);
        EXPECT_EQ(out.writeSync(), 0);
        EXPECT_EQ(out.m_Open.load(), 0);
        std::string soxi = RunCommand("soxi -s '" + dir.file("out.wav") + "'");
        EXPECT_EQ(std::atoll(soxi.c_str()), c.written) << soxi;
        Cwavread r;
        r.open(dir.file("out.wav").c_str());
        std::vector<float> x(static_cast<size_t>(c.written));
        ASSERT_EQ(r.readAll(x.data(), static_cast<int>(c.written)), c.written);
        for (int64_t k = 0; k < c.written; k += 97)
            ASSERT_NEAR(x[k], ((k % 1000) * 16 + 1) / 32768.0f, 1.5 / 32768) << k;
    }
}

TEST(AudioOutFile, WriteSyncWithoutACountdownIsRefused) {
    TempDir dir;
    WriteBytes(dir.file("ramp.wav"), Pcm16WaveBytes(3, 8000, ThreeChannels(100, true)));
    CAudioOut_FILE out;
    out.m_SampleRate = 8000;
    out.m_FileName = dir.file("out.wav").c_str();
    out.m_wavReader.m_info.m_fileName = dir.file("ramp.wav").c_str();
    EXPECT_EQ(out.writeSync(), -1);
    ASSERT_EQ(out.open(), 0);
    EXPECT_EQ(out.writeSync(), -1);
    EXPECT_EQ(out.close(), 0);
}
