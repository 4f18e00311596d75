/*
 * Loads limit points into two parallel vectors and interpolates between them.
 */
#include "production/limit_table.h"

#include <cmath>

#include "common/interpolation.h"
#include "common/number_files.h"

int CLimitTable::Read(const CString& path) {
    std::vector<float> x(kMaxPoints), y(kMaxPoints);
    // Cleared before reading, so a failed read leaves an empty table, not the previous file's
    // points.
    m_x.clear();
    m_y.clear();
    int n = ReadFloatXY(path, x.data(), y.data(), kMaxPoints);
    if (n < 0)
        return -1;
    // Points are dropped in pairs to keep both vectors aligned; the count returned can therefore
    // be below n.
    for (int i = 0; i < n; ++i)
        if (std::isfinite(x[i]) && std::isfinite(y[i])) {
            m_x.push_back(x[i]);
            m_y.push_back(y[i]);
        }
    return Count();
}

float CLimitTable::At(float f) const {
    return InterpolateTable(Count(), m_x.data(), m_y.data(), f, 1);
}
