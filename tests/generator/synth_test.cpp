// The synthesizer's waveforms, level stages and output distribution.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include "common/byte_order.h"
#include "generator/sig_gen_commands.h"
#include "tests/generator/synth_test_support.h"
#include "tests/support/debug_lines.h"
#include "tests/support/two_tone_mp3.h"

namespace {

constexpr double kFS = CSynth::kFullScale32;
constexpr double kMinus3dB = 0.70794578438414;

} // namespace

TEST_F(SynthTest, SilentAfterInitAndA1kHzSineWhenSounding) {
    synth->ApplySettings();
    std::vector<int16_t> quiet(2 * 4096, 0x5555);
    synth->FillOutputBlock(quiet.data(), static_cast<int>(quiet.size() * 2));
    for (int16_t v : quiet)
        ASSERT_EQ(v, 0);

    Configure(Sounding32);
    const std::vector<int32_t> out = Channel(Fill32(44100), 0);
    EXPECT_NEAR(PeakAbs(out) / (kMinus3dB * kFS), 1.0, 1e-4);
    EXPECT_NEAR(ZeroCrossingRate(out, 44100.0), 1000.0, 0.5);
}

TEST_F(SynthTest, BalanceAndPhaseGains) {
    struct Case {
        double balance;
        int invert;
        double gain1, gain2, stored;
    };
    const Case cases[] = {{0.03, 0, 1.0, 1.0, 0.0},  {-0.04, 0, 1.0, 1.0, 0.0}, {0.5, 0, 0.5, 1.0, 0.5},
                          {-0.5, 0, 1.0, 0.5, -0.5}, {0.0, 1, 1.0, -1.0, 0.0},  {0.25, 1, 0.75, -1.0, 0.25}};
    for (const Case& c : cases) {
        Configure([&](CSigGen_settings& r) {
            r.m_balance = c.balance;
            r.m_invertPhase = c.invert;
        });
        EXPECT_DOUBLE_EQ(synth->m_gain1, c.gain1) << c.balance;
        EXPECT_DOUBLE_EQ(synth->m_gain2, c.gain2) << c.balance;
        EXPECT_DOUBLE_EQ(synth->m_settings.m_balance, c.stored) << c.balance;
    }
}

TEST_F(SynthTest, LevelCombinesMuteCalibrationVolumeAndAttenuators) {
    EXPECT_EQ(synth->GetLevel(), 0.0);
    Configure([](CSigGen_settings& r) {
        r.m_mute = 1;
        r.m_volume = 0.5;
        r.m_calibration = 6.0;
        for (int& a : r.m_attenuators)
            a = 1;
    });
    const double expected =
        0.5 * std::pow(10.0, 0.3) * std::pow(10.0, -(1 + 2 + 3 + 5 + 10 + 20 + 50) / 20.0);
    EXPECT_NEAR(synth->GetLevel() / expected, 1.0, 1e-9);
    synth->SetLevel(0.25);
    EXPECT_NEAR(synth->GetLevel() / (0.25 * std::pow(10.0, 0.3)), 1.0, 1e-12);
}

TEST_F(SynthTest, SquareIsHighForItsPulseWidth) {
    Configure([](CSigGen_settings& r) {
        Sounding32(r);
        r.m_mode = 100;
        r.m_pulseWidth = 0.25;
        r.m_samplerate = 48000;
    });
    const double g = kMinus3dB * kFS;
    const std::vector<int32_t> out = Generate(4800); // 100 periods
    const int32_t high = static_cast<int32_t>(g * 0.99999), low = static_cast<int32_t>(-g * 0.99999);
    int highs = 0;
    for (int32_t v : out) {
        ASSERT_TRUE(v == high || v == low) << v;
        highs += v == high;
    }
    EXPECT_NEAR(highs, 1200, 100);
}

