/*
 * Builds a histogram of absolute samples block by block and reads a quantile from it. AddBlock
 * bins each block over its own peak, then merges it with the running histogram on whichever of the
 * two ranges is wider. Once the blocks are in, accumulate turns the counts into cumulative shares,
 * and GetPercentile searches those, so it sees nothing added after the last accumulate.
 */
#include "production/harvel_dsp_percentile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "common/debug_printf.h"

void CHarvelDSPpercentile::Reset() {
    m_fRangeLow = m_fRangeHigh = 0.0f;
    m_fBlockMin = m_fBlockMax = 0.0f;
    std::memset(m_histogram, 0, sizeof m_histogram);
    std::memset(m_blockHistogram, 0, sizeof m_blockHistogram);
    std::memset(m_cumulative, 0, sizeof m_cumulative);
}

namespace {
// With a peak of 0.5 the width is 0.0005, so 0.2502 falls into bin 500. The peak itself would give
// about 1000 and is held in the last bin, 999.
int BinOf(double value, double width) {
    // A zero width (a silent block or range) puts everything into bin 0 instead of dividing by it.
    if (!(width > 0.0))
        return 0;
    const double k = std::floor(value / width);
    // Written as a negation so that a NaN quotient also ends in the last bin and never reaches the
    // integer cast.
    if (!(k < CHarvelDSPpercentile::N - 1))
        return CHarvelDSPpercentile::N - 1;
    return k > 0.0 ? static_cast<int>(k) : 0;
}
} // namespace

void CHarvelDSPpercentile::AddBlock(const float* x, int n) {
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
        peak = std::fmax(peak, std::fabs(x[i]));
    m_fBlockMax = peak;
    m_fBlockMin = 0.0f;

    std::memset(m_blockHistogram, 0, sizeof m_blockHistogram);
    const double blockWidth = static_cast<double>(m_fBlockMax) / N;
    const double rangeWidth = (static_cast<double>(m_fRangeHigh) - m_fRangeLow) / N;
    for (int i = 0; i < n; ++i)
        ++m_blockHistogram[BinOf(std::fabs(x[i]), blockWidth)];

    // Equal ends mean no range yet, after Reset or while only silence has come, so the block's
    // histogram and peak are taken over as they are.
    if (m_fRangeLow == m_fRangeHigh) {
        std::memcpy(m_histogram, m_blockHistogram, sizeof m_histogram);
        m_fRangeLow = 0.0f;
        m_fRangeHigh = m_fBlockMax;
    } else if (m_fRangeHigh >= m_fBlockMax) {
        // The block is no louder than the range, so its bins move by their lower edge onto the
        // wider scale: with a range of 1.0 and a block peak of 0.25, block bin 402 (0.1005) is
        // added to bin 100.
        for (int i = 0; i < N; ++i)
            if (m_blockHistogram[i])
                m_histogram[BinOf(i * blockWidth, rangeWidth)] += m_blockHistogram[i];
    } else {
        // A louder block: the old counts move onto the block's scale instead, and the merged
        // result becomes the histogram. m_blockHistogram then holds the merged counts too.
        for (int i = 0; i < N; ++i)
            if (m_histogram[i])
                m_blockHistogram[BinOf(i * rangeWidth, blockWidth)] += m_histogram[i];
        std::memcpy(m_histogram, m_blockHistogram, sizeof m_histogram);
        m_fRangeHigh = m_fBlockMax;
    }
}

void CHarvelDSPpercentile::accumulate() {
    int64_t total = 0;
    for (int i = 0; i < N; ++i)
        total += m_histogram[i];
    DebugTrace("CHarvelDSPpercentile::accumulate total min %f max %f cnt %i\n", m_fRangeLow, m_fRangeHigh,
               static_cast<int>(std::min<int64_t>(total, INT_MAX)));
    float sum = 0.0f;
    for (int j = 0; j < N; ++j) {
        sum += static_cast<float>(m_histogram[j]);
        m_cumulative[j] = sum;
    }
    // An empty histogram gets shares of 0, so nothing is divided by zero and GetPercentile returns
    // 0.
    const double last = m_cumulative[N - 1];
    for (int j = 0; j < N; ++j)
        m_cumulative[j] = last > 0.0 ? m_cumulative[j] / last : 0.0;
}

// The result is relative to the loudest sample, not an absolute level: if the share first reaches
// 0.9 in bin 300, it is 0.3.
float CHarvelDSPpercentile::GetPercentile(float p) const {
    if (!(p > 0.0f) || !(p < 1.0f))
        return 0.0f;
    for (int i = 0; i < N; ++i)
        if (m_cumulative[i] >= p)
            return static_cast<float>(i) / N;
    return 0.0f;
}
