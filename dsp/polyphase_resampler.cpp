#include "dsp/polyphase_resampler.h"

#include "coefficients/brontab.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kTaps = 31;
constexpr int kPhases = 1280;
} // namespace

CPolyphaseResampler::CPolyphaseResampler() : m_input(kBufferLength, 0.0), m_output(kBufferLength, 0.0) {}

int CPolyphaseResampler::push(const float* input, int count, float* output) {
    if (!input || !output || count <= 0 || !(m_ratio > 0.0) || !std::isfinite(m_ratio) || !DLL_GpolyCoeff)
        return 0;
    // The kernel advances only from a read position inside [0, 1).
    if (!(m_delay >= 0.0 && m_delay < 1.0))
        m_delay = std::isfinite(m_delay) ? m_delay - std::floor(m_delay) : 0.0;
    // Pieces small enough for the input buffer and for the kernel output of the ratio.
    const int byInput = kBufferLength - kHistory - 64;
    const int byOutput = static_cast<int>(std::max(1.0, std::floor((kBufferLength - 64) / m_ratio) - 64));
    const int piece = std::max(1, std::min(byInput, byOutput));
    int written = 0;
    for (int done = 0; done < count;) {
        const int n = std::min(piece, count - done);
        written += pushPiece(input + done, n, output + written);
        done += n;
    }
    return written;
}

int CPolyphaseResampler::pushPiece(const float* input, int count, float* output) {
    // 1. Keep the newest samples of the previous call as history.
    const int hist = m_history;
    const int from = m_lastWrite - hist + 1;
    if (from >= 0)
        std::copy(m_input.begin() + from, m_input.begin() + m_lastWrite + 1, m_input.begin());
    // 2. The new block behind them.
    m_lastWrite = hist + count - 1;
    for (int i = 0; i < count; ++i)
        m_input[static_cast<size_t>(hist + i)] = input[i];
    // 3./4. Kernel over the span from start - 15, position t from delay in steps of 1 / ratio.
    const int origin = std::max(0, m_start - 15);
    const int span = m_lastWrite - origin + 1;
    const double* src = m_input.data() + origin;
    const double step = 1.0 / m_ratio;
    const double* table = DLL_GpolyCoeff;
    int k = 0;
    double t = m_delay;
    const int limit = span - kTaps;
    for (int j = 0; j < limit && k < kBufferLength; ++j) {
        while (t < j + 1 && t >= j && k < kBufferLength) {
            int p = static_cast<int>(std::floor(kPhases * (t - j) + 0.5));
            p = std::min(std::max(p, 0), kPhases);
            const double* row = table + static_cast<size_t>(p) * kTaps;
            double acc = 0.0;
            for (int tap = 0; tap < kTaps; ++tap)
                acc += row[tap] * src[j + tap];
            m_output[static_cast<size_t>(k++)] = acc;
            t = m_delay + k * step;
        }
    }
    // Every output handed out was computed in this call: the count is what the kernel produced.
    const int n = k;
    // 5.-7. Input consumed and the read position for the next call.
    const double end = m_delay + n * step;
    const int m = static_cast<int>(std::floor(end));
    for (int i = 0; i < n; ++i)
        output[i] = static_cast<float>(m_output[static_cast<size_t>(i)]);
    m_delay = end - m;
    if (!(m_delay >= 0.0 && m_delay < 1.0))
        m_delay = 0.0;
    m_start = origin + 15 + m - count;
    return n;
}