TEST_F(SynthTest, PulseSeriesHarmonicsAndAccuracy) {
    Configure([](CSigGen_settings& r) {
        Sounding32(r);
        r.m_mode = 1;
        r.m_pulseWidth = 0.3;
    });
    EXPECT_EQ(synth->m_pulseK, 23);
    for (double f : {10.0, 1000.0}) {
        Configure([&](CSigGen_settings& r) { r.m_frequency = f; });
        if (f == 10.0) {
            EXPECT_EQ(synth->m_pulseK, 1022);
        }
        const int64_t start = 123456789; // far into the signal
        {
            auto lock = synth->Lock();
            synth->m_pulseCounter = start;
        }
        const std::vector<int32_t> out = Generate(300);
        const double d = 0.3, fs = 44100.0, g = kMinus3dB * kFS * 0.99999;
        const int K = synth->m_pulseK;
        for (int i = 0; i < 300; ++i) {
            // The same phase as the synthesizer's, so that only the summation is compared.
            double t = static_cast<double>(start + i) * (f / fs);
            t -= std::floor(t);
            long double sum = d - 0.5;
            for (int k = 1; k < K; ++k)
                sum += 2.0L * std::sin(k * d * M_PI) / (k * M_PI) * std::cos(2.0L * M_PI * k * t);
            ASSERT_NEAR(out[static_cast<size_t>(i)], static_cast<double>(g * sum), 1e-9 * kFS + 1.0)
                << f << " " << i;
        }
    }
}

TEST_F(SynthTest, TriangleIsSymmetricWithItsSlope) {
    Configure([](CSigGen_settings& r) {
        Sounding32(r);
        r.m_mode = 2;
        r.m_samplerate = 48000;
        r.m_frequency = 1000.0;
    });
    const double g = kMinus3dB * kFS, slope = 4.0 * 1000.0 / 48000.0;
    const std::vector<int32_t> out = Generate(4800);
    EXPECT_NEAR(out[0] / g, 1.0, 1e-9); // starts at its positive peak, falling
    EXPECT_LT(out[1], out[0]);
    double lowest = 1.0, highest = -1.0;
    int steps = 0;
    for (size_t i = 1; i < out.size(); ++i) {
        const double v = out[i] / g;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        const double step = std::fabs(out[i] - out[i - 1]) / g;
        if (std::fabs(step - slope) < 1e-6)
            ++steps;
    }
    EXPECT_GE(lowest, -1.0 - 1e-9);
    EXPECT_LE(lowest, -1.0 + slope);
    EXPECT_LE(highest, 1.0 + 1e-9);
    EXPECT_GE(highest, 1.0 - slope);
    EXPECT_GT(steps, 4800 - 2 * 100 - 1); // all but the turns
}

TEST_F(SynthTest, LogarithmicSweepSegmentsAndFrequencyCourse) {
    Configure([](CSigGen_settings& r) {
        Sounding32(r);
        r.m_mode = 5;
        r.m_sweepType = 1;
        r.m_sweepTime = 100.0;
        r.m_sweepStart = 100.0;
        r.m_sweepStop = 2000.0;
    });
    EXPECT_EQ(synth->m_sweepN, 4410000);
    EXPECT_EQ(synth->m_segments, 4096);
    EXPECT_EQ(synth->m_segmentM, 1076);
    const int64_t n = 4410000;
    std::vector<int32_t> out(static_cast<size_t>(n - 1));
    for (int64_t done = 0; done < n - 1;) {
        const int step = static_cast<int>(std::min<int64_t>(100000, n - 1 - done));
        synth->Generator32(out.data() + done, step);
        done += step;
    }
    // The last segment holds its own 1076 samples and the 2704 beyond 4096 x 1076.
    EXPECT_EQ(synth->m_segment, 4095);
    EXPECT_EQ(synth->m_segmentCount, 1076 + 2704 - 1);
    Generate(1);
    EXPECT_EQ(synth->m_segment, 0);
    EXPECT_EQ(synth->m_sweepCounter, 0);

    const double r = std::pow(20.0, 1.0 / n);
    for (int64_t at :
         {int64_t(44100), int64_t(1000000), int64_t(2200000), int64_t(3300000), int64_t(4300000)}) {
        const int w = 2205;
        const std::vector<int32_t> window(out.begin() + at, out.begin() + at + w);
        const double expected = 100.0 * std::pow(r, static_cast<double>(at + w / 2));
        EXPECT_NEAR(ZeroCrossingRate(window, 44100.0) / expected, 1.0, 0.01) << at;
    }
}

