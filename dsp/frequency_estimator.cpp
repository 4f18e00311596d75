#include "dsp/frequency_estimator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/fft.h"
#include "dsp/power_of_two.h"

namespace {

double Tau(double x) {
    const double r = 0.816496580927726; // sqrt(2/3)
    return 0.25 * std::log(3 * x * x + 6 * x + 1) -
           std::sqrt(6.0) / 24.0 * std::log((x + 1 - r) / (x + 1 + r));
}

} // namespace

void CFrequencyEstimator::setSize(int N) {
    m_N = N;
    m_buffer.assign(static_cast<size_t>(std::max(N, 0)), 0.0f);
}

double CFrequencyEstimator::estimate(const float* block, int length) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int N = m_N;
    if (N < 4 || !IsPowerOfTwo(N) || m_buffer.size() != static_cast<size_t>(N))
        return nan;
    float* x = m_buffer.data();
    std::fill(x, x + N, 0.0f);
    if (block && length > 0)
        std::copy(block, block + std::min(length, N), x);
    FFTRealForwardDirect(x, N);
    // packed order: Re X(k) in slot k, Im X(k) in slot N - k; X(0) and X(N/2) are real
    auto re = [&](int k) { return static_cast<double>(x[k]); };
    auto im = [&](int k) { return k == 0 || k == N / 2 ? 0.0 : static_cast<double>(x[N - k]); };
    const double norm = 2.0 / (static_cast<double>(N) * N);
    double strongest = -1.0;
    int k = 0;
    for (int i = 0; i < N / 2; i++) {
        const double p = (re(i) * re(i) + im(i) * im(i)) * norm;
        if (p > strongest) {
            strongest = p;
            k = i;
        }
    }
    m_maxBin = k;
    if (k == 0)
        return nan; // no lower neighbour
    const double mag = re(k) * re(k) + im(k) * im(k);
    const double ap = (re(k + 1) * re(k) + im(k + 1) * im(k)) / mag;
    const double dp = -ap / (1 - ap);
    const double am = (re(k - 1) * re(k) + im(k - 1) * im(k)) / mag;
    const double dm = am / (1 - am);
    const double delta = (dp + dm) / 2 + Tau(dp * dp) - Tau(dm * dm);
    return (k + delta) * m_sampleRate / N;
}
