/*
 * Feeds the engine's MLS and chirp path one synthetic period at a time and compares the result
 * with values known in advance. Prepare configures the engine and builds the excitation, Feed
 * delays it in a circle, and FeedRaw pushes the samples in and runs ComputeMLS on the calling
 * thread. Results come from the detected peak index, the display buffer or the raw files the
 * engine dumps. Prepare has to run first because the excitation is built there, and a test changes
 * further settings between it and the feed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "dsp/mls_sequence.h"
#include "dsp/mls_transform.h"
#include "dsp/sweep_generator.h"
#include "engine/sound_in.h"
#include "tests/support/config_home_test.h"
#include "tests/support/file_contents.h"
#include "tests/support/working_folder.h"

namespace {

// The work thread's impulse-response side without a thread: one period goes in through the float
// entry, ComputeMLS takes it.
class MLSTest : public ConfigHomeTest {
protected:
    // The sequence has 2^order - 1 points, so order 10 gives 1023. The tests use subMode 2 for the
    // impulse, 1 for the phase input and 0 for the power response.
    void Prepare(int order, int fft, int subMode, bool chirp = false, int channels = 1) {
        e.m_nSampleRate = 8000;
        e.fft_size = fft;
        e.mls_size = (1 << order) - 1;
        e.m_nChannels = channels;
        e.m_nDeviceChannels = channels;
        e.m_nChannelMode = channels > 1 ? CHANNEL_DUAL : CHANNEL_MONO;
        e.m_bDCBlock = 0;
        e.m_nTriggerMode = 0;
        e.m_bSweep = 1;
        e.m_bChirp = chirp ? 1 : 0;
        e.m_nSweepSubMode = subMode;
        e.m_dChirpStart = 100.0;
        e.m_dChirpStop = 3500.0;
        e.PrepareBlockPath();
        // Some tests call Prepare repeatedly in a loop, so the previous transform is released
        // before a new one is set up for this order.
        delete e.m_pMLSTransform;
        e.m_pMLSTransform = new CMLSTransform;
        e.m_pMLSTransform->setup(order);
        e.m_bWorkIdle = 1;
        e.m_nRunState = RUN_RUNNING;
        // Sized only after PrepareBlockPath, since the period length is taken from the engine's
        // input_buf_size.
        m_excitation.assign(static_cast<size_t>(e.input_buf_size), 0.0f);
        if (chirp) {
            CSweepGenerator sweep(8, 0.0, 0.5);
            // The sweep takes its limits as fractions of the sample rate: 100 / 8000 = 0.0125 up
            // to 3500 / 8000 = 0.4375. The 8000.0 must stay equal to m_nSampleRate.
            sweep.setup(e.input_buf_size, e.m_dChirpStart / 8000.0, e.m_dChirpStop / 8000.0);
            m_excitation.assign(sweep.samples(), sweep.samples() + e.input_buf_size);
        } else {
            CMLSSequence seq;
            // The factor 0.5 below is also the height of the impulse peak that the display tests
            // expect.
            seq.GenerateSequence(e.mls_size, 1, 0);
            for (int i = 0; i < e.mls_size; ++i)
                m_excitation[static_cast<size_t>(i)] = 0.5f * seq.m_pSamples[i];
        }
    }
    // One period of the excitation through a system that delays it circularly by k samples.
    void Feed(int k) {
        const int L = e.input_buf_size;
        std::vector<float> x(static_cast<size_t>(L) * e.m_nChannels);
        // The samples are interleaved by channel, with the same signal in each. The remainder of a
        // negative j - k is negative in C++, hence the added L: j = 0, k = 7, L = 1023 gives -7
        // and then 1016.
        for (int j = 0; j < L; ++j)
            for (int c = 0; c < e.m_nChannels; ++c)
                x[static_cast<size_t>(j) * e.m_nChannels + c] = m_excitation[static_cast<size_t>(((j - k) % L + L) % L)];
        FeedRaw(x);
    }
    void FeedRaw(std::vector<float> x) {
        e.ComputeSamplesFloat(x.data(), static_cast<int>(x.size()) / e.m_nChannels);
        e.ComputeMLS();
    }
    // Returns a copy of one channel's m_nHalfFFT points, made while the display lock is held, so
    // the caller can use it after the lock is released.
    std::vector<float> Display(int c) {
        EnterCriticalSection(&e.m_csDisplay);
        const float* d = e.m_pDisplayBuffer[0] + static_cast<size_t>(c) * e.m_nHalfFFT;
        std::vector<float> v(d, d + e.m_nHalfFFT);
        LeaveCriticalSection(&e.m_csDisplay);
        return v;
    }
    // Uniform noise of +-0.5, one period long.
    std::vector<float> Noise(unsigned seed) const {
        std::vector<float> x(static_cast<size_t>(e.input_buf_size));
        for (float& v : x) {
            // Unsigned arithmetic wraps without undefined behaviour, so a given seed repeats the
            // same noise. The 15 bits taken lie in 0 to 32767, which maps to -0.5 up to just below
            // 0.5.
            seed = seed * 1103515245u + 12345u;
            v = static_cast<float>((seed >> 16) & 0x7fff) / 32768.0f - 0.5f;
        }
        return x;
    }

    // Must be declared before e, which binds to the object it owns when the members are
    // initialised in order.
    std::unique_ptr<CSoundIn> m_engine = std::make_unique<CSoundIn>();
    CSoundIn& e = *m_engine;
    std::vector<float> m_excitation;
};

} // namespace

// The first feed after Prepare finds the peak even with redetection off, and later feeds move it
// only when the flag is set.
TEST_F(MLSTest, PeakFollowsTheDelayOnlyWithReDetection) {
    for (int k : {0, 7, 300}) {
        Prepare(10, 1024, 2);
        e.m_bMLSPeakRedetect = 0;
        Feed(k);
        EXPECT_EQ(e.m_nMLSPeakIndex, k);
        // The alignment is kept: a later change of the delay is not followed.
        Feed(k + 20);
        EXPECT_EQ(e.m_nMLSPeakIndex, k);
        e.m_bMLSPeakRedetect = 1;
        Feed(k + 20);
        EXPECT_EQ(e.m_nMLSPeakIndex, k + 20);
    }
}

TEST_F(MLSTest, AlignedImpulseStartsAtThePreGapBeforeThePeak) {
    Prepare(10, 1024, 2);
    e.m_dMLSPreGap = -0.005; // 40 samples at 8 kHz
    Feed(5);                 // the peak at 5: the window starts 35 samples before the period's end
    const std::vector<float> d = Display(0);
    ASSERT_EQ(d.size(), 1024u);
    EXPECT_NEAR(d[40], 0.5f, 0.01);
    // Ends at 1022 because the sequence has 1023 points while the display has 1024; the last
    // display point is not checked.
    for (int j = 0; j < 1023; ++j) {
        if (j != 40) {
            EXPECT_NEAR(d[static_cast<size_t>(j)], 0.0f, 1e-3) << j;
        }
    }
}

TEST_F(MLSTest, ChirpImpulsePeaksAtTheDelay) {
    for (int k : {0, 3, 250}) {
        Prepare(12, 4096, 2, true);
        e.m_dMLSPreGap = 0.0;
        Feed(k);
        EXPECT_EQ(e.m_nMLSPeakIndex, k);
    }
}

// The display holds power, hence 10 * log10. Bins are 8000 / 4096 = 1.953 Hz wide, so the loop
// covers bins 103 to 896, about 201 to 1750 Hz, well inside the sweep from 100 to 3500 Hz.
TEST_F(MLSTest, ChirpPowerResponseOfAnIdealSystemIsOne) {
    Prepare(12, 4096, 0, true);
    Feed(10);
    const std::vector<float> d = Display(0);
    ASSERT_EQ(d.size(), 2048u);
    const double df = 8000.0 / 4096;
    for (int k = static_cast<int>(std::ceil(200.0 / df)); k <= static_cast<int>(1750.0 / df); ++k)
        EXPECT_NEAR(10 * std::log10(d[static_cast<size_t>(k)]), 0.0, 0.1) << k * df << " Hz";
}

TEST_F(MLSTest, EvaluationLengthIsTheShorterOfSequenceAndFFT) {
    struct Case {
        int order, fft;
        double length; // s; 0: no limit
        int expected;
    };
    // In turn the limit is the FFT (512 below 1023), the sequence (511 below 1024) and the set
    // length (0.01 s * 8000 = 80 samples).
    for (const Case& c : {Case{10, 512, 0.0, 512}, Case{9, 1024, 0.0, 511}, Case{10, 1024, 0.01, 80}}) {
        ScopedWorkingFolder folder;
        Prepare(c.order, c.fft, 2);
        e.m_dMLSLength = c.length;
        e.m_bDumpIO = 1;
        FeedRaw(Noise(12345)); // every point of the impulse differs from zero
        const std::vector<float> in = ReadRawFloats(folder.file("fftin"));
        ASSERT_EQ(in.size(), static_cast<size_t>(c.fft)) << c.fft;
        // Finds the last nonzero point of the dumped FFT input; what follows is padding of exact
        // zeros. With no nonzero point, -1 yields a length of 0.
        int last = -1;
        for (int j = 0; j < c.fft; ++j)
            if (in[static_cast<size_t>(j)] != 0.0f)
                last = j;
        EXPECT_EQ(last + 1, c.expected) << c.order << " " << c.fft;
    }
}

// The peak becomes time zero at index 0, and what precedes it wraps to the end: index 1023 holds
// impulse[p - 1], index 1022 holds impulse[p - 2]. For p = 0 the sample before the peak is
// impulse[1022].
TEST_F(MLSTest, PhaseModePutsTheSamplesBeforeThePeakAtTheEnd) {
    ScopedWorkingFolder folder;
    Prepare(10, 1024, 1);
    e.m_bDumpIO = 1;
    FeedRaw(Noise(99));
    const std::vector<float> impulse = ReadRawFloats(folder.file("mlsout"));
    const std::vector<float> in = ReadRawFloats(folder.file("fftin"));
    ASSERT_EQ(impulse.size(), 1023u);
    ASSERT_EQ(in.size(), 1024u);
    const int p = e.m_nMLSPeakIndex;
    for (int t = 0; t < 100; ++t)
        EXPECT_EQ(in[static_cast<size_t>(1023 - t)], impulse[static_cast<size_t>(((p - 1 - t) % 1023 + 1023) % 1023)]) << t;
    EXPECT_EQ(in[0], impulse[static_cast<size_t>(p)]);
}

TEST_F(MLSTest, NegativeAlignmentIndicesWrapIntoTheSequence) {
    Prepare(10, 1024, 2);
    e.m_dMLSPreGap = -0.1; // 800 samples before a peak at 3
    e.m_mls_peak_time_offset = 2000;
    Feed(3);
    const std::vector<float> d = Display(0);
    // Start index 3 - 2000 - 800 taken modulo 1023: the peak lands at (2800 - 3 ... ) mod 1023.
    const int start = ((3 - 2000 - 800) % 1023 + 1023) % 1023;
    // Here start is -2797 brought into range as 272, and 3 - 272 = -269 becomes 754. Adding 1023
    // once to -2797 would still leave a negative index, so the remainder has to be taken first.
    const int at = ((3 - start) % 1023 + 1023) % 1023;
    EXPECT_NEAR(d[static_cast<size_t>(at)], 0.5f, 0.01);
}

TEST_F(MLSTest, NothingIsComputedWithoutBuffers) {
    Prepare(10, 1024, 2);
    // Raised after Prepare, so the buffers no longer cover the FFT size. The feed must then
    // publish nothing and leave the peak index at -1, its value for no peak found yet.
    e.fft_size = 4096; // larger than prepared
    Feed(5);
    EXPECT_EQ(e.m_nPublished.load(), 0);
    EXPECT_EQ(e.m_nMLSPeakIndex, -1);
}
