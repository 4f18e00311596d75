#include "dsp/mic_correction_gras40hl.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
}

void CMicCorrectionGRAS40HL::setResponse(const float* frequencies, const float* deviation_dB, int n) {
    m_frequency.clear();
    m_deviation.clear();
    for (int i = 0; frequencies && deviation_dB && i < n; ++i) {
        const double f = frequencies[i], d = deviation_dB[i];
        // A pair out of order or not a number would make the interpolation meaningless: it is left out.
        if (!std::isfinite(f) || !std::isfinite(d) || (!m_frequency.empty() && f <= m_frequency.back()))
            continue;
        m_frequency.push_back(f);
        m_deviation.push_back(d);
    }
    ++m_serial;
    m_designedRate = -1.0;
}

void CMicCorrectionGRAS40HL::followResponse(const CMicCorrectionGRAS40HL& first) {
    if (&first == this || m_followed == first.m_serial)
        return;
    m_frequency = first.m_frequency;
    m_deviation = first.m_deviation;
    m_followed = first.m_serial;
    m_designedRate = -1.0;
}

double CMicCorrectionGRAS40HL::deviationAt(double f) const {
    const size_t n = m_frequency.size();
    if (f <= m_frequency.front())
        return m_deviation.front();
    if (f >= m_frequency.back())
        return m_deviation.back();
    const size_t j = static_cast<size_t>(std::upper_bound(m_frequency.begin(), m_frequency.end(), f) -
                                         m_frequency.begin());
    const size_t i = std::min(j, n - 1) - 1;
    const double t = (f - m_frequency[i]) / (m_frequency[i + 1] - m_frequency[i]);
    return m_deviation[i] + t * (m_deviation[i + 1] - m_deviation[i]);
}

void CMicCorrectionGRAS40HL::design() {
    // Frequency sampling of the inverse response on kTaps points, Hann-windowed.
    const int N = kTaps, M = (N - 1) / 2;
    std::vector<double> gain(static_cast<size_t>(M) + 1);
    for (int k = 0; k <= M; ++k)
        gain[static_cast<size_t>(k)] = std::pow(10.0, -deviationAt(k * m_sampleRate / N) / 20.0);
    m_taps.assign(static_cast<size_t>(N), 0.0);
    for (int n = 0; n < N; ++n) {
        double h = gain[0];
        for (int k = 1; k <= M; ++k)
            h += 2.0 * gain[static_cast<size_t>(k)] * std::cos(2.0 * kPi * k * (n - M) / N);
        const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * (n + 1) / (N + 1));
        m_taps[static_cast<size_t>(n)] = h / N * w;
    }
    // The window takes some of the gain at 0 Hz and below the band: the taps are scaled so that the
    // designed filter has the wanted gain at the frequency of the response's first pair.
    const double wanted = std::pow(10.0, -deviationAt(0.0) / 20.0);
    double sum = 0.0;
    for (double t : m_taps)
        sum += t;
    if (sum != 0.0 && std::isfinite(wanted / sum))
        for (double& t : m_taps)
            t *= wanted / sum;
    m_history.assign(static_cast<size_t>(N) - 1, 0.0f);
    m_designedRate = m_sampleRate;
}

double CMicCorrectionGRAS40HL::response(double frequency) {
    if (!hasResponse() || !(m_sampleRate > 0.0))
        return 1.0;
    if (m_designedRate != m_sampleRate)
        design();
    double re = 0.0, im = 0.0;
    const double w = 2.0 * kPi * frequency / m_sampleRate;
    for (size_t n = 0; n < m_taps.size(); ++n) {
        re += m_taps[n] * std::cos(w * static_cast<double>(n));
        im -= m_taps[n] * std::sin(w * static_cast<double>(n));
    }
    return std::hypot(re, im);
}

void CMicCorrectionGRAS40HL::process(float* samples, int count) {
    if (!m_enable || !hasResponse() || !(m_sampleRate > 0.0) || !samples || count < 1)
        return;
    if (m_designedRate != m_sampleRate)
        design();
    const int N = kTaps;
    // The input preceded by the kept history, filtered into the block.
    std::vector<float> x(static_cast<size_t>(N - 1 + count));
    std::copy(m_history.begin(), m_history.end(), x.begin());
    std::copy(samples, samples + count, x.begin() + (N - 1));
    for (int j = 0; j < count; ++j) {
        double y = 0.0;
        const float* p = x.data() + j + (N - 1);
        for (int n = 0; n < N; ++n)
            y += m_taps[static_cast<size_t>(n)] * p[-n];
        samples[j] = static_cast<float>(y);
    }
    std::copy(x.end() - (N - 1), x.end(), m_history.begin());
}
