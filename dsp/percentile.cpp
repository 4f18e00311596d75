#include "dsp/percentile.h"

#include <cmath>
#include <vector>

namespace {

// Counts per bin with prefix sums in O(log n), for the 5 % look-ups of sliding windows.
class BinCounter {
public:
    explicit BinCounter(int n) : m_tree(static_cast<size_t>(n) + 1, 0), m_n(n) {}
    void add(int bin, int delta) {
        for (int i = bin + 1; i <= m_n; i += i & -i)
            m_tree[static_cast<size_t>(i)] += delta;
    }
    // Smallest k with (count of bins 0..k-1) >= target, or m_n when there is none below m_n.
    int firstReaching(double target) const {
        if (target <= 0.0)
            return 0;
        int pos = 0;
        long below = 0;
        int step = 1;
        while (step * 2 <= m_n)
            step *= 2;
        for (; step; step >>= 1) {
            const int next = pos + step;
            if (next <= m_n && below + m_tree[static_cast<size_t>(next)] < target) {
                pos = next;
                below += m_tree[static_cast<size_t>(next)];
            }
        }
        return pos + 1;
    }

private:
    std::vector<long> m_tree;
    int m_n;
};

} // namespace

float CPercentile::blockExcess(const float* block, int count, double rate) {
    if (!block || count <= 0)
        return 0.0f;
    CHistogramIndexed& H = m_indexed;
    H.prepare(block, count);
    const int n = H.m_nBins;
    const int h = static_cast<int>(std::floor(rate * 0.5));
    BinCounter bins(n);
    int a = 0, b = 0; // current window [a, b)
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        int start = 0, len = 0;
        if (h >= i) {
            start = 0;
            len = 2 * i + 1;
        }
        if (h < i && i < count - h) {
            start = i - h - 1;
            len = 2 * h + 1;
        }
        if (i >= count - h) {
            start = 2 * i - count;
            len = 2 * (count - i);
        }
        if (start < 0) {
            len += start;
            start = 0;
        }
        int end = start + len > count ? count : start + len;
        if (end < start)
            end = start;
        // Move the window edges; each sample enters and leaves at most once per direction change.
        while (b < end)
            bins.add(H.m_index[static_cast<size_t>(b++)], 1);
        while (b > end)
            bins.add(H.m_index[static_cast<size_t>(--b)], -1);
        while (a < start)
            bins.add(H.m_index[static_cast<size_t>(a++)], -1);
        while (a > start)
            bins.add(H.m_index[static_cast<size_t>(--a)], 1);
        const int total = end - start;
        const int k = bins.firstReaching(0.05 * total);
        const double ref = k < n ? H.m_dMin + (H.m_dMax - H.m_dMin) / n * k : H.m_dMax;
        sum += static_cast<float>(block[i] - ref);
    }
    return sum / static_cast<float>(count);
}

int CPercentile::computeSeries(const float* series, float* results, int length, double rate) {
    m_nResults = 0;
    if (!series || !results || length <= 0 || !(rate > 0.0))
        return 0;
    const int E = static_cast<int>(static_cast<double>(m_fBlockLength) * rate);
    const int G = static_cast<int>(static_cast<double>(m_fShortBlockLength) * rate);
    const int F = static_cast<int>(rate * m_dHop);
    if (F <= 0 || G <= 0)
        return 0;
    const int steps = length / F;
    for (int i = 0; i < steps; ++i) {
        const int s = i * F;
        int len;
        if (s + E - 1 <= length - 1)
            len = E;
        else if (s + G - 1 <= length - 1)
            len = G;
        else
            break;
        results[i] = blockExcess(series + s, len, rate);
        m_nResults = i + 1;
    }
    return m_nResults;
}