TEST_F(SynthTest, LinearSweepPassesTheMiddleAtHalfTime) {
    Configure([](CSigGen_settings& r) {
        Sounding32(r);
        r.m_mode = 5;
        r.m_sweepTime = 1.0;
    });
    const std::vector<int32_t> out = Generate(44100);
    const std::vector<int32_t> middle(out.begin() + 22050 - 1000, out.begin() + 22050 + 1000);
    EXPECT_NEAR(ZeroCrossingRate(middle, 44100.0) / 1050.0, 1.0, 0.01);
}

TEST_F(SynthTest, BurstSwitchesWholeSecondsOffAndOn) {
    Configure([](CSigGen_settings& r) {
        Sounding32(r);
        r.m_burstEnable = 1;
        r.m_burstOnTime = 1.0;
        r.m_burstOffTime = 1.0;
    });
    const std::vector<int32_t> out = Generate(3 * 44100);
    for (int i = 0; i < 44100; ++i)
        ASSERT_EQ(out[static_cast<size_t>(i)], 0) << i;
    for (int i = 44100; i < 2 * 44100; ++i)
        ASSERT_NE(out[static_cast<size_t>(i)], 0) << i;
    for (int i = 2 * 44100; i < 3 * 44100; ++i)
        ASSERT_EQ(out[static_cast<size_t>(i)], 0) << i;
}

TEST_F(SynthTest, BurstWithoutWaveformIsARectangleOfItsLevels) {
    Configure([](CSigGen_settings& r) {
        Sounding32(r);
        r.m_burstEnable = 1;
        r.m_burstOnTime = 10.0;
        r.m_burstOffTime = 20.0;
    });
    Edit([](CSigGen_settings& s) {
        s.m_burstUnitsOn = 0; // samples
        s.m_burstUnitsOff = 0;
        s.m_burstAMenable = 0;
        s.m_burstLevelOn = 0.8;
        s.m_burstLevelOff = 0.2;
        s.m_burstOnTime = 11.0; // a change of a time recomputes the counts
    });
    const double g = kMinus3dB * kFS;
    // The first phase after a recomputation has the on length and the off level.
    const std::vector<int32_t> out = Generate(80);
    for (int i = 0; i < 80; ++i) {
        const bool on = i >= 11 && (i - 11) % 31 < 11;
        EXPECT_EQ(out[static_cast<size_t>(i)], static_cast<int32_t>(g * (on ? 0.8 : 0.2))) << i;
    }
}

TEST_F(SynthTest, BurstOfEmptyPhasesDoesNotHang) {
    Configure([](CSigGen_settings& r) {
        Sounding32(r);
        r.m_burstEnable = 1;
        r.m_burstOnTime = 0.0;
        r.m_burstOffTime = 0.0;
    });
    const std::vector<int32_t> out = Generate(1000);
    EXPECT_EQ(out.size(), 1000u);
    for (int32_t v : out)
        EXPECT_NE(v, 0x55555555);
}

TEST_F(SynthTest, FadeOutReachesMinus50dBAndMutes) {
    CSynth reference;
    reference.Init();
    for (CSynth* s : {synth.get(), &reference})
        Configure(*s, [](CSigGen_settings& r) {
            Sounding32(r);
            r.m_samplerate = 48000;
        });
    synth->Fade(-1.0);
    const std::vector<int32_t> faded = Generate(48100);
    const std::vector<int32_t> plain = Generate(reference, 48100);
    // The last sample still faded: the largest reference sample shortly before the end.
    size_t at = 47998;
    while (std::abs(plain[at]) < 0.6 * kMinus3dB * kFS)
        --at;
    const double dB = 20.0 * std::log10(static_cast<double>(faded[at]) / plain[at]);
    EXPECT_NEAR(dB, -50.0 * static_cast<double>(at) / 48000.0, 0.01);
    EXPECT_LT(dB, -49.9);
    for (size_t i = 47999; i < faded.size(); ++i)
        ASSERT_EQ(faded[i], 0) << i;
    EXPECT_EQ(synth->m_settings.m_mute, 0);
    EXPECT_EQ(synth->GetLevel(), 0.0);
}

