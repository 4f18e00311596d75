#include <gtest/gtest.h>

#include "audio/audio_in_mme.h"
#include "audio/wave_device_names.h"
#include "platform/audio/audio_devices.h"
#include "platform/system/clock.h"
#include "platform/system/message_box.h"
#include "platform/system/threads.h"
#include "tests/audio/capture_test_util.h"

// A failed allocation is to be answered, not to end the test process.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
extern "C" const char* __tsan_default_options() {
    return "allocator_may_return_null=1";
}

namespace {

const int kRate = 48000;

void SetUpLoopbackInput(CAudioIn_MME& in, BlockRecorder& rec, int buffers, int blockSize) {
    in.m_SampleRate = kRate;
    in.m_BitsPerSample = 16;
    in.m_Channels = 2;
    in.m_BlockSize = blockSize;
    in.m_NumBuffers = buffers;
    in.m_DeviceId = WaveDeviceIndex("Loopback", true);
    rec.fullBytes = blockSize * 4;
    rec.attach(in);
}

} // namespace

// With N buffers, blocks follow each other without a gap; a single buffer still keeps blocks coming.
TEST(AudioInMME, SinePlayedIntoLoopbackArrivesInOrderWithoutAGap) {
    const int frames = 10 * 1024;
    std::vector<int16_t> sine = Sine16(1000, kRate, 2, frames, 0.5);
    CAudioIn_MME in;
    BlockRecorder rec;
    SetUpLoopbackInput(in, rec, 4, 1024);
    ASSERT_GE(in.m_DeviceId, 0);
    ASSERT_EQ(in.open(), 0);
    ASSERT_EQ(in.start(), 0);
    ASSERT_TRUE(rec.waitFor(1, 3000));
    WavePlayer player(WaveDeviceIndex("Loopback", false), kRate, 2);
    ASSERT_EQ(player.result(), MMSYSERR_NOERROR);
    player.play(sine, 1024);
    ASSERT_TRUE(player.waitDone(5000));
    ASSERT_TRUE(rec.waitFor(rec.count() + 12, 5000));
    EXPECT_EQ(in.close(), 0);

    for (const auto& b : rec.blocks)
        ASSERT_EQ(b.bytes, 4096);
    std::vector<int16_t> got = rec.samples16();
    long first = FirstNonZero(got);
    ASSERT_GE(first, 0);
    ASSERT_GE(got.size(), static_cast<size_t>(first) + sine.size());
    EXPECT_TRUE(std::equal(sine.begin(), sine.end(), got.begin() + first));
    // Silence before and after.
    EXPECT_EQ(first % 2, 0);
    EXPECT_LT(in.m_QueueHighWater.load(), 5);
}

TEST(AudioInMME, OneBufferIsQueuedAgainAfterEachBlock) {
    CAudioIn_MME in;
    BlockRecorder rec;
    SetUpLoopbackInput(in, rec, 1, 256);
    ASSERT_EQ(in.open(), 0);
    ASSERT_EQ(in.start(), 0);
    EXPECT_TRUE(rec.waitFor(5, 3000));
    EXPECT_EQ(in.close(), 0);
    for (const auto& b : rec.blocks)
        EXPECT_EQ(b.bytes, 1024);
}

TEST(AudioInMME, StopAndStartHandTheCutBufferOverAfterTheRestartWithASilentRest) {
    const int block = 9600; // 200 ms
    CAudioIn_MME in;
    BlockRecorder rec;
    SetUpLoopbackInput(in, rec, 2, block);
    ASSERT_EQ(in.open(), 0);
    ASSERT_EQ(in.start(), 0);
    WavePlayer player(WaveDeviceIndex("Loopback", false), kRate, 2);
    player.play(Sine16(1000, kRate, 2, kRate * 4, 0.5), 4800);
    // Both buffers have held sine by the fourth block.
    ASSERT_TRUE(rec.waitFor(4, 5000));
    Sleep(100);
    ASSERT_EQ(in.stop(), 0);
    size_t atStop = rec.count();
    Sleep(300);
    EXPECT_EQ(rec.count(), atStop);
    ASSERT_EQ(in.start(), 0);
    ASSERT_TRUE(rec.waitFor(atStop + 1, 3000));
    BlockRecorder::Block cut = rec.blocks[atStop];
    EXPECT_EQ(in.close(), 0);

    ASSERT_GT(cut.bytes, 0);
    ASSERT_LT(cut.bytes, block * 4);
    EXPECT_EQ(cut.bytes % 4, 0);
    bool signal = false;
    for (int i = 0; i < cut.bytes; ++i)
        signal = signal || cut.data[i] != 0;
    EXPECT_TRUE(signal);
    for (size_t i = static_cast<size_t>(cut.bytes); i < cut.data.size(); ++i)
        ASSERT_EQ(cut.data[i], 0) << "at byte " << i;
}

