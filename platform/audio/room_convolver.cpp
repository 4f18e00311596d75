#include "platform/audio/room_convolver.h"

#include <algorithm>
#include <cmath>

QvxRoomConvolver::QvxRoomConvolver(const std::vector<float>& response, int blockFrames) {
    while (m_block < blockFrames)
        m_block *= 2;
    m_size = 2 * m_block;
    m_parts = std::max<int>(1, static_cast<int>((response.size() + m_block - 1) / m_block));
    m_cos.resize(m_size / 2);
    m_sin.resize(m_size / 2);
    for (int k = 0; k < m_size / 2; ++k) {
        m_cos[k] = std::cos(2.0 * M_PI * k / m_size);
        m_sin[k] = std::sin(2.0 * M_PI * k / m_size);
    }
    int bits = 0;
    while ((1 << bits) < m_size)
        ++bits;
    m_reverse.resize(m_size);
    for (int i = 0; i < m_size; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        m_reverse[i] = r;
    }
    const size_t total = static_cast<size_t>(m_parts) * m_size;
    m_partRe.assign(total, 0.0);
    m_partIm.assign(total, 0.0);
    for (int p = 0; p < m_parts; ++p) {
        double* re = &m_partRe[static_cast<size_t>(p) * m_size];
        double* im = &m_partIm[static_cast<size_t>(p) * m_size];
        for (int i = 0; i < m_block; ++i) {
            const size_t at = static_cast<size_t>(p) * m_block + i;
            if (at < response.size())
                re[i] = response[at];
        }
        transform(re, im, false);
    }
    m_histRe.assign(total, 0.0);
    m_histIm.assign(total, 0.0);
    m_window.assign(m_size, 0.0);
    m_out.assign(m_block, 0.0f);
    m_accRe.assign(m_size, 0.0);
    m_accIm.assign(m_size, 0.0);
}

void QvxRoomConvolver::transform(double* re, double* im, bool inverse) const {
    for (int i = 0; i < m_size; ++i) {
        const int j = m_reverse[i];
        if (j > i) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    const double sign = inverse ? 1.0 : -1.0;
    for (int len = 2; len <= m_size; len *= 2) {
        const int half = len / 2, step = m_size / len;
        for (int start = 0; start < m_size; start += len) {
            for (int k = 0; k < half; ++k) {
                const double wr = m_cos[k * step], wi = sign * m_sin[k * step];
                const int a = start + k, b = a + half;
                const double tr = re[b] * wr - im[b] * wi, ti = re[b] * wi + im[b] * wr;
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
            }
        }
    }
}

float QvxRoomConvolver::process(float x) {
    const float y = m_out[m_fill];
    m_window[m_block + m_fill] = x;
    if (++m_fill == m_block) {
        runBlock();
        m_fill = 0;
    }
    return y;
}

// Overlap-save: the window of the last two blocks is transformed once, every response piece meets
// the window that many blocks old, and the second half of the sum's inverse is the current block's
// output.
void QvxRoomConvolver::runBlock() {
    m_newest = (m_newest + 1) % m_parts;
    double* re = &m_histRe[static_cast<size_t>(m_newest) * m_size];
    double* im = &m_histIm[static_cast<size_t>(m_newest) * m_size];
    std::copy(m_window.begin(), m_window.end(), re);
    std::fill(im, im + m_size, 0.0);
    transform(re, im, false);

    std::fill(m_accRe.begin(), m_accRe.end(), 0.0);
    std::fill(m_accIm.begin(), m_accIm.end(), 0.0);
    for (int p = 0; p < m_parts; ++p) {
        const int slot = (m_newest - p + m_parts) % m_parts;
        const double* xr = &m_histRe[static_cast<size_t>(slot) * m_size];
        const double* xi = &m_histIm[static_cast<size_t>(slot) * m_size];
        const double* hr = &m_partRe[static_cast<size_t>(p) * m_size];
        const double* hi = &m_partIm[static_cast<size_t>(p) * m_size];
        double* ar = m_accRe.data();
        double* ai = m_accIm.data();
        for (int k = 0; k <= m_block; ++k) {
            ar[k] += xr[k] * hr[k] - xi[k] * hi[k];
            ai[k] += xr[k] * hi[k] + xi[k] * hr[k];
        }
    }
    // Real signals: the upper half of the spectrum mirrors the lower one.
    for (int k = 1; k < m_block; ++k) {
        m_accRe[m_size - k] = m_accRe[k];
        m_accIm[m_size - k] = -m_accIm[k];
    }
    transform(m_accRe.data(), m_accIm.data(), true);
    for (int i = 0; i < m_block; ++i)
        m_out[i] = static_cast<float>(m_accRe[m_block + i] / m_size);
    std::copy(m_window.begin() + m_block, m_window.end(), m_window.begin());
}