TEST_F(SynthTest, FadeInRisesFromSilence) {
    CSynth reference;
    reference.Init();
    Configure(reference, Sounding32);
    Configure([](CSigGen_settings& r) {
        r.m_highResolution = 1;
        r.m_bitsPerSample = 32;
    });
    synth->Fade(0.1);
    EXPECT_EQ(synth->m_settings.m_mute, 1);
    const std::vector<int32_t> faded = Generate(5000);
    const std::vector<int32_t> plain = Generate(reference, 5000);
    EXPECT_EQ(faded[0], 0);
    EXPECT_LT(PeakAbs(std::vector<int32_t>(faded.begin(), faded.begin() + 10)), 0.02 * kFS);
    for (size_t i = 4410; i < faded.size(); ++i)
        ASSERT_EQ(faded[i], plain[i]) << i;
}

TEST_F(SynthTest, LevelRampWhileSilentChangesNothing) {
    Configure([](CSigGen_settings& r) {
        r.m_highResolution = 1;
        r.m_bitsPerSample = 32;
    });
    synth->RampLevel(0.25, 1.0);
    EXPECT_EQ(synth->m_rampCounter, 0);
    EXPECT_EQ(synth->m_settings.m_volume, 1.0);
    Edit([](CSigGen_settings& s) { s.m_mute = 1; });
    const std::vector<int32_t> out = Generate(1000);
    EXPECT_NEAR(PeakAbs(out) / (kMinus3dB * kFS), 1.0, 1e-3);
}

TEST_F(SynthTest, LevelRampEndsAtTheTargetLevel) {
    Configure([](CSigGen_settings& r) {
        Sounding32(r);
        r.m_samplerate = 48000;
        r.m_mode = 100; // a square shows the gain in every sample
    });
    synth->RampLevel(0.25, 0.1);
    // The ramp runs from the volume to the target; then the target is the level, attenuators off.
    const std::vector<int32_t> out = Generate(4800 + 10);
    const double g = kMinus3dB * kFS * 0.99999;
    EXPECT_NEAR(std::abs(out[0]) / g, 1.0, 1e-6);
    EXPECT_NEAR(std::abs(out[4799]) / g, 0.25, 1e-3);
    EXPECT_NEAR(std::abs(out[4809]) / g, 0.25, 1e-3);
    EXPECT_NEAR(std::abs(Generate(1)[0]) / (kFS * 0.99999), 0.25, 1e-6);
    EXPECT_EQ(synth->m_settings.m_volume, 0.25);
    EXPECT_EQ(synth->m_settings.m_attenuators[2], 0);
    EXPECT_EQ(synth->GetLevel(), 0.25);
}

TEST_F(SynthTest, DelayPutsChannelTwoBehind) {
    for (int delay : {100, 16384, 16384 + 7}) {
        CSynth s;
        s.Init();
        Configure(s, [&](CSigGen_settings& r) {
            Sounding32(r);
            r.m_mode = 4; // exact sample values
            r.m_delay = delay;
        });
        const std::vector<int32_t> frames = Fill32(s, 3000);
        const std::vector<int32_t> one = Channel(frames, 0), two = Channel(frames, 1);
        const int behind = delay & 0x3FFF;
        for (int i = 0; i < behind; ++i)
            ASSERT_EQ(two[static_cast<size_t>(i)], 0) << delay;
        for (size_t i = static_cast<size_t>(behind); i < two.size(); ++i)
            ASSERT_EQ(two[i], one[i - static_cast<size_t>(behind)]) << delay << " " << i;
    }
}

TEST_F(SynthTest, ValidBitsMaskTheLowBits) {
    Configure([](CSigGen_settings& r) {
        Sounding32(r);
        r.m_bitsPerSample = 24;
    });
    const std::vector<int32_t> masked = Fill32(2000);
    bool sound = false;
    for (int32_t v : masked) {
        ASSERT_EQ(v & 0xFF, 0);
        sound |= v != 0;
    }
    EXPECT_TRUE(sound);
    Configure([](CSigGen_settings& r) { r.m_bitsPerSample = 32; });
    bool lowBits = false;
    for (int32_t v : Fill32(2000))
        lowBits |= (v & 0xFF) != 0;
    EXPECT_TRUE(lowBits);
}

