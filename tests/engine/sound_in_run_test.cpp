/*
 * Drives one CSoundIn engine through its life cycle and checks what it publishes, records, streams
 * and plays. A test sets capture mode, rate and transform size first, because Open derives block
 * size, buffers and threads from them; Start then lets samples through, and Stop and Close undo
 * this in reverse. Samples come in through ComputeSamplesFloat, a tone, a file, a plug-in or a
 * stream message, and the work thread turns them into spectra that the tests await by polling
 * m_nPublished. Shared buffers are read under the engine's own locks. Fakes replace the network
 * sender, capture link, generator matrix and windows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/spl_range_settings.h"
#include "dsp/fft.h"
#include "dsp/sweep_generator.h"
#include "engine/engine_instance.h"
#include "engine/engine_stream_sender.h"
#include "engine/seconds_to_next_interval.h"
#include "engine/sound_in.h"
#include "engine/stream_message.h"
#include "generator/synth.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/sync.h"
#include "platform/system/threads.h"
#include "tests/audio/capture_test_util.h"
#include "tests/engine/engine_fakes.h"
#include "tests/support/build_paths.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/command_output.h"
#include "tests/support/config_home_test.h"
#include "tests/support/file_contents.h"
#include "tests/support/working_folder.h"
#include <cstdio>

namespace {

// Fixture with one closed engine, registered through SetSoundIn and set to copy-data input, so
// that a test which changes nothing needs no audio device. Derived fixtures must call this SetUp
// before they touch the engine and this TearDown after their own clean-up.
class RunTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetSoundIn(&e);
        e.m_nCaptureMode = INPUT_COPYDATA;
        e.m_bWavePlayback = 0;
        e.m_nTriggerMode = 0;
    }
    void TearDown() override {
        // Close comes first because it joins the work thread; the engine object and the config
        // folder must outlive that thread.
        e.Close();
        SetSoundIn(nullptr);
        ConfigHomeTest::TearDown();
    }
    // Waits (bounded) until the work thread has published a spectrum.
    bool WaitForSpectrum(int count = 1) {
        // At most 1000 polls of 10 ms, about ten seconds. The count is the total published so far,
        // not the number since the call, so a caller that wants new spectra adds the current
        // m_nPublished to it.
        for (int i = 0; i < 1000 && e.m_nPublished < count; ++i)
            Sleep(10);
        return e.m_nPublished >= count;
    }
    int PeakBin() {
        // The work thread writes the display buffer, so the whole search holds its lock. The
        // search starts at bin 1, which keeps a constant offset in bin 0 from winning; on a tie
        // the lower bin stays.
        EnterCriticalSection(&e.m_csDisplay);
        int best = 1;
        for (int k = 1; k < e.m_nHalfFFT; ++k)
            if (e.m_pDisplayBuffer[0][k] > e.m_pDisplayBuffer[0][best])
                best = k;
        LeaveCriticalSection(&e.m_csDisplay);
        return best;
    }

    CapturedMessageBoxes boxes;
    // Must be declared before the reference below: members are initialised in declaration order,
    // and e is bound to the object this pointer owns.
    std::unique_ptr<CSoundIn> m_engine = std::make_unique<CSoundIn>();
    CSoundIn& e = *m_engine;
};

// One row: the settings before Open and the block length in m_NbMaxSamples after it. The field
// stored is the value m_NbMaxSamples holds beforehand, which matters when factor is 0.
struct BlockCase {
    int fft;
    double factor;
    int stored;
    int scope;
    int mode;
    unsigned rate;
    int expected;
};

TEST_F(RunTest, CallbackBlockFollowsTheRules) {
    const BlockCase cases[] = {
        {4096, 1.0, 1024, 0, INPUT_COPYDATA, 48000, 1024},      // 2048 / 2
        {1024, 1.0, 1024, 0, INPUT_COPYDATA, 48000, 1024},      // 512 raised to the minimum
        {4096, 0.0, 3000, 0, INPUT_COPYDATA, 48000, 3000},      // stored block kept
        {4096, 0.0, 300, 0, INPUT_COPYDATA, 48000, 1024},       // ... raised to the minimum
        {32768, 1.0, 1024, 1, INPUT_COPYDATA, 48000, 16384},    // oscilloscope
        {4096, 1.0, 1024, 0, CAPTURE_SERVER_LAST, 96000, 4096}, // capture server at 96 kHz
    };
    // The rows share one engine, so each sets all the inputs again; nothing may carry over from
    // the row before.
    for (const BlockCase& c : cases) {
        e.fft_size = c.fft;
        e.m_dSRCFactor = c.factor;
        // Open overwrites this field with its result, so it has to be put back before every row.
        // With factor 0.0 a stored 3000 comes out as 3000, but 300 comes out as 1024.
        e.m_NbMaxSamples = c.stored;
        // In the oscilloscope row the block is half the transform: 32768 / 2 = 16384.
        e.SetMeasureMode(c.scope ? MEASURE_SCOPE : MEASURE_SPECTRUM);
        e.m_nCaptureMode = c.mode;
        e.m_nSampleRate = c.rate;
        ASSERT_EQ(e.Open(), 0);
        EXPECT_EQ(e.m_NbMaxSamples, c.expected) << c.fft << " " << c.factor << " " << c.mode;
        e.Close();
    }
}

// An order above twenty is no reason for Open to fail: the transform object exists, but its
// m_bAllocated stays 0, so that flag and not the pointer tells whether it can be used.
TEST_F(RunTest, MLSOrderAboveTwentyLeavesTheTransformUnprepared) {
    e.SetMeasureMode(MEASURE_SPECTRUM);
    // The order is the exponent of a length 2^n - 1: 1023 = 2^10 - 1 gives 10, and (1 << 21) - 1
    // further down gives 21.
    e.mls_size = 1023;
    ASSERT_EQ(e.Open(), 0);
    ASSERT_NE(e.m_pMLSTransform, nullptr);
    EXPECT_EQ(e.m_nMLSOrder, 10);
    EXPECT_EQ(e.m_pMLSTransform->m_bAllocated, 1);
    // Close drops the transform, so the next Open builds one for the new length instead of keeping
    // that of order 10.
    e.Close();
    EXPECT_EQ(e.m_pMLSTransform, nullptr);
    e.mls_size = (1 << 21) - 1;
    ASSERT_EQ(e.Open(), 0);
    EXPECT_EQ(e.m_nMLSOrder, 21);
    EXPECT_EQ(e.m_pMLSTransform->m_bAllocated, 0);
}

// Walks one engine through the run states in order; each step relies on the state the step before
// has left.
TEST_F(RunTest, StatesOfOpenStartStopClose) {
    // Never opened: Close marks the transition and leaves the rest.
    e.Close();
    EXPECT_EQ(e.m_nTransition.load(), 0);
    EXPECT_EQ(e.m_nRunState.load(), RUN_CLOSED);
    e.m_nRunState = RUN_OPENED; // a stale state without an open input
    e.Close();
    EXPECT_EQ(e.m_nTransition.load(), 4);
    // Takes the forced state back, so that the Open below starts from a truly closed engine.
    e.m_nRunState = RUN_CLOSED;

    ASSERT_EQ(e.Open(), 0);
    EXPECT_EQ(e.m_nTransition.load(), 0);
    EXPECT_EQ(e.m_nRunState.load(), RUN_OPENED);
    EXPECT_EQ(e.IsOpen(), 1);
    // The thread reports itself alive a little after Open returns, hence a wait of up to 200 x 5
    // ms, one second.
    for (int i = 0; i < 200 && e.m_bWorkAlive.load() != 1; ++i)
        Sleep(5);
    EXPECT_EQ(e.m_bWorkAlive.load(), 1); // resumed at the end of Open
    e.Stop();                            // not started: nothing
    EXPECT_EQ(e.m_nRunState.load(), RUN_OPENED);
    e.Start();
    EXPECT_TRUE(e.IsRunning());
    e.Stop();
    EXPECT_EQ(e.m_nRunState.load(), RUN_STOPPED);
    EXPECT_EQ(e.m_bStopped.load(), 1);
    // A stopped input can be started again without another Open.
    e.Start();
    EXPECT_TRUE(e.IsRunning());
    // Close hands back the engine's own address, and it may be called on a running input without a
    // Stop before it.
    EXPECT_EQ(e.Close(), &e);
    EXPECT_EQ(e.m_nRunState.load(), RUN_CLOSED);
    EXPECT_EQ(e.IsOpen(), 0);
    EXPECT_EQ(e.m_hWorkThread, nullptr); // joined
    EXPECT_EQ(e.m_pFFTBuffer[0], nullptr);
    // Closing twice is allowed: on an engine that is already closed the transition goes back to 0
    // and nothing else happens.
    e.Close();
    EXPECT_EQ(e.m_nTransition.load(), 0);
    // Start without an open input has no effect.
    e.Start();
    EXPECT_FALSE(e.IsRunning());

    // Open on an open engine closes it first; the old work thread is gone.
    ASSERT_EQ(e.Open(), 0);
    HANDLE first = e.m_hWorkThread;
    ASSERT_EQ(e.Open(), 0);
    EXPECT_NE(e.m_hWorkThread, nullptr);
    EXPECT_EQ(e.m_nRunState.load(), RUN_OPENED);
    (void)first;
}

// A report thread copies the last block under the FFT-size lock, as the room reports do, while the
// input is closed and opened again: the buffers are freed and made anew only under that lock (else
// AddressSanitizer sees the copy read freed memory).
TEST_F(RunTest, AReaderOfTheWorkBuffersUnderTheirLockSurvivesCloseAndOpen) {
    e.m_nSampleRate = 48000;
    // A large transform makes each copy long, so that many closes fall into the middle of one.
    e.fft_size = 65536;
    std::atomic<bool> on{true};
    std::atomic<int> copies{0};
    std::thread reader([&] {
        // Volatile, because the sum is used nowhere and the compiler could otherwise drop the
        // reads the test is about.
        volatile float sum = 0.0f;
        while (on) {
            EnterCriticalSection(&e.m_csFFTSize);
            // fft_size is a setting that can differ from what is allocated at the moment, so the
            // smaller of the two bounds the loop. Both are read under the lock, together with the
            // buffer pointer.
            const int n = std::min(e.fft_size, e.m_nFFTAllocated);
            // Sample by sample, so that each read is checked.
            for (int i = 0; e.m_pFFTBuffer[0] && i < n; ++i)
                sum = sum + e.m_pFFTBuffer[0][i];
            LeaveCriticalSection(&e.m_csFFTSize);
            if (n > 0)
                ++copies;
        }
    });
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(e.Open(), 0);
        // Waits up to 200 rounds for one more copy, so that the reader has really been at work on
        // the buffers of this Open before they are freed.
        const int before = copies.load();
        for (int k = 0; k < 200 && copies.load() == before; ++k)
            Sleep(1);
        e.Close();
    }
    // The reader uses the engine, so it must be joined before the fixture takes the engine down.
    on = false;
    reader.join();
    EXPECT_GT(copies.load(), 0);
    EXPECT_EQ(e.m_pFFTBuffer[0], nullptr);
}

// A feeding thread inside a block (m_sema > 0) when the input closes: the buffers stay until it
// leaves, however long the block takes.
TEST_F(RunTest, CloseWaitsUntilTheBlockInProgressIsLeft) {
    e.m_nSampleRate = 48000;
    e.fft_size = 4096;
    ASSERT_EQ(e.Open(), 0);
    // Stands for a feeding thread that has entered a block: Close takes a count above 0 as a sign
    // that the buffers are in use.
    ++e.m_sema;
    std::atomic<bool> closed{false};
    // Close is expected to block, so it runs on its own thread while this one looks at the state
    // in between.
    std::thread closer([&] {
        e.Close();
        closed = true;
    });
    Sleep(1500); // a block longer than a second, as under a loaded or instrumented build
    EXPECT_FALSE(closed.load());
    EXPECT_NE(e.m_pFFTBuffer[0], nullptr);
    // Asked again because the expectations above do not end the test: if the buffer were gone, the
    // write would hit freed memory.
    if (!closed.load() && e.m_pFFTBuffer[0])
        e.m_pFFTBuffer[0][0] = 1.0f; // the block's last write
    // The block is left. Only now can Close go on, and the join below returns.
    e.m_sema = 0;
    closer.join();
    EXPECT_EQ(e.IsOpen(), 0);
    EXPECT_EQ(e.m_pFFTBuffer[0], nullptr);
}

// Past the bound the close fails and frees nothing; neither may a new Open, which would reallocate.
TEST_F(RunTest, ABlockThatDoesNotEndKeepsTheInputOpen) {
    e.m_nSampleRate = 48000;
    e.fft_size = 4096;
    ASSERT_EQ(e.Open(), 0);
    // Shortens the time Close waits for the block, so that the test gets past the bound in about
    // 50 ms.
    e.m_nBlockExitTimeoutMs = 50;
    ++e.m_sema;
    e.Close();
    EXPECT_EQ(e.IsOpen(), 1);
    ASSERT_NE(e.m_pFFTBuffer[0], nullptr);
    e.m_pFFTBuffer[0][0] = 1.0f;
    // Open has to close the open input first; as that fails, it returns -1 and leaves the old
    // buffers where they are.
    EXPECT_EQ(e.Open(), -1);
    ASSERT_NE(e.m_pFFTBuffer[0], nullptr);
    // With the block left, the same Close succeeds, so the failed attempt has not spoiled the
    // state.
    e.m_sema = 0;
    e.Close();
    EXPECT_EQ(e.IsOpen(), 0);
    EXPECT_EQ(e.m_pFFTBuffer[0], nullptr);
}

TEST_F(RunTest, CopyDataInputComputesSpectraOnTheWorkThread) {
    e.m_nSampleRate = 48000;
    e.fft_size = 4096;
    ASSERT_EQ(e.Open(), 0);
    e.Start();
    std::vector<float> block(1024);
    for (int b = 0; b < 8; ++b) {
        // The phase runs on over the block borders through b * 1024 + j. The eight blocks form one
        // unbroken sine of 8192 samples, twice the transform length; a jump at each border would
        // smear the peak.
        for (int j = 0; j < 1024; ++j)
            block[j] = static_cast<float>(0.5 * std::sin(2 * M_PI * 1000.0 * (b * 1024 + j) / 48000.0));
        // Holds back each block until the work thread reports idle, so that the feeding does not
        // overrun the analysis.
        while (e.m_bWorkIdle.load() != 1)
            Sleep(1);
        e.ComputeSamplesFloat(block.data(), 1024);
    }
    ASSERT_TRUE(WaitForSpectrum());
    // A bin is 48000 / 4096 = 11.72 Hz wide, so 1000 Hz lies at 85.33; with a tolerance of 1, bins
    // 85 and 86 pass.
    EXPECT_NEAR(PeakBin(), 1000.0 / (48000.0 / 4096), 1.0);
}

// Nothing is fed here: in this mode the engine's own tone source supplies the blocks, and Close
// must end that source too.
TEST_F(RunTest, TestToneInputDeliversItsTone) {
    e.m_nCaptureMode = CAPTURE_TEST_TONE;
    e.m_nSampleRate = 48000;
    e.fft_size = 4096;
    e.m_nChannelMode = CHANNEL_MONO;
    e.m_dTestToneFrequency[0] = 1000.0;
    ASSERT_EQ(e.Open(), 0);
    e.Start();
    ASSERT_TRUE(WaitForSpectrum());
    EXPECT_NEAR(PeakBin(), 1000.0 / (48000.0 / 4096), 1.0);
    e.Stop();
    e.Close();
    EXPECT_FALSE(e.m_TestToneInput.isRunning());
}

// Adds test tones as wave files for the file input. They are made by the sox command, which must
// be installed.
class FileRunTest : public RunTest {
protected:
    // Writes two seconds of a 1000 Hz sine at half scale, 16 bits at 48000 Hz, and returns its
    // path. The channel count is part of the name, so a mono and a stereo file can exist side by
    // side in one test.
    std::string MakeTone(int channels) {
        const std::string path = Path(std::to_string(channels) + "ch.wav");
        RunCommand("sox -n -r 48000 -b 16 -c " + std::to_string(channels) + " '" + path +
                   "' synth 2 sine 1000 vol 0.5");
        return path;
    }
};

TEST_F(FileRunTest, FileChannelsSetTheChannelMode) {
    e.m_nCaptureMode = CAPTURE_WAVE_FILE;
    e.m_WaveReader.m_info.m_fileName = MakeTone(1).c_str();
    e.m_nChannelMode = CHANNEL_LEFT;
    ASSERT_EQ(e.Open(), 0);
    // A file with one channel has no left or right side, so the chosen CHANNEL_LEFT gives way to
    // mono.
    EXPECT_EQ(e.m_nChannelMode, CHANNEL_MONO);
    EXPECT_EQ(e.m_nSampleRate, 48000u);
    e.Close();
    e.m_WaveReader.m_info.m_fileName = MakeTone(2).c_str();
    ASSERT_EQ(e.Open(), 0);
    // The mode reads CHANNEL_LEFT although the mono file had turned it into CHANNEL_MONO and the
    // test has not set it again: the replacement does not last beyond that file.
    EXPECT_EQ(e.m_nChannelMode, CHANNEL_LEFT);
    EXPECT_EQ(e.m_nChannels, 2);
    e.Close();

    e.m_WaveReader.m_info.m_fileName = Path("missing.wav").c_str();
    // A file that cannot be read leaves the engine fully closed after the message, not half open.
    EXPECT_EQ(e.Open(), -1);
    EXPECT_TRUE(boxes.saw("WaveOpen: Unsupported Filetype"));
    EXPECT_EQ(e.IsOpen(), 0);
    EXPECT_EQ(e.m_nRunState.load(), RUN_CLOSED);
}

TEST_F(FileRunTest, StereoFileGivesItsFrequency) {
    e.m_nCaptureMode = CAPTURE_WAVE_FILE;
    e.m_WaveReader.m_info.m_fileName = MakeTone(2).c_str();
    e.fft_size = 4096;
    e.m_nChannelMode = CHANNEL_MONO;
    ASSERT_EQ(e.Open(), 0);
    e.Start();
    ASSERT_TRUE(WaitForSpectrum());
    // The estimate is finer than the bins: it must be within 5 Hz, while a bin at this size spans
    // 11.72 Hz.
    EXPECT_NEAR(e.m_dEstimatedFrequency, 1000.0, 5.0);
    e.Stop();
    // Taken after Stop. One more block is allowed below, since the thread may already have passed
    // its gate when Stop came.
    const int blocks = e.m_nFileInputBlocks.load();
    Sleep(100);
    EXPECT_LE(e.m_nFileInputBlocks.load(), blocks + 1); // waits at its gate
    e.Close();
    EXPECT_EQ(e.m_hFileInputThread, nullptr);
    EXPECT_FALSE(e.m_WaveReader.isOpen());
}

// The user-interface thread resets the running statistics while the work thread adds blocks to
// them: every reset is followed by holds of the tone's own peak again, never by a torn mix.
TEST_F(FileRunTest, ResetsDuringTheRunAreFollowedByTheTonesOwnHolds) {
    e.m_nCaptureMode = CAPTURE_WAVE_FILE;
    e.m_WaveReader.m_info.m_fileName = MakeTone(1).c_str();
    e.fft_size = 4096;
    ASSERT_EQ(e.Open(), 0);
    e.Start();
    ASSERT_TRUE(WaitForSpectrum(2));
    // Reads both values under one lock, so that they belong to the same state of the statistics
    // and not to two different blocks.
    auto held = [&] {
        std::lock_guard<std::mutex> statistics(e.m_StatisticsLock);
        return std::make_pair(e.m_dMaxHold[0], e.m_dBlockMax[0]);
    };
    // The reference is the block maximum of the running tone; the holds after every reset must
    // come back to it within one percent.
    const double peak = held().second;
    ASSERT_GT(peak, 0.0);
    for (int i = 0; i < 5; ++i) {
        e.ResetRunningStatistics();
        const int seen = e.m_nPublished.load();
        // Waits for two new spectra, not one: the first may come from a block that was already in
        // the works when the reset happened.
        ASSERT_TRUE(WaitForSpectrum(seen + 2)) << i;
        const auto [maxHold, blockMax] = held();
        EXPECT_NEAR(maxHold, peak, 0.01 * peak) << i;
        EXPECT_NEAR(blockMax, peak, 0.01 * peak) << i;
    }
    e.Stop();
    e.Close();
}

TEST_F(FileRunTest, WithPlaybackTheFileInputThreadReturnsAtOnce) {
    e.m_nCaptureMode = CAPTURE_WAVE_FILE;
    e.m_WaveReader.m_info.m_fileName = MakeTone(1).c_str();
    e.m_bWavePlayback = 1;
    e.m_nPlaybackDevice = 999; // the output falls back to device 0 or stays closed
    ASSERT_EQ(e.Open(), 0);
    ASSERT_NE(e.m_hFileInputThread, nullptr);
    // The wait ends because the thread returns by itself, without Stop or Close. The handle stays
    // valid until Close, which is why it can still be waited on.
    EXPECT_EQ(WaitForSingleObject(e.m_hFileInputThread, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(e.m_nFileInputBlocks.load(), 0);
}

TEST(FileInputPause, LeadIsBoundedByTwoBlocks) {
    // The pause is the lead of the samples over the wall clock, in milliseconds, held between 0
    // and two blocks. 48000 samples at 48000 Hz are 1000 ms: against 990 ms the lead is 10;
    // against 1500 ms the input is late and gets 0; against 0 ms the lead of 1000 is cut to 2 x
    // 21.333 = 42.666.
    struct Case {
        long long samples;
        double wall;
        double expected;
    } cases[] = {{48000, 0.99, 10.0}, {48000, 1.5, 0.0}, {48000, 0.0, 2 * 21.333}};
    for (const Case& c : cases) {
        CPerformanceTimer P, W;
        // The timers are filled by hand instead of run, so the result does not depend on the speed
        // of the machine.
        P.m_nTotalSamples = c.samples;
        W.m_dTotalSeconds = c.wall;
        EXPECT_NEAR(CSoundIn::FileInputPause(P, W, 48000.0, 21.333), c.expected, 1e-6);
    }
}

// Stands in for the network side of streaming: it keeps a copy of each message and records that
// Connect was called. It starts open but not connected, so the pass that sends has to connect
// first.
class FakeSender : public CEngineStreamSender {
public:
    int IsOpen() override { return open; }
    int IsConnected() override { return connected; }
    void Connect() override { connected = 1; }
    void Send(const char* bytes, int count) override { messages.emplace_back(bytes, bytes + count); }
    void Close() override { open = 0; }
    int open = 1;
    int connected = 0;
    std::vector<std::vector<char>> messages;
};

// Reads a 32-bit field in the machine's byte order. The copy avoids an unaligned access; the
// caller must make sure that offset + 4 lies within the message.
int32_t Field(const std::vector<char>& m, int offset) {
    int32_t v;
    std::memcpy(&v, m.data() + offset, 4);
    return v;
}

TEST_F(RunTest, StreamThreadSendsWholeMessagesFromFourBlocksOn) {
    FakeSender sender;
    e.m_pStreamSender = &sender;
    e.m_MonoRing.AllocateMono(1000000);
    e.m_nSampleRate = 48000;
    // 4095 samples are one short of four blocks of 1024, so the first pass must send nothing and
    // leave them in the ring.
    std::vector<float> x(4095, 0.25f);
    e.m_MonoRing.Write(x.data(), 4095);
    EXPECT_EQ(e.StreamPass(), 0);
    EXPECT_TRUE(sender.messages.empty());
    e.m_MonoRing.Write(x.data(), 1);
    // StreamPass is called directly, not through the thread, so that its result and the number of
    // messages are exact: with 4096 samples waiting, one pass sends a single block.
    EXPECT_EQ(e.StreamPass(), 1);
    ASSERT_EQ(sender.messages.size(), 1u);
    const std::vector<char>& m = sender.messages[0];
    // 68 header bytes and 1024 samples of 4 bytes: 68 + 4096 = 4164.
    ASSERT_EQ(m.size(), 4164u);
    EXPECT_EQ(Field(m, 0), 2334534);
    EXPECT_EQ(Field(m, 4), 68);
    EXPECT_EQ(Field(m, 16), 48000);
    EXPECT_EQ(Field(m, 24), 1);
    EXPECT_EQ(Field(m, 28), 1024);
    EXPECT_EQ(Field(m, 36), 4096);
    float first;
    std::memcpy(&first, m.data() + 68, 4);
    EXPECT_EQ(first, 0.25f);
    EXPECT_EQ(sender.connected, 1);

    // The thread ends on the closing flag.
    e.m_bClosing = 0;
    HANDLE h = CreateThread(nullptr, 500000, &StreamTX_ThreadProc, &e, 0, nullptr);
    ASSERT_NE(h, nullptr);
    // Gives the thread time to enter its loop before the flag is set.
    Sleep(20);
    e.m_bClosing = 1;
    EXPECT_EQ(WaitForSingleObject(h, 2000), WAIT_OBJECT_0);
    CloseHandle(h);
    // The sender is a local object, while the engine lives on into TearDown; the pointer must not
    // outlast it.
    e.m_pStreamSender = nullptr;
}

TEST(StreamMessage, ReaderChecksEveryBound) {
    // Starts from a valid message and then spoils one field at a time in a fresh copy, so that
    // each refusal has a single cause.
    std::vector<unsigned char> m(stream_message::kMessageBytes);
    WriteStreamHeader(m.data(), 48000, -3.5f, 0.5f);
    StreamMessageView v;
    ASSERT_TRUE(ReadStreamMessage(m.data(), m.size(), &v));
    EXPECT_EQ(v.samples, 1024);
    EXPECT_EQ(v.sampleRate, 48000.0);
    EXPECT_EQ(v.calibration_dB, -3.5f);
    EXPECT_EQ(v.data, m.data() + 68);
    // Values just past a bound: a header length of 67 is one short of 68, and 5000 lies beyond the
    // whole message of 4164 bytes. A count of 1025 samples would need 68 + 4100 = 4168 bytes, four
    // more than there are.
    struct Bad {
        int offset;
        int32_t value;
    } bad[] = {{0, 1}, {4, 67}, {4, 5000}, {24, 2}, {28, 0}, {28, 1025}, {28, 262145}, {16, 0}, {20, 400}};
    for (const Bad& b : bad) {
        std::vector<unsigned char> c = m;
        std::memcpy(c.data() + b.offset, &b.value, 4);
        EXPECT_FALSE(ReadStreamMessage(c.data(), c.size(), &v)) << b.offset << " " << b.value;
    }
    // Short input is refused as well: first one byte less than the header, then a last sample that
    // lacks a byte.
    EXPECT_FALSE(ReadStreamMessage(m.data(), 67, &v));
    EXPECT_FALSE(ReadStreamMessage(m.data(), m.size() - 1, &v));
}

TEST(SecondsToNextInterval, CountsFromMidnight) {
    // Interval in seconds, then hour, minute and second. 10:07:30 is 450 s past a multiple of 600,
    // which leaves 150. Exactly on a multiple the answer is the full 600 and not 0, so a caller
    // does not fire twice at the same moment. An interval of 0 gives 0.
    EXPECT_DOUBLE_EQ(SecondsToNextIntervalAt(600, 10, 7, 30), 150.0);
    EXPECT_DOUBLE_EQ(SecondsToNextIntervalAt(600, 10, 10, 0), 600.0);
    EXPECT_DOUBLE_EQ(SecondsToNextIntervalAt(0, 10, 10, 0), 0.0);
}

// Fixture for OutputFillCallback with a fake matrix and three output channels. The engine is never
// opened; the tests call the callback themselves and compare its output with a separately run
// generator.
class OutputFillTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        e.InstallGeneratorMatrix(&matrix);
        // The matrix and the engine must agree on the number of channels, as the callback takes a
        // row of the matrix for each output channel.
        matrix.channels.resize(3);
        e.m_nOutputChannels = 3;
        for (CSynth* s : e.m_pSynth) {
            s->m_settings.m_samplerate = 48000;
            // Mind the sense of this flag: 0 is the silent state. The test of silence runs with
            // the 0 set here, and tests that want sound set it to 1.
            s->m_settings.m_mute = 0;
            s->ApplySettings();
            s->m_b32bit = 1;
        }
    }
    // Computes what generator g should deliver, using a separate CSynth with the same settings, so
    // the engine's own generator does not move on. The result is interleaved, m_nChannels values
    // per frame.
    std::vector<int32_t> Generator(int g, int frames) {
        CSynth probe;
        probe.Init();
        CSigGen_settings s;
        e.m_pSynth[g]->GetSettings(s);
        probe.SetSettings(s);
        probe.ApplySettings();
        probe.m_b32bit = 1;
        probe.m_nChannels = e.m_pSynth[g]->m_nChannels;
        std::vector<int32_t> x(static_cast<size_t>(frames) * probe.m_nChannels);
        // The length is given in bytes: four for each 32-bit sample.
        probe.FillOutputBlock(x.data(), static_cast<int>(x.size() * 4));
        return x;
    }
    FakeGeneratorMatrix matrix;
};

TEST_F(OutputFillTest, MatrixMixesGeneratorsIntoPlanarChannels) {
    const int F = 256;
    // Generator 10 is the source of the test signal; generator 2 is the one the matrix row below
    // lists.
    e.m_pSynth[10]->m_settings.m_mute = 1;
    e.m_pSynth[2]->m_settings.m_mute = 1;
    const std::vector<int32_t> g10 = Generator(10, F);
    const std::vector<int32_t> g2 = Generator(2, F);
    // Generators write interleaved frames, so the first channel of frame k is at k * C, while the
    // output is planar, with channel c starting at c * F.
    const int C = e.m_pSynth[0]->m_nChannels;
    // 0: test signal whatever its gain; 1: inactive; 2: generator 2 listed twice at half scale.
    matrix.channels[0].active = 1;
    matrix.channels[0].testSignal = 1;
    matrix.channels[0].scale = 0.1;
    matrix.channels[2].active = 1;
    matrix.channels[2].scale = 0.5;
    matrix.channels[2].count1 = 2;
    matrix.channels[2].generators1[0] = 2;
    matrix.channels[2].generators1[1] = 2;
    // Filled with 7 so that an area the callback leaves alone shows up: even the inactive channel
    // must be overwritten with zeros.
    std::vector<int32_t> out(3 * F, 7);
    EXPECT_EQ(OutputFillCallback(out.data(), F, &e), F);
    for (int k = 0; k < F; ++k) {
        EXPECT_EQ(out[k], g10[static_cast<size_t>(k) * C]);
        EXPECT_EQ(out[F + k], 0);
        // The sum is cut to an integer after each generator, not once at the end. For a sample of
        // 5 at scale 0.5 the first pass gives 2, and 2 + 2.5 = 4.5 gives 4, whereas a single sum
        // would give 5.
        const int32_t once = static_cast<int32_t>(0.5 * g2[static_cast<size_t>(k) * C]);
        EXPECT_EQ(out[2 * F + k], static_cast<int32_t>(once + 0.5 * g2[static_cast<size_t>(k) * C]));
    }
    // The matrix is fed the active channels only, in ascending order.
    ASSERT_EQ(matrix.fed.size(), 2u);
    EXPECT_EQ(matrix.fed[0].channel, 0);
    EXPECT_EQ(matrix.fed[1].channel, 2);
}

TEST_F(OutputFillTest, MutedGeneratorsGiveSilenceButStatisticsAndSaturate) {
    const int F = 64;
    matrix.channels[0].active = 1;
    matrix.channels[0].count1 = 1;
    matrix.channels[0].generators1[0] = 3;
    std::vector<int32_t> out(3 * F, 7);
    EXPECT_EQ(OutputFillCallback(out.data(), F, &e), F);
    for (int k = 0; k < 3 * F; ++k)
        EXPECT_EQ(out[k], 0);
    // A silent channel still reaches the statistics, because it is active.
    ASSERT_EQ(matrix.fed.size(), 1u);

    // A sum beyond the 32-bit range stays at its end.
    matrix.fed.clear();
    e.m_pSynth[3]->m_settings.m_mute = 1;
    matrix.channels[0].scale = 1000.0;
    OutputFillCallback(out.data(), F, &e);
    const std::vector<int32_t> g3 = Generator(3, F);
    for (int k = 0; k < F; ++k) {
        // Only samples whose scaled value leaves the 32-bit range are compared. Without the limit,
        // the conversion of such a double to an integer would be undefined.
        const double want = 1000.0 * g3[static_cast<size_t>(k) * e.m_pSynth[0]->m_nChannels];
        if (want > 2147483647.0) {
            EXPECT_EQ(out[k], INT32_MAX);
        } else if (want < -2147483648.0) {
            EXPECT_EQ(out[k], INT32_MIN);
        }
    }

    // Without output channels the callback reports 0 frames and does not touch the buffer.
    e.m_nOutputChannels = 0;
    std::vector<int32_t> untouched(3 * F, 7);
    EXPECT_EQ(OutputFillCallback(untouched.data(), F, &e), 0);
    EXPECT_EQ(untouched[0], 7);
}

TEST_F(OutputFillTest, LongRequestsAreServedInPieces) {
    e.m_pSynth[10]->m_settings.m_mute = 1;
    matrix.channels[0].active = 1;
    matrix.channels[0].testSignal = 1;
    const int F = 200000; // F x C above the scratch area
    const std::vector<int32_t> g10 = Generator(10, F);
    std::vector<int32_t> out(3 * static_cast<size_t>(F));
    EXPECT_EQ(OutputFillCallback(out.data(), F, &e), F);
    const int C = e.m_pSynth[0]->m_nChannels;
    // A step of 997 frames checks 201 positions spread over the whole request, so a restart or gap
    // at a seam between pieces would shift the later ones.
    for (int k = 0; k < F; k += 997)
        ASSERT_EQ(out[k], g10[static_cast<size_t>(k) * C]) << k;
}

// Valid window numbers are 0 to 10; 11 and -1 are ignored without showing anything.
TEST_F(RunTest, ASIOGeneratorWindowsGetTheirTitles) {
    FakeGeneratorWindow windows[11];
    for (int i = 0; i < 11; ++i)
        e.m_pSigGenDlg[i] = &windows[i];
    // In the fake, a resource other than 0 means that the window has been created.
    windows[0].resource = 444;
    e.ShowASIOGeneratorWindow(11);
    e.ShowASIOGeneratorWindow(-1);
    for (const FakeGeneratorWindow& w : windows)
        EXPECT_EQ(w.shown, 0);
    e.ShowASIOGeneratorWindow(0);
    // Titles count from 1, so window 0 is generator #1; number 10 has a title of its own.
    EXPECT_EQ(windows[0].title, "ASIO Generator #1");
    windows[0].resource = 0; // not created yet: Open creates every window
    e.ShowASIOGeneratorWindow(10);
    EXPECT_EQ(windows[10].resource, 444);
    EXPECT_EQ(windows[10].title, "Test signal");
    EXPECT_EQ(windows[10].shown, 1);
    // The windows are local to this test, so the engine's pointers to them are cleared before they
    // go.
    for (auto& p : e.m_pSigGenDlg)
        p = nullptr;
}

TEST_F(RunTest, ASIOWithoutItsDriverDoesNotOpen) {
    e.m_nCaptureMode = CAPTURE_ASIO_DLL;
    // Open fails quietly when no driver is loaded; the messages come from LoadASIOInput, which is
    // called separately below.
    EXPECT_EQ(e.Open(), -1);
    EXPECT_TRUE(boxes.texts.empty());
    e.m_strProgramFolder = Path("").c_str();
    EXPECT_EQ(e.LoadASIOInput(), -1);
    ASSERT_GE(boxes.texts.size(), 2u);
    EXPECT_NE(boxes.texts[0].find("File does not exist."), std::string::npos);
    EXPECT_EQ(boxes.texts[1], "Failed to load driver DLL\n");
}

TEST_F(RunTest, PluginNamesOutsideTheProgramFolderAreRefused) {
    e.m_nCaptureMode = CAPTURE_INPUT_DLL;
    // Two names lead out of the program folder and the third is simply absent from it; all three
    // end in the same message, with the engine closed.
    for (const char* name : {"../evil.so", "/tmp/evil.so", "missing.so"}) {
        // Cleared for each name, so that a message from the round before cannot satisfy the check.
        boxes.texts.clear();
        e.m_InputDLL.m_strDLLname = name;
        EXPECT_EQ(e.Open(), -1);
        EXPECT_TRUE(boxes.saw(std::string("Failed to load driver DLL ") + name + "\n")) << name;
        EXPECT_EQ(e.IsOpen(), 0);
    }
}

// Fixture for recording without an opened input: Prepare sets up the block path alone, and Feed
// pushes samples through it on the calling thread. File properties are read back with sox.
class RecorderTest : public RunTest {
protected:
    std::string Info(const std::string& path) { return RunCommand("sox --i '" + path + "'"); }
    // A frame holds one sample per device channel, so the buffer is frames x m_nDeviceChannels
    // long.
    void Feed(int frames) {
        std::vector<float> x(static_cast<size_t>(frames) * e.m_nDeviceChannels, 0.1f);
        e.ComputeSamplesFloat(x.data(), frames);
    }
    // Channel counts, mode and rate are set before PrepareBlockPath, which does here what Open
    // would otherwise do for the block path.
    void Prepare(int channels) {
        e.m_nChannels = channels;
        e.m_nDeviceChannels = channels;
        e.m_nChannelMode = channels > 1 ? CHANNEL_DUAL : CHANNEL_MONO;
        e.m_nSampleRate = 32000;
        e.PrepareBlockPath();
        e.m_WaveWriter.m_align = 0;
    }
};

TEST_F(RecorderTest, WidthsAndActiveChannels) {
    struct Case {
        int bits;
        int activeMask;
        const char* encoding;
        const char* channels;
    } cases[] = {{32, 3, "Floating Point", "Channels       : 2"},
                 {24, 3, "Signed Integer PCM", "Channels       : 2"},
                 {16, 2, "Signed Integer PCM", "Channels       : 1"}};
    for (const Case& c : cases) {
        Prepare(2);
        e.m_nRecorderBits = c.bits;
        // Bit 0 of the mask is channel 0 and bit 1 is channel 1. Mask 2 leaves only the second
        // channel active, so the file has one channel although two are fed.
        e.m_ChannelSettings.get(0).active = c.activeMask & 1;
        e.m_ChannelSettings.get(1).active = (c.activeMask >> 1) & 1;
        const std::string path = Path("rec" + std::to_string(c.bits) + ".wav");
        ASSERT_EQ(e.StartRecorder(path.c_str()), 0);
        Feed(1000);
        // Stopped before sox looks at the file, so that its header holds the final length.
        e.StopRecorder();
        const std::string info = Info(path);
        EXPECT_NE(info.find("Sample Rate    : 32000"), std::string::npos) << info;
        EXPECT_NE(info.find(c.channels), std::string::npos) << info;
        EXPECT_NE(info.find(c.encoding), std::string::npos) << info;
        EXPECT_NE(info.find("1000 samples"), std::string::npos) << info;
    }
}

TEST_F(RecorderTest, NoActiveChannelIsRefusedAndARunningRecordingIsClosedFirst) {
    Prepare(2);
    e.m_ChannelSettings.get(0).active = 0;
    e.m_ChannelSettings.get(1).active = 0;
    EXPECT_EQ(e.StartRecorder(Path("none.wav").c_str()), -1);
    EXPECT_TRUE(boxes.saw("No channel is active."));
    EXPECT_FALSE(e.m_WaveWriter.isOpen());

    e.m_ChannelSettings.get(0).active = 1;
    e.m_bLevelOffset = 1;
    // The factor is stored in the file as its scale and read back below from m_info.m_scale.
    e.m_fCalibrationFactor = 2.5f;
    ASSERT_EQ(e.StartRecorder(Path("first.wav").c_str()), 0);
    Feed(500);
    // Starts the second recording without a Stop. The first file must already be complete at this
    // point, with all 500 frames, because it is read right after.
    ASSERT_EQ(e.StartRecorder(Path("second.wav").c_str()), 0);
    EXPECT_NE(Info(Path("first.wav")).find("500 samples"), std::string::npos);
    Cwavread first;
    first.open(Path("first.wav").c_str());
    EXPECT_DOUBLE_EQ(first.m_info.m_scale, 2.5);
    e.StopRecorder();
}

// The user starts and stops recordings while the capture thread writes blocks: every file holds
// whole blocks of the fed samples, nothing torn by an open or close in the middle of a write.
TEST_F(RecorderTest, StartAndStopAgainstTheCaptureThreadKeepWholeBlocks) {
    Prepare(1);
    // 32 bits store the floats unchanged, which allows the exact comparison with 0.1f at the end.
    e.m_nRecorderBits = 32;
    e.m_ChannelSettings.get(0).active = 1;
    constexpr int kBlock = 256;
    std::atomic<bool> on{true};
    std::atomic<int> fed{0};
    std::thread capture([&] {
        // Feeds without a pause, whether or not a recording is on, so that starts and stops fall
        // at arbitrary points of a block.
        while (on) {
            Feed(kBlock);
            ++fed;
        }
    });
    std::vector<std::string> paths;
    for (int i = 0; i < 20; ++i) {
        paths.push_back(Path("cut" + std::to_string(i) + ".wav"));
        ASSERT_EQ(e.StartRecorder(paths.back().c_str()), 0);
        // Until one or two whole blocks went in: the stop then comes at any point of a later one.
        const int from = fed.load();
        // The first block counted may have begun before the recorder was started, so at least two
        // are awaited to get one whole block into the file. The term i % 2 alternates between two
        // and three.
        while (fed.load() < from + 2 + i % 2)
            std::this_thread::yield();
        e.StopRecorder();
    }
    on = false;
    capture.join();
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const int64_t frames = GetAudioFileFrames(path.c_str());
        EXPECT_EQ(frames % kBlock, 0);
        EXPECT_GT(frames, 0);
        Cwavread r;
        r.open(path.c_str());
        ASSERT_TRUE(r.isOpen()) << frames << " frames: " << r.getError().GetString();
        // One frame more than the file should hold, so that a reader which delivers too much is
        // noticed by its count.
        std::vector<float> x(static_cast<size_t>(frames) + 1);
        EXPECT_EQ(r.readAll(x.data(), static_cast<int>(frames) + 1), frames);
        EXPECT_EQ(std::count(x.begin(), x.begin() + frames, 0.1f), frames);
    }
}

} // namespace

namespace {

// Runs the engine on the test plug-in library. Two environment variables change what the plug-in
// reports, so a test sets them before Open.
class PluginTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        e.m_nCaptureMode = CAPTURE_INPUT_DLL;
        e.m_strProgramFolder = kTestInputPluginFolder;
        e.m_InputDLL.m_strDLLname = kTestInputPluginName;
        e.fft_size = 4096;
    }
    void TearDown() override {
        // The environment belongs to the whole process; left in place, the values would reach the
        // tests that follow.
        unsetenv("QVX_TEST_PLUGIN_BLOCK");
        unsetenv("QVX_TEST_PLUGIN_CONTINUOUS");
        RunTest::TearDown();
    }
};

TEST_F(PluginTest, DeliversASpectrum) {
    ASSERT_EQ(e.Open(), 0) << (boxes.texts.empty() ? "" : boxes.texts[0]);
    // Rate and channel count are what the plug-in has to offer; the test sets neither.
    EXPECT_EQ(e.m_nSampleRate, 48000u);
    EXPECT_EQ(e.m_nChannels, 1);
    // Every generator, the auxiliary one included, serves the plug-in's output for this engine.
    for (CSynth* synth : e.m_pSynth) {
        ASSERT_NE(synth, nullptr);
        EXPECT_EQ(synth->m_settings.m_samplerate, 48000);
        EXPECT_EQ(synth->m_b32bit, 1);
        EXPECT_EQ(synth->m_bExtraOutput, 1);
        EXPECT_EQ(synth->m_pOwner, &e);
    }
    e.Start();
    ASSERT_TRUE(WaitForSpectrum());
    EXPECT_NEAR(PeakBin(), 1000.0 / (48000.0 / 4096), 1.0);
    e.Stop();
    e.Close();
}

TEST_F(PluginTest, ShortBlocksWithoutContinuousSamplingAreRefused) {
    // The plug-in offers 1024 samples at a time without continuous sampling, while the transform
    // needs 4096 in one piece, so Open must refuse.
    setenv("QVX_TEST_PLUGIN_BLOCK", "1024", 1);
    setenv("QVX_TEST_PLUGIN_CONTINUOUS", "0", 1);
    EXPECT_EQ(e.Open(), -1);
    EXPECT_TRUE(
        boxes.saw("Your configuration requires a input buffer size of 4096.\nYour device supports only "
                  "1024 samples"));
    EXPECT_EQ(e.IsOpen(), 0);
    // 300000 samples would satisfy the need for 4096, yet Open refuses them too: the block size
    // also has an upper bound.
    setenv("QVX_TEST_PLUGIN_BLOCK", "300000", 1);
    EXPECT_EQ(e.Open(), -1);
}

} // namespace

namespace {

// The debug switches: Open empties the dump files, injected samples replace the block and the block
// path appends what it got to "samplein"; Close lets the injection file go.
TEST_F(RunTest, DebugDumpsAndInjectedSamples) {
    // The dump files have plain relative names, so they go to the working folder; a folder of its
    // own keeps them apart from other tests.
    ScopedWorkingFolder folder;
    {
        FILE* f = std::fopen("samplein", "wb");
        // Old content that must be gone after Open, or it would count among the dumped samples.
        std::fputs("old", f);
        std::fclose(f);
        // 512 samples fill exactly two blocks of 256. As sample i has the value 0.001 x i, its
        // place in the dump can be told from its value.
        std::vector<float> injected(512);
        for (size_t i = 0; i < injected.size(); ++i)
            injected[i] = 0.001f * static_cast<float>(i);
        f = std::fopen("datain", "wb");
        std::fwrite(injected.data(), sizeof(float), injected.size(), f);
        std::fclose(f);
    }
    e.m_bDumpIO = 1;
    e.m_bDataInject = 1;
    ASSERT_EQ(e.Open(), 0);
    for (const char* name : {"samplein", "SRCout", "in", "mlsout", "fftin", "fftout", "DisplayOut"})
        EXPECT_TRUE(ReadRawFloats(folder.file(name)).empty()) << name;
    ASSERT_NE(e.m_pDataIn, nullptr);
    e.Start();
    std::vector<float> block(256, 0.5f);
    e.ComputeSamplesFloat(block.data(), 256);
    e.ComputeSamplesFloat(block.data(), 256);
    e.ComputeSamplesFloat(block.data(), 256); // past the end of the injection file: the input stays
    const std::vector<float> dumped = ReadRawFloats(folder.file("samplein"));
    // Three blocks of 256. Index 300 falls into the second block and shows the injected 0.3; index
    // 600 falls into the third, where the fed 0.5 remains.
    ASSERT_EQ(dumped.size(), 768u);
    EXPECT_FLOAT_EQ(dumped[0], 0.0f);
    EXPECT_FLOAT_EQ(dumped[300], 0.3f);
    EXPECT_FLOAT_EQ(dumped[600], 0.5f);
    e.Close();
    EXPECT_EQ(e.m_pDataIn, nullptr);
}

} // namespace

namespace {

TEST_F(RunTest, StreamMessagesFeedOnlyTheStreamInputMode) {
    std::vector<unsigned char> m(stream_message::kMessageBytes);
    WriteStreamHeader(m.data(), 48000, -6.0f, 0.25f);
    std::vector<float> samples(stream_message::kSamples, 0.125f);
    std::memcpy(m.data() + stream_message::kHeaderBytes, samples.data(), samples.size() * 4);
    EXPECT_EQ(e.PassStreamMessage(m.data(), m.size()), -1); // not open
    ASSERT_EQ(e.Open(), 0);
    e.Start();
    // A message short of one byte is refused as a whole: the line below shows that not even its
    // calibration has been taken over.
    EXPECT_EQ(e.PassStreamMessage(m.data(), m.size() - 1), -1);
    EXPECT_EQ(e.m_bLevelOffset, 0);
    EXPECT_EQ(e.PassStreamMessage(m.data(), m.size()), 0);
    // Level offset and fill come from the header, and taking the offset also switches
    // m_bLevelOffset on.
    EXPECT_EQ(e.m_fLevelOffset_dB, -6.0f);
    EXPECT_EQ(e.m_bLevelOffset, 1);
    EXPECT_EQ(e.m_fStreamFill, 0.25f);
    EXPECT_EQ(e.m_NbMaxSamples, 1024);
    e.Close();
    // In another capture mode the message is refused even with the input open, so that two sources
    // do not feed the same block path.
    e.m_nCaptureMode = CAPTURE_TEST_TONE;
    ASSERT_EQ(e.Open(), 0);
    EXPECT_EQ(e.PassStreamMessage(m.data(), m.size()), -1);
}

} // namespace

namespace {

// The inverse sweep spectrum Open leaves in the sweep generator, applied to the sweep itself: an
// impulse at 0 (bins without energy excepted, which a band-limited sweep does not have).
void ExpectInverseOfSweep(const CSoundIn& e, int length, double f1, double f2) {
    ASSERT_NE(e.m_pSweepGenerator, nullptr);
    ASSERT_EQ(e.m_pSweepGenerator->m_nLength, length);
    // A sweep made afresh, because the engine's generator now holds the inverse spectrum in place
    // of its samples. The frequencies are fractions of the sample rate: 12000 / 48000 = 0.25.
    CSweepGenerator reference(length, f1, f2);
    std::vector<float> x(reference.samples(), reference.samples() + length);
    FFTRealForward(x.data(), length);
    // The order of the imaginary half has to be changed between the forward transform and the
    // product, or bins that do not belong together would be multiplied.
    ReverseImaginaryHalf(x.data(), length);
    SpectrumMultiply(x.data(), e.m_pSweepGenerator->samples(), length);
    FFTHalfComplexToReal(x.data(), length);
    // Spectrum times inverse is 1 in every bin, and that transforms back to 1 at index 0 and 0
    // elsewhere. The largest of the other samples therefore measures the error.
    EXPECT_NEAR(x[0], 1.0f, 1e-3);
    float rest = 0.0f;
    for (int i = 1; i < length; ++i)
        rest = std::max(rest, std::fabs(x[size_t(i)]));
    EXPECT_LT(rest, 1e-3f);
}

TEST_F(RunTest, ChirpOpenPreparesTheInverseSweepAndItsFilters) {
    ScopedWorkingFolder folder;
    e.m_nSampleRate = 48000;
    e.m_bSweep = 1;
    e.m_bChirp = 1;
    e.mls_size = 1023;
    e.m_dChirpStart = 100.0;
    e.m_dChirpStop = 12000.0;
    e.m_nChannelMode = CHANNEL_DUAL;
    e.m_bDumpIO = 1;
    ASSERT_EQ(e.Open(), 0);
    // One more than the sequence length: 1023 + 1 = 1024, which is also the length of the sweep.
    EXPECT_EQ(e.input_buf_size, 1024);
    EXPECT_EQ(e.m_pSweepGenerator->m_nPosition, 0);
    ExpectInverseOfSweep(e, 1024, 100.0 / 48000, 12000.0 / 48000);
    // The sequence before its inversion, one value per line.
    CSweepGenerator sweep(1024, 100.0 / 48000, 12000.0 / 48000);
    std::vector<float> dumped;
    if (FILE* f = std::fopen(folder.file("ChirpSeq").c_str(), "r")) {
        float v;
        // Reads until the first failure, so the size check below also catches a value that cannot
        // be parsed.
        while (std::fscanf(f, "%f", &v) == 1)
            dumped.push_back(v);
        std::fclose(f);
    }
    ASSERT_EQ(dumped.size(), 1024u);
    EXPECT_NEAR(dumped[300], sweep.samples()[300], 1e-5);
    // The filters of the two input channels and of the path all take their band from the chirp's
    // start and stop frequencies.
    for (const CIIRfilter* filter : {&e.m_IRFilter[0], &e.m_IRFilter[1], &e.m_IRPathFilter}) {
        EXPECT_EQ(filter->enable(), 1);
        EXPECT_EQ(filter->m_frequencyHigh, 12000.0);
        EXPECT_EQ(filter->m_frequencyLow, 100.0);
        EXPECT_EQ(filter->m_order, 4);
        EXPECT_EQ(filter->m_bandStop, 0);
        EXPECT_EQ(filter->m_prototype, 1);
        EXPECT_EQ(filter->m_sampleRate, 48000.0);
    }
    EXPECT_EQ(e.m_IRFilter[2].enable(), 0); // not an input channel
    // A second Open with the same settings inverts the sweep again, not the inverse of last time.
    e.Close();
    ASSERT_EQ(e.Open(), 0);
    ExpectInverseOfSweep(e, 1024, 100.0 / 48000, 12000.0 / 48000);
}

// The block counter limit of the synchronous average and the demodulators' set-up at Open.
TEST_F(RunTest, OpenSetsTheBlockLimitAndTheDemodulators) {
    e.m_nSampleRate = 48000;
    // The countdown starts at one less than the number of averages: 4 gives 3, and 0 gives -1.
    e.m_nSyncAverage = 4;
    e.m_nSyncCountdown = 0;
    e.m_FMDemodulator[0].m_enable = 1;
    e.m_FMDemodulator[1].m_enable = 1;
    // The second demodulator differs from the first only in this value, and Open switches it off
    // and gives it f0 1000 and low-pass index 22. The first stays enabled.
    e.m_FMDemodulator[1].m_f0 = 5000.0;
    e.m_Reverb[1].m_nKind = 1;
    e.m_Reverb[1].m_bOn = 1;
    ASSERT_EQ(e.Open(), 0);
    // A reverberation that is on is built for the rate at Open; the others stay unbuilt.
    EXPECT_NE(e.m_Reverb[1].m_pReverb, nullptr);
    EXPECT_EQ(e.m_Reverb[1].m_dSampleRate, 48000.0);
    EXPECT_EQ(e.m_Reverb[0].m_pReverb, nullptr);
    EXPECT_EQ(e.m_nSyncCountdown, 3);
    EXPECT_EQ(e.m_pSweepGenerator, nullptr); // no chirp, no sweep set-up
    EXPECT_EQ(e.m_FMDemodulator[0].m_enable, 1);
    EXPECT_EQ(e.m_FMDemodulator[0].m_sampleRate, 48000.0);
    EXPECT_EQ(e.m_FMDemodulator[1].m_enable, 0);
    EXPECT_EQ(e.m_FMDemodulator[1].m_f0, 1000.0);
    EXPECT_EQ(e.m_FMDemodulator[1].m_lowpassIndex, 22);
    EXPECT_EQ(e.m_FMDemodulator[1].m_sampleRate, 48000.0);
    e.Close();
    e.m_nSyncAverage = 0;
    ASSERT_EQ(e.Open(), 0);
    EXPECT_EQ(e.m_nSyncCountdown, -1);
}

// The work side's dumps: the analysis block (channel 0) to "in", each published display block to
// "DisplayOut".
TEST_F(RunTest, DebugDumpsOfTheAnalysisAndDisplayBlocks) {
    ScopedWorkingFolder folder;
    e.m_nSampleRate = 48000;
    // Transform and block have the same length, so a single block yields one spectrum and the dump
    // can be compared with the block sample by sample.
    e.fft_size = 1024;
    e.m_nAverage = 1;
    e.m_bDCBlock = 0; // the DC filter delays by one sample
    e.m_bDumpIO = 1;
    ASSERT_EQ(e.Open(), 0);
    e.Start();
    std::vector<float> block(1024);
    for (int j = 0; j < 1024; ++j)
        block[size_t(j)] = static_cast<float>(0.5 * std::sin(2 * M_PI * 3000.0 * j / 48000.0));
    e.ComputeSamplesFloat(block.data(), 1024);
    ASSERT_TRUE(WaitForSpectrum());
    // Stopped before the dumps are read, so that no further block changes the files or the display
    // buffer.
    e.Stop();
    const std::vector<float> in = ReadRawFloats(folder.file("in"));
    ASSERT_EQ(in.size(), 1024u);
    for (int j = 0; j < 1024; j += 97)
        EXPECT_NEAR(in[size_t(j)], block[size_t(j)], 1e-6) << j;
    const std::vector<float> display = ReadRawFloats(folder.file("DisplayOut"));
    // Exactly one display block of m_nHalfFFT values: more would mean that a second spectrum had
    // been published.
    ASSERT_EQ(display.size(), static_cast<size_t>(e.m_nHalfFFT));
    EnterCriticalSection(&e.m_csDisplay);
    for (int k = 0; k < e.m_nHalfFFT; ++k)
        ASSERT_EQ(display[size_t(k)], e.m_pDisplayBuffer[0][k]) << k;
    LeaveCriticalSection(&e.m_csDisplay);
    // A bin is 48000 / 1024 = 46.875 Hz wide, so 3000 Hz falls exactly on bin 64.
    EXPECT_NEAR(std::max_element(display.begin(), display.end()) - display.begin(), 3000.0 / (48000.0 / 1024),
                1.0);
}

} // namespace

namespace {

// One row of range settings and the channel count and rate the engine should end with. With
// installed false the engine gets no settings at all, and the row's other values must have no
// effect.
struct RangeLimitCase {
    const char* name;
    bool installed;
    int channels;
    std::vector<double> rates;
    double maxRate;
    int expectedChannels;
    unsigned expectedRate;
    int mode = CAPTURE_SERVER_FIRST; // no link installed: Open goes on without it
};

} // namespace

TEST_F(RunTest, CaptureServerInputTakesTheLimitsOfTheRangeSettings) {
    const double nan = std::nan("");
    // The engine asks for 2 channels at 48000 Hz. The settings can lower the channel count but not
    // raise it. A single listed rate replaces the engine's own, while two leave it alone. The
    // maximum is applied last and only lowers: a listed 96000 with a maximum of 44100 ends at
    // 44100. Values that are zero, not a number or out of range count as not given.
    const RangeLimitCase cases[] = {
        {"no settings", false, 1, {44100.0}, 32000.0, 2, 48000},
        {"empty profile", true, 0, {}, 0.0, 2, 48000},
        {"one channel", true, 1, {}, 0.0, 1, 48000},
        {"more channels than used", true, 4, {}, 0.0, 2, 48000},
        {"one listed rate", true, 0, {44100.0}, 0.0, 2, 44100},
        {"two listed rates", true, 0, {44100.0, 96000.0}, 0.0, 2, 48000},
        {"lower maximum", true, 0, {}, 32000.0, 2, 32000},
        {"higher maximum", true, 0, {}, 96000.0, 2, 48000},
        {"listed rate above the maximum", true, 2, {96000.0}, 44100.0, 2, 44100},
        {"listed rate 0", true, 0, {0.0}, 0.0, 2, 48000},
        {"listed rate beyond the reader's limit", true, 0, {2.0e7}, 0.0, 2, 48000},
        {"maximum below one hertz", true, 0, {}, 0.5, 2, 48000},
        {"maximum not a number", true, 0, {nan}, nan, 2, 48000},
        // Only the capture-server input follows them.
        {"test tone", true, 1, {44100.0}, 32000.0, 2, 48000, CAPTURE_TEST_TONE},
        {"loopback device", true, 1, {44100.0}, 32000.0, 2, 48000, CAPTURE_WAVE_IN},
    };
    for (const RangeLimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSPL_Range_settings ranges;
        ranges.m_deviceInfo.m_nChannels = c.channels;
        for (double r : c.rates)
            ranges.m_deviceInfo.m_supportedSampleRates.Add(r);
        ranges.m_deviceInfo.m_dMaxSampleRate = c.maxRate;
        e.m_App.m_pRangeSettings = c.installed ? &ranges : nullptr;
        e.m_nCaptureMode = c.mode;
        // This mode needs a real input, so the machine must have a device that is found under the
        // name Loopback.
        if (c.mode == CAPTURE_WAVE_IN) {
            e.m_nCaptureDevice = WaveDeviceIndex("Loopback", true);
            ASSERT_GE(e.m_nCaptureDevice, 0);
        }
        e.m_nChannelMode = CHANNEL_LEFT;
        // Open writes the limited rate back into this field, so it is restored for each row;
        // otherwise 44100 would carry over.
        e.m_nSampleRate = 48000;
        ASSERT_EQ(e.Open(), 0);
        EXPECT_EQ(e.m_nDeviceChannels, c.expectedChannels);
        EXPECT_EQ(e.m_nSampleRate, c.expectedRate);
        e.Close();
    }
    // The settings are local objects, and the engine outlives them until TearDown.
    e.m_App.m_pRangeSettings = nullptr;
}

TEST_F(RunTest, LocalCaptureServerKeepsTheApplicationsRange) {
    CSPL_Range_settings ranges;
    ranges.setPresetUsbMic();
    ranges.m_deviceInfo.m_nChannels = 1;
    ranges.m_deviceInfo.m_dMaxSampleRate = 44100.0;
    e.m_App.m_pRangeSettings = &ranges;
    // The application's selected range. It is taken over into the settings only when the capture
    // server runs on this machine; with a remote host the current range stays.
    e.m_App.m_nSPLRange = 2;
    e.m_nCaptureMode = CAPTURE_SERVER_LAST;
    e.m_nChannelMode = CHANNEL_LEFT;

    struct Case {
        const char* host;
        int openResult;
        int expectedRange;
    };
    // One remote host, then the local one with a link that opens and with one that does not: the
    // range follows the host and not the result of opening the link.
    for (const Case& c : {Case{"10.0.0.5", 0, 0}, Case{"127.0.0.1", 0, 2}, Case{"127.0.0.1", -1, 2}}) {
        SCOPED_TRACE(std::string(c.host) + " " + std::to_string(c.openResult));
        FakeCaptureClient client;
        client.host = c.host;
        client.openResult = c.openResult;
        e.m_pCaptureClient = &client;
        // Set back to 0 for every case, so that a 2 afterwards can only come from this Open.
        ranges.m_nCurrentRange = 0;
        e.m_nSampleRate = 48000;
        ASSERT_EQ(e.Open(), 0); // a link that does not open leaves the input open
        // ... and the link status says so, for the view's message at Start.
        EXPECT_EQ(e.m_nCaptureLinkStatus, c.openResult == 0 ? 1 : 0);
        // The link is configured before the server's settings are known; the engine then follows them.
        EXPECT_EQ(client.configuredRate, 48000);
        EXPECT_EQ(client.configuredChannels, 2);
        EXPECT_EQ(e.m_nDeviceChannels, 1);
        EXPECT_EQ(e.m_nSampleRate, 44100u);
        EXPECT_EQ(ranges.m_nCurrentRange, c.expectedRange);
        // A search backwards from position 0 can match only at the start, so this checks that the
        // calls begin with open and then start.
        EXPECT_EQ(client.calls.rfind("open start ", 0), 0u) << client.calls;
        // Closed while the client still exists, as it is local to this round; only then is the
        // pointer cleared.
        e.Close();
        e.m_pCaptureClient = nullptr;
    }
    // A selected range the table does not hold leaves the current one.
    FakeCaptureClient client;
    e.m_pCaptureClient = &client;
    e.m_App.m_nSPLRange = 7;
    ranges.m_nCurrentRange = 1;
    ASSERT_EQ(e.Open(), 0);
    EXPECT_EQ(ranges.m_nCurrentRange, 1);
    e.Close();
    e.m_pCaptureClient = nullptr;
    e.m_App.m_pRangeSettings = nullptr;
}
