#include "dsp/spectral_transfer.h"

#include <algorithm>
#include <cstring>

#include "dsp/fft.h"
#include "dsp/fractional_octave.h"

int CSpectralTransfer::compute() {
    const int n = m_fftSize;
    if (n <= 0 || (n & (n - 1)) != 0 || n > (1 << 28)) {
        m_power.clear();
        return 0;
    }
    m_work.assign(size_t(n), 0.0f);
    long long take = n;
    if (m_timeWindow > 0)
        take = std::min<long long>(static_cast<long long>(m_sampleRate * m_timeWindow), n);
    take = std::max<long long>(0, std::min<long long>(take, m_samples ? m_count : 0));
    if (take > 0)
        std::memcpy(m_work.data(), m_samples, size_t(take) * sizeof(float));
    FFTPowerSpectrum(m_work.data(), n);
    m_power.assign(m_work.begin(), m_work.begin() + n / 2);
    return 1;
}

int CSpectralTransfer::evaluate(int, double fmin, double fmax) {
    const int count = CountThirdOctaveBands(fmin, fmax);
    m_bandSums.assign(size_t(count), 0.0f);
    m_bandCentres.assign(size_t(count), 0.0f);
    if (count > 0 && !m_power.empty())
        ThirdOctaveBandPowers(m_bandCentres.data(), m_bandSums.data(), m_power.data(), int(m_power.size()),
                            m_sampleRate, fmin, fmax);
    return count;
}
