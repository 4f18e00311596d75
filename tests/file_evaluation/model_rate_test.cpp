// Conversion of a file's samples to the models' 48 kHz: tones in the pass band keep their level, tones
// above the output's Nyquist frequency are removed instead of folding into the audible band.
#include "file_evaluation/model_rate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<float> Sine(double frequency, double rate, double seconds, double amplitude) {
    std::vector<float> x(static_cast<size_t>(rate * seconds));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * frequency * static_cast<double>(i) / rate));
    return x;
}

// RMS level in dB re 1 of the middle of the signal (the ends see the filters start and stop).
double MiddleRmsDb(const std::vector<float>& x) {
    const size_t from = x.size() / 4, to = x.size() - x.size() / 4;
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return 10 * std::log10(sum / static_cast<double>(to - from));
}

} // namespace

TEST(ModelRate, ToneAboveTheOutputNyquistFrequencyIsRemoved) {
    // 30 kHz at 96 kHz would fold to 48 - 30 = 18 kHz (at 88.2 kHz to 14.1 kHz). Amplitude 0.5: -9.03 dB
    // RMS re 1.
    const double inputDb = 20 * std::log10(0.5 / std::sqrt(2.0));
    struct Case {
        double rate, frequency;
    } cases[] = {{96000, 30000}, {96000, 40000}, {192000, 60000}, {88200, 30000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        const std::vector<float> y = ConvertToModelRate(Sine(c.frequency, c.rate, 0.5, 0.5), c.rate);
        ASSERT_EQ(y.size(), static_cast<size_t>(24000));
        // Strongly attenuated: at least 40 dB below the tone.
        EXPECT_LT(MiddleRmsDb(y), inputDb - 40);
    }
}

TEST(ModelRate, TonesInThePassBandKeepTheirLevel) {
    const double inputDb = 20 * std::log10(0.5 / std::sqrt(2.0));
    struct Case {
        double rate, frequency;
    } cases[] = {{96000, 1000}, {96000, 10000}, {192000, 1000}, {44100, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        SCOPED_TRACE(c.frequency);
        const std::vector<float> y = ConvertToModelRate(Sine(c.frequency, c.rate, 0.5, 0.5), c.rate);
        ASSERT_EQ(y.size(), static_cast<size_t>(24000));
        EXPECT_NEAR(MiddleRmsDb(y), inputDb, 0.1);
    }
}