TEST_F(SynthTest, SixteenBitSamplesAreTheUpperHalf) {
    Configure([](CSigGen_settings& r) {
        r.m_mute = 1;
        r.m_burstEnable = 1;
        r.m_burstOnTime = 0.5;
        r.m_burstOffTime = 0.5;
        for (int& a : r.m_attenuators)
            a = 0;
    });
    Edit([](CSigGen_settings& s) {
        s.m_burstAMenable = 0;
        s.m_burstLevelOff = 1.0; // full scale in both phases
    });
    std::vector<int16_t> out(100);
    EXPECT_EQ(synth->Generator16(out.data(), 100), 100);
    for (int16_t v : out)
        ASSERT_EQ(v, 32764);

    CapturedMessageBoxes boxes;
    std::vector<int16_t> big(65537, 7);
    EXPECT_EQ(synth->Generator16(big.data(), 65537), 0);
    EXPECT_TRUE(boxes.saw("internal error #57"));
    EXPECT_EQ(big[0], 7);
}

TEST_F(SynthTest, ConversionsSaturateInsteadOfWrapping) {
    Configure([](CSigGen_settings& r) {
        Sounding32(r);
        r.m_volume = 4.0;
        r.m_calibration = 12.0;
    });
    CSynth reference;
    reference.Init();
    Configure(reference, Sounding32);
    const std::vector<int32_t> loud = Fill32(4410, 1 + 1);
    const std::vector<int32_t> plain = Fill32(reference, 4410);
    EXPECT_EQ(PeakAbs(Channel(loud, 0)), INT32_MAX);
    for (size_t i = 0; i < loud.size(); i += 2)
        if (std::abs(plain[i]) > 1000000) {
            ASSERT_EQ(loud[i] > 0, plain[i] > 0) << i;
        }

    // 16 bits with a DC offset beyond full scale, and a volume that is not a number.
    Configure([](CSigGen_settings& r) {
        r.m_highResolution = 0;
        r.m_volume = 1.0;
        r.m_calibration = 0.0;
    });
    Edit([](CSigGen_settings& s) { s.m_DCoffset = 3.0; });
    std::vector<int16_t> high(2 * 256);
    synth->FillOutputBlock(high.data(), static_cast<int>(high.size() * 2));
    for (int16_t v : high)
        ASSERT_EQ(v, 32767);
    Edit([](CSigGen_settings& s) {
        s.m_DCoffset = 0.0;
        s.m_volume = std::nan("");
    });
    synth->FillOutputBlock(high.data(), static_cast<int>(high.size() * 2));
    for (int16_t v : high)
        ASSERT_EQ(v, 0);
}

TEST_F(SynthTest, ModeOutsideTheTableIsSilent) {
    Configure(Sounding32);
    Generate(100);
    Configure([](CSigGen_settings& r) { r.m_mode = 999; });
    for (int32_t v : Generate(1000))
        ASSERT_EQ(v, 0);
}

TEST_F(SynthTest, MLSLengthThatCannotBeBuiltIsSilent) {
    Configure([](CSigGen_settings& r) {
        Sounding32(r);
        r.m_mode = 4;
        r.m_MLS_length = 1000;
    });
    EXPECT_EQ(synth->m_ready, 1);
    for (int32_t v : Generate(2000))
        ASSERT_EQ(v, 0);
}

TEST_F(SynthTest, ChirpSizeThatCannotBeBuiltIsSilent) {
    for (int size : {0, -5, CSynth::kMaxChirpSize + 1}) {
        Configure([&](CSigGen_settings& r) {
            Sounding32(r);
            r.m_mode = 5;
            r.m_chirpEnable = 1;
            r.m_chirpSize = size;
        });
        for (int32_t v : Generate(500))
            ASSERT_EQ(v, 0) << size;
        EXPECT_LE(synth->m_sweepTable.m_nCapacity, 1024);
    }
}

TEST_F(SynthTest, ChirpTablePlaysCyclically) {
    Configure([](CSigGen_settings& r) {
        Sounding32(r);
        r.m_mode = 5;
        r.m_chirpEnable = 1;
        r.m_chirpSize = 4096;
        r.m_chirpMode = 1;
    });
    const std::vector<int32_t> out = Generate(2 * 4096 + 10);
    const double g = kMinus3dB * kFS;
    for (int i = 0; i < 4096; ++i) {
        ASSERT_EQ(out[static_cast<size_t>(i)], static_cast<int32_t>(g * synth->m_chirp.samples()[i])) << i;
        ASSERT_EQ(out[static_cast<size_t>(i + 4096)], out[static_cast<size_t>(i)]) << i;
    }
    EXPECT_GT(PeakAbs(out), 0.99 * g);
}

