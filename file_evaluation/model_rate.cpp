#include "file_evaluation/model_rate.h"

#include <algorithm>
#include <cmath>

#include "coefficients/brontab.h"
#include "dsp/polyphase_resampler.h"

namespace {

// The converter's kernel: 31 taps in 1280 phases; row p, tap k weighs the input sample at k - 15 - p / 1280
// samples from the output point.
constexpr int kKernelTaps = 31;
constexpr int kKernelPhases = 1280;
constexpr int kKernelCentre = 15;

// The kernel at a distance in input samples, interpolated between its phases; 0 outside its span.
double KernelAt(double distance) {
    const double x = distance + kKernelCentre;
    const int tap = static_cast<int>(std::ceil(x));
    if (tap < 0 || tap >= kKernelTaps)
        return 0.0;
    const double phase = (tap - x) * kKernelPhases;
    const int p = std::min(static_cast<int>(phase), kKernelPhases - 1);
    const double w = phase - p;
    const double a = DLL_GpolyCoeff[static_cast<size_t>(p) * kKernelTaps + tap];
    const double b = DLL_GpolyCoeff[static_cast<size_t>(p + 1) * kKernelTaps + tap];
    return a + w * (b - a);
}

// The kernel cuts off at the input's Nyquist frequency, which lets everything between the output's
// Nyquist frequency and the input's alias into the audible band when the rate is lowered. Stretched by
// the ratio, it is the low-pass at the output's Nyquist frequency, applied at the input rate (centred,
// so the signal keeps its timing) before the conversion.
std::vector<float> LowPassForRatio(const std::vector<float>& input, double ratio) {
    const int half = static_cast<int>(std::ceil((kKernelCentre + 1) / ratio));
    std::vector<double> g(static_cast<size_t>(2 * half + 1));
    double sum = 0.0;
    for (int n = -half; n <= half; ++n)
        sum += g[static_cast<size_t>(n + half)] = KernelAt(ratio * n);
    for (double& v : g)
        v /= sum; // unity gain at 0 Hz
    const long long len = static_cast<long long>(input.size());
    std::vector<float> out(input.size());
    for (long long i = 0; i < len; ++i) {
        double acc = 0.0;
        const long long lo = std::max(-static_cast<long long>(half), -i);
        const long long hi = std::min(static_cast<long long>(half), len - 1 - i);
        for (long long n = lo; n <= hi; ++n)
            acc += g[static_cast<size_t>(n + half)] * input[static_cast<size_t>(i + n)];
        out[static_cast<size_t>(i)] = static_cast<float>(acc);
    }
    return out;
}

std::vector<float> ConvertBandLimited(const std::vector<float>& input, CPolyphaseResampler& resampler) {
    // The converter's output lags its input by a few samples, so its tail is flushed with zeros.
    const size_t wanted =
        static_cast<size_t>(std::floor(static_cast<double>(input.size()) * resampler.m_ratio));
    std::vector<float> output;
    output.reserve(wanted + 64);
    std::vector<float> piece;
    const int step = 16384;
    auto push = [&](const float* samples, int count) {
        piece.resize(static_cast<size_t>(std::ceil(count * resampler.m_ratio)) + 2);
        const int n = resampler.push(samples, count, piece.data());
        output.insert(output.end(), piece.begin(), piece.begin() + n);
    };
    for (size_t start = 0; start < input.size(); start += step)
        push(input.data() + start, static_cast<int>(std::min<size_t>(step, input.size() - start)));
    const std::vector<float> silence(static_cast<size_t>(CPolyphaseResampler::kHistory) * 2, 0.0f);
    while (output.size() < wanted)
        push(silence.data(), static_cast<int>(silence.size()));
    output.resize(wanted);
    return output;
}

} // namespace

bool NeedsModelRateConversion(double rate) {
    return rate > 0.0 && rate != kPsychoacousticModelRate;
}

std::vector<float> ConvertToModelRate(const std::vector<float>& input, double rate) {
    CPolyphaseResampler resampler;
    resampler.m_ratio = kPsychoacousticModelRate / rate;
    if (resampler.m_ratio < 1.0 && DLL_GpolyCoeff) {
        const std::vector<float> limited = LowPassForRatio(input, resampler.m_ratio);
        return ConvertBandLimited(limited, resampler);
    }
    return ConvertBandLimited(input, resampler);
}
