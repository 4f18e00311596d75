/*
 * Looks up the other curve at each reference time past the threshold and hands the value pairs
 * over for sorting.
 */
#include "file_evaluation/pair_by_time.h"

#include <vector>

#include "common/float_matrix.h"

void PairByTime(const CFloatMatrix& reference, const CFloatMatrix& other, CFloatMatrix& out,
                double threshold) {
    std::vector<float> x, y;
    const float* values = reference.GetRow(0);
    const int64_t n = values ? reference.GetColumns() : 0;
    for (int64_t i = 0; i < n; ++i) {
        const float t = reference.GetX(i);
        // Written as a negation so that a time that is not a number is skipped too.
        if (!(t > static_cast<float>(threshold))) // the times are floats
            continue;
        x.push_back(values[i]);
        y.push_back(other.ValueAtX(t));
    }
    out.SetFromFloats(x.data(), y.data(), static_cast<int>(x.size()));
    out.SortByX();
}