// 2^27 samples were taken before the limit: the tables would need 16 bytes a sample, 2048 MB.
TEST_F(SynthTest, AChirpWhoseTablesPassTheMemoryLimitIsRefusedOnceAndTheTablesStay) {
    const auto chirp = [](int size) {
        return [size](CSigGen_settings& r) {
            Sounding32(r);
            r.m_mode = 5;
            r.m_chirpEnable = 1;
            r.m_chirpSize = size;
            r.m_chirpMode = 1;
        };
    };
    Configure(chirp(4096));
    const std::vector<float> table(synth->m_chirp.samples(), synth->m_chirp.samples() + 4096);
    ScopedDebugLines debug;
    Configure(chirp(1 << 27));
    for (int round = 0; round < 2; ++round)
        for (int32_t v : Generate(500))
            ASSERT_EQ(v, 0);
    EXPECT_EQ(synth->m_chirp.m_nCapacity, 4096);
    EXPECT_EQ(synth->m_sweepTable.m_nCapacity, 4096);
    EXPECT_EQ(std::vector<float>(synth->m_chirp.samples(), synth->m_chirp.samples() + 4096), table);
    EXPECT_EQ(debug.Lines(), (std::vector<std::string>{
                                 "Chirp size 134217728 refused: its tables need 2048 MB, more than the limit "
                                 "of 1024 MB\n"}));
    Configure(chirp(4096));
    const std::vector<int32_t> out = Generate(10);
    EXPECT_EQ(out[3], static_cast<int32_t>(kMinus3dB * kFS * table[3]));
}

TEST_F(SynthTest, LargeRequestsAreServedInPieces) {
    CSynth reference;
    reference.Init();
    for (CSynth* s : {synth.get(), &reference})
        Configure(*s, [](CSigGen_settings& r) {
            Sounding32(r);
            r.m_mode = 4;
            r.m_delay = 300;
        });
    std::vector<int32_t> whole(static_cast<size_t>(2) * 40000 + 1, 0x1234); // one sample beyond the frames
    EXPECT_EQ(synth->FillOutputBlock(whole.data(), 2 * 40000 * 4 + 3), 2 * 40000 * 4 + 3);
    std::vector<int32_t> pieces;
    for (int i = 0; i < 40; ++i) {
        const std::vector<int32_t> part = Fill32(reference, 1000);
        pieces.insert(pieces.end(), part.begin(), part.end());
    }
    EXPECT_EQ(whole.back(), 0x1234);
    whole.pop_back();
    EXPECT_EQ(whole, pieces);
}

TEST_F(SynthTest, WaveFileIsPlayedFromItsFirstChannel) {
    // Six channels of 16-bit PCM; channel 1 a ramp, the others a constant.
    const int channels = 6, frames = 3000;
    std::vector<unsigned char> wav(44 + static_cast<size_t>(frames) * channels * 2);
    std::memcpy(wav.data(), "RIFF", 4);
    PutLE32(wav.data() + 4, static_cast<uint32_t>(wav.size() - 8));
    std::memcpy(wav.data() + 8, "WAVEfmt ", 8);
    PutLE32(wav.data() + 16, 16);
    wav[20] = 1;
    wav[22] = channels;
    PutLE32(wav.data() + 24, 44100);
    PutLE32(wav.data() + 28, 44100 * channels * 2);
    wav[32] = channels * 2;
    wav[34] = 16;
    std::memcpy(wav.data() + 36, "data", 4);
    PutLE32(wav.data() + 40, static_cast<uint32_t>(frames * channels * 2));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const int16_t v = static_cast<int16_t>(c == 0 ? (i % 1000) * 16 - 8000 : 20000);
            unsigned char* p = wav.data() + 44 + (static_cast<size_t>(i) * channels + c) * 2;
            p[0] = static_cast<unsigned char>(v & 0xFF);
            p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
        }
    const std::string path = folder.file("six.wav");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));

    Configure([&](CSigGen_settings& r) {
        Sounding32(r);
        r.m_mode = 1024;
        r.m_wavefileName = path.c_str();
    });
    ASSERT_TRUE(synth->m_wave.isOpen());
    const std::vector<int32_t> out = Channel(Fill32(20000), 0); // loops over the file
    const double g = kMinus3dB * 2147483647.0;
    for (int i = 0; i < 20000; ++i) {
        const double x = ((i % frames) % 1000 * 16 - 8000) / 32768.0;
        ASSERT_NEAR(out[static_cast<size_t>(i)], x * g, std::fabs(x * g) * 1e-6 + 256) << i;
    }

    CapturedMessageBoxes boxes;
    Configure([&](CSigGen_settings& r) { r.m_wavefileName = folder.file("missing.wav").c_str(); });
    EXPECT_TRUE(boxes.saw("Failed to open " + folder.file("missing.wav") + " file."));
    EXPECT_EQ(synth->m_settings.m_mode, 0);
    EXPECT_FALSE(synth->m_wave.isOpen());
}

