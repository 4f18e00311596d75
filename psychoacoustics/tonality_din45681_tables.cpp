#include "psychoacoustics/tonality_din45681_tables.h"

#include <cmath>

void CTonalityDIN45681Tables::PrepareBands(int lines, double spacing, double firstFrequency) {
    const int N = lines < 0 ? 0 : (lines > kMaxLines ? kMaxLines : lines);
    m_lines = lines;
    m_spacing = spacing;
    m_firstFrequency = firstFrequency;
    for (int i = 1; i <= N; ++i) {
        const double f = firstFrequency + (i - 1) * spacing;
        m_frequency[i] = f;
        m_maskingIndex[i] = -2.0 - std::log10(1.0 + std::pow(f / 502.0, 2.5));
        m_criticalBandwidth[i] = 0.0;
        m_lower[i] = 0;
        m_upper[i] = 0;
    }
    int first = N >= 1 && firstFrequency == 0.0 ? 2 : 1;
    int below = 0;
    for (int i = first; i <= N; ++i)
        if (m_frequency[i] < 90.0)
            ++below;
    first += below;
    m_firstSearched = first;
    m_lastSearched = first - 1;
    for (int i = first; i <= N; ++i) {
        const double f = m_frequency[i];
        const double dfc = 25.0 + 75.0 * std::pow(1.0 + 1.4 * (f / 1000.0) * (f / 1000.0), 0.69);
        m_criticalBandwidth[i] = dfc;
        const double f1 = (std::sqrt(dfc * dfc + 4.0 * f * f) - dfc) / 2.0;
        int lo = 2;
        while (lo < N && !(m_frequency[lo] >= f1))
            ++lo;
        int j = lo;
        while (j < N && !(m_frequency[j] >= f1 + dfc))
            ++j;
        m_lower[i] = lo;
        m_upper[i] = j - 1;
        if (m_upper[i] >= N - 1) {
            m_lastSearched = i;
            break;
        }
    }
}
