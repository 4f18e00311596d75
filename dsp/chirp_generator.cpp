#include "dsp/chirp_generator.h"

#include <cmath>
#include <cstddef>
#include <new>

#include "dsp/fft.h"

namespace {

// The bin of a normalised frequency, kept within 0..N so that any band (also one from a damaged
// record) converts without overflow.
long BandBin(double f, int N) {
    const double b = f * N;
    if (!(b > 0.0))
        return 0;
    return b >= N ? N : static_cast<long>(b);
}

} // namespace

CChirpGenerator::CChirpGenerator(int length, double low, double high) {
    if (length < 0)
        length = 0;
    m_re.assign(static_cast<size_t>(length) + 2, 0.0f);
    m_im.assign(static_cast<size_t>(length) + 2, 0.0f);
    m_nCapacity = length;
    setup(length, low, high);
}

bool CChirpGenerator::setup(int length, double low, double high) {
    if (length < 0)
        length = 0;
    const bool lengthChanged = length != m_nLength;
    if (!lengthChanged && low == m_dLow && high == m_dHigh)
        return true;
    // Everything the new length needs is had before anything of the old chirp changes.
    std::vector<double> phi;
    std::vector<float> re, im;
    try {
        phi.resize(static_cast<size_t>(length / 2) + 1);
        if (m_nCapacity < length) {
            re.assign(static_cast<size_t>(length) + 2, 0.0f);
            im.assign(static_cast<size_t>(length) + 2, 0.0f);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (m_nCapacity < length) {
        m_re.swap(re);
        m_im.swap(im);
        m_nCapacity = length;
    }
    m_nLength = length;
    m_dLow = low;
    m_dHigh = high;
    generate(phi);
    return true;
}

void CChirpGenerator::generate(std::vector<double>& phi) {
    const int N = m_nLength;
    if (N < 2 || Log2Int(N) == 0)
        return; // the synthesis needs a power-of-two length
    const int half = N / 2;
    float* re = m_re.data();
    float* im = m_im.data();
    const double h = (m_dHigh - m_dLow) / (half + 1);
    phi[0] = m_dLow;
    for (int k = 1; k <= half; ++k) {
        const double r = m_dLow + k * h;
        phi[static_cast<size_t>(k)] = k == 1 ? r : phi[static_cast<size_t>(k - 1)] + r;
    }
    const double last = phi[static_cast<size_t>(half)];
    const double s = last != 0.0 ? N * (1.0 / last) * 1.570796325 : 0.0;
    const double amplitude = static_cast<double>(10.24f) / N;
    for (int k = 0; k <= half; ++k) {
        const double p = s * phi[static_cast<size_t>(k)];
        re[k] = static_cast<float>(std::cos(p) * amplitude);
        im[k] = static_cast<float>(std::sin(p) * amplitude);
    }
    const long lowBin = BandBin(m_dLow, N);
    const long highBin = BandBin(m_dHigh, N);
    for (long k = 0; k <= half; ++k) {
        if (k < lowBin || k >= highBin) {
            re[k] = 0.0f;
            im[k] = 0.0f;
        }
    }
    for (int k = half + 1; k < N; ++k) {
        re[k] = re[N - k];
        im[k] = -im[N - k];
    }
    FFTComplexForward(re, im, N);
    float peak = 0.0f;
    for (int i = 0; i < N; ++i)
        peak = std::fmax(peak, std::fabs(re[i]));
    if (peak > 0.0f) // a band that covers no bin stays all zeros
        for (int i = 0; i < N; ++i)
            re[i] /= peak;
}