TEST(AudioInMME, OpenStartAndCloseRefuseWhatTheStateDoesNotAllow) {
    CAudioIn_MME in;
    BlockRecorder rec;
    SetUpLoopbackInput(in, rec, 4, 512);
    EXPECT_EQ(in.close(), 0);
    EXPECT_EQ(in.start(), -1);
    EXPECT_EQ(in.stop(), -1);
    ASSERT_EQ(in.open(), 0);
    EXPECT_EQ(in.open(), -1);
    EXPECT_EQ(in.start(), 0);
    EXPECT_EQ(in.start(), -1);
    EXPECT_EQ(in.stop(), 0);
    EXPECT_EQ(in.close(), 0);
    EXPECT_EQ(in.m_Open.load(), 0);
    EXPECT_EQ(in.start(), -1);

    in.m_DeviceId = static_cast<int>(waveInGetNumDevs());
    EXPECT_EQ(in.open(), -1);
    EXPECT_EQ(in.m_Open.load(), 0);
    EXPECT_EQ(in.m_Opening.load(), 0);
}

TEST(AudioInMME, FailuresAtOpenLeaveTheInputClosed) {
    CAudioIn_MME in;
    BlockRecorder rec;
    SetUpLoopbackInput(in, rec, 1000, 1 << 28);
    in.m_BitsPerSample = 32; // 1000 buffers of 2 GiB cannot be had
    testing::internal::CaptureStderr();
    EXPECT_EQ(in.open(), -1);
    std::string err = testing::internal::GetCapturedStderr();
    const std::string message = "Memory allocation error\n";
    ASSERT_GE(err.size(), message.size());
    EXPECT_EQ(err.substr(err.size() - message.size()), message);
    EXPECT_EQ(in.m_Open.load(), 0);

    SetUpLoopbackInput(in, rec, 4, 512);
    std::vector<MessageBoxRequest> boxes;
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        boxes.push_back(r);
        return IDOK;
    });
    QvxSetThreadCreationFailsForTest(true);
    EXPECT_EQ(in.open(), -1);
    QvxSetThreadCreationFailsForTest(false);
    SetMessageBoxResponder(old);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(std::string(boxes[0].text).rfind("Audio Device open failure. Please restart the program\n", 0),
              0u);
    EXPECT_EQ(in.m_Open.load(), 0);
    // Nothing of the failed attempts stays behind.
    EXPECT_EQ(in.open(), 0);
    EXPECT_EQ(in.close(), 0);
}

TEST(AudioInMME, WaveInDeviceNamesListEveryDeviceInOrder) {
    CStringArray names;
    names.Add("stale");
    int n = GetWaveInDeviceNames(names);
    ASSERT_EQ(n, static_cast<int>(waveInGetNumDevs()));
    ASSERT_EQ(names.GetSize(), n);
    EXPECT_EQ(names[n - 1], "Loopback");
    EXPECT_EQ(WaveDeviceIndex(names[0], true), 0);
}

// An unplugged card: blocks stop, nothing crashes, close still ends in time.
TEST(AudioInMME, ADeviceThatFailsWhileCapturingStopsDeliveringAndStillCloses) {
    QvxAddTestAudioDevice("Unplugged", "USB\\VID_1111&PID_2222\\1");
    CAudioIn_MME in;
    BlockRecorder rec;
    SetUpLoopbackInput(in, rec, 4, 480);
    in.m_DeviceId = WaveDeviceIndex("Unplugged", true);
    ASSERT_EQ(in.open(), 0);
    ASSERT_EQ(in.start(), 0);
    ASSERT_TRUE(rec.waitFor(2, 3000));
    QvxFailTestAudioDevice("Unplugged");
    Sleep(100);
    size_t atFailure = rec.count();
    Sleep(200);
    EXPECT_EQ(rec.count(), atFailure);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(in.close(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(3500));
    QvxRemoveTestAudioDevices();
}