TEST_F(SynthTest, AStereoMp3IsPlayedFromItsLeftChannelAtItsLevel) {
    const std::string mp3 = folder.file("two.mp3");
    ASSERT_EQ(MakeTwoToneStereoMp3(folder.file("two.wav"), mp3), "");
    Configure([&](CSigGen_settings& r) {
        Sounding32(r);
        r.m_mode = 1024;
        r.m_wavefileName = mp3.c_str();
    });
    ASSERT_TRUE(synth->m_wave.isOpen());
    const std::vector<int32_t> all = Channel(Fill32(8192 + 44100), 0);
    const std::vector<int32_t> out(all.begin() + 8192, all.end()); // past the encoder's delay
    double energy = 0;
    for (int32_t v : out)
        energy += double(v) * v;
    const double rms = std::sqrt(energy / out.size()) / (kMinus3dB * 2147483647.0);
    EXPECT_NEAR(20 * std::log10(rms), 20 * std::log10(0.5 / std::sqrt(2.0)), 0.05);
    EXPECT_NEAR(ZeroCrossingRate(out, 44100.0), 1000.0, 1.0);
}

TEST_F(SynthTest, ChannelOneOnlyProcessing) {
    Configure([](CSigGen_settings& r) {
        Sounding32(r);
        r.m_frequency = 5000.0;
        r.m_DSP_CH1only = 1;
        r.m_filter.m_enable = 1;
        r.m_filter.m_frequencyLow = 0.0;
        r.m_filter.m_frequencyHigh = 200.0; // low-pass far below the tone
        r.m_filter.m_order = 4;
    });
    const std::vector<int32_t> frames = Fill32(8192);
    const std::vector<int32_t> first = Channel(frames, 0), second = Channel(frames, 1);
    const std::vector<int32_t> one(first.begin() + 4096, first.end()),
        two(second.begin() + 4096, second.end());
    EXPECT_NEAR(PeakAbs(two) / (kMinus3dB * kFS), 1.0, 1e-3);
    EXPECT_LT(PeakAbs(one), 0.01 * kMinus3dB * kFS);
}

TEST_F(SynthTest, EmptyPluginHostLeavesTheBlock) {
    Configure([](CSigGen_settings& r) { r.m_samplerate = 48000; });
    std::vector<float> block = {0.5f, -0.25f, 1000.0f, 0.0f};
    const std::vector<float> before = block;
    synth->ProcessBlock(block.data(), static_cast<int>(block.size()));
    EXPECT_EQ(block, before);
    EXPECT_EQ(synth->m_vst.m_sampleRate, 48000.0);
    EXPECT_EQ(synth->m_vst.anyEnabled(), 0);
}

