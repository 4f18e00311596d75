#include "dsp/fft_averager.h"

#include <cstddef>

#include "dsp/fft.h"

void CFFTaverager::init() {
    m_framers.clear();
    m_sums.clear();
    const int N = m_settings.m_nFFTLength;
    if (N <= 0 || m_nChannels <= 0)
        return;
    m_window.setup(N, m_settings.m_nWindow, 0);
    m_framers = std::vector<CBlockFramer>(static_cast<size_t>(m_nChannels));
    for (int c = 0; c < m_nChannels; ++c) {
        CBlockFramer& f = m_framers[static_cast<size_t>(c)];
        f.m_nHop = N;
        f.m_nLength = N;
        f.m_pCallback = &CFFTaverager::OnBlock;
        f.m_pContext = this;
        f.m_nChannel = c;
        f.prepare();
    }
    m_sums.assign(static_cast<size_t>(m_nChannels) * static_cast<size_t>(N), 0.0f);
}

void CFFTaverager::process(const float* samples, int count) {
    if (!samples || count <= 0 || m_framers.empty())
        return;
    const int channels = static_cast<int>(m_framers.size());
    if (channels == 1) {
        m_framers[0].feed(samples, count);
        return;
    }
    m_channel.resize(static_cast<size_t>(count));
    for (int c = 0; c < channels; ++c) {
        for (int i = 0; i < count; ++i)
            m_channel[static_cast<size_t>(i)] = samples[static_cast<size_t>(i) * channels + c];
        m_framers[static_cast<size_t>(c)].feed(m_channel.data(), count);
    }
}

void CFFTaverager::OnBlock(CBlockFramer* framer, void* context) {
    auto* self = static_cast<CFFTaverager*>(context);
    const int N = self->m_settings.m_nFFTLength;
    float* block = framer->block();
    self->m_window.apply(block);
    FFTPowerSpectrum(block, N); // the bins below N / 2 alone are summed
    float* row = self->m_sums.data() + static_cast<size_t>(framer->m_nChannel) * N;
    for (int k = 0; k < N / 2; ++k)
        row[k] += block[k];
}

void CFFTaverager::getAverage(float* destination) const {
    if (!destination || m_sums.empty())
        return;
    const int N = m_settings.m_nFFTLength;
    for (size_t c = 0; c < m_framers.size(); ++c) {
        const float* row = m_sums.data() + c * static_cast<size_t>(N);
        float* out = destination + c * static_cast<size_t>(N);
        const long long blocks = m_framers[c].m_nBlocks;
        const double r = blocks > 0 ? 1.0 / static_cast<double>(blocks) : 0.0;
        for (int k = 0; k < N; ++k)
            out[k] = k < N / 2 ? static_cast<float>(row[k] * r) : row[k];
    }
}
