#include "file_evaluation/model_rate.h"

#include <algorithm>
#include <cmath>

#include "dsp/polyphase_resampler.h"

bool NeedsModelRateConversion(double rate) {
    return rate > 0.0 && rate != kPsychoacousticModelRate;
}

std::vector<float> ConvertToModelRate(const std::vector<float>& input, double rate) {
    // The converter's output lags its input by a few samples, so its tail is flushed with zeros.
    CPolyphaseResampler resampler;
    resampler.m_ratio = kPsychoacousticModelRate / rate;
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