TEST_F(SynthTest, FrequencyModulationCarrierFromTheOffset) {
    Configure([](CSigGen_settings& r) {
        Sounding32(r);
        r.m_mode = 999; // no waveform: the carrier alone
        r.m_samplerate = 48000;
    });
    Edit([](CSigGen_settings& s) {
        s.m_FMmode = 1;
        s.m_FMshift = 1000.0;
        s.m_DCoffset = 0.5;
    });
    const std::vector<int32_t> fm = Generate(48000);
    EXPECT_NEAR(ZeroCrossingRate(fm, 48000.0), 500.0, 0.5);
    EXPECT_NEAR(PeakAbs(fm) / (kMinus3dB * kFS), 1.0, 1e-6);

    Edit([](CSigGen_settings& s) {
        s.m_FMmode = 0;
        s.m_DCoffset = 0.0;
        s.m_AMmode = 1;
        s.m_AMcarrierFrequency = 2000.0;
    });
    const std::vector<int32_t> am = Generate(48000);
    EXPECT_NEAR(ZeroCrossingRate(am, 48000.0), 2000.0, 0.5);
    EXPECT_NEAR(PeakAbs(am) / (0.5 * kMinus3dB * kFS), 1.0, 1e-6);
}

TEST_F(SynthTest, StatisticsOfASine) {
    Configure(Sounding32);
    synth->ResetStatistics();
    Fill32(3 * 8192);
    EXPECT_NEAR(synth->m_peakResult, kMinus3dB, 1e-4);
    EXPECT_NEAR(synth->m_rmsResult, kMinus3dB / std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(synth->m_crestResult, std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(synth->m_maxResult, kMinus3dB, 1e-4);
    EXPECT_NEAR(synth->m_minResult, -kMinus3dB, 1e-4);
    EXPECT_NEAR(synth->m_blockCrest, std::sqrt(2.0), 1e-2);
}

TEST_F(SynthTest, CrestFactorSearch) {
    Configure([](CSigGen_settings& r) { r.m_mute = 1; });
    EXPECT_EQ(synth->AdjustCrestFactor(1.0), -1.0);
    EXPECT_NEAR(synth->AdjustCrestFactor(3.0), -std::sqrt(2.0), 0.01);
    const double drive = synth->AdjustCrestFactor(1.2);
    EXPECT_GT(drive, 0.8); // clipping a sine towards 1.2 takes more than the start drive
}

TEST_F(SynthTest, SoftClipperFlattensTheSine) {
    Configure(Sounding32);
    Edit([](CSigGen_settings& s) {
        s.m_distortionEnable = 1;
        s.m_distortionParameter = 20.0;
    });
    synth->ResetStatistics();
    const std::vector<int32_t> out = Channel(Fill32(3 * 8192), 0);
    EXPECT_LT(synth->m_crestResult, 1.1);
    EXPECT_LE(PeakAbs(out), 0.999 * kMinus3dB * kFS * 1.001);
}

TEST_F(SynthTest, ChangesNeverLandInsideABlock) {
    Configure([](CSigGen_settings& r) {
        Sounding32(r);
        r.m_mode = 4; // two sample values: a block is all sound or all silence
    });
    std::vector<std::vector<int32_t>> blocks;
    std::thread output([&] {
        for (int i = 0; i < 100; ++i)
            blocks.push_back(Fill32(*synth, 256, 2));
    });
    CSigGen_settings command;
    command.m_flag = SG_CMD_MUTE;
    for (int i = 0; i < 100; ++i) {
        command.m_mute = i % 2;
        synth->ApplyCommand(command);
    }
    output.join();
    for (const std::vector<int32_t>& b : blocks) {
        const bool silent = b[0] == 0;
        for (int32_t v : b)
            ASSERT_EQ(v == 0, silent);
    }
}

// A sweep keeps the level of the sine over its repeats, linear and logarithmic alike: the rotating
// oscillator never grows.
TEST_F(SynthTest, SweepKeepsItsLevelOverItsRepeats) {
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        Configure([type](CSigGen_settings& r) {
            Sounding32(r);
            r.m_mode = 5;
            r.m_sweepStart = 20.0;
            r.m_sweepStop = 20000.0;
            r.m_sweepTime = 2.0;
            r.m_sweepType = type;
        });
        const std::vector<int32_t> out = Generate(3 * 2 * 44100);
        int32_t peak = 0;
        for (int32_t v : out)
            peak = std::max(peak, v == INT32_MIN ? INT32_MAX : std::abs(v));
        // -3 dB of full scale, the attenuator that is on by default.
        EXPECT_NEAR(peak / 2147483647.0, 0.70794578438414, 0.002);
    }
}
