#include "common/sorting.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// A strict weak order also with not-a-number values (std::sort must not get less-than on NaN).
bool FloatLess(float a, float b) {
    return a < b || (!std::isnan(a) && std::isnan(b));
}

} // namespace

void SortFloats(float* values, int count) {
    if (!values || count < 2)
        return;
    std::sort(values, values + count, FloatLess);
}

void SortPairsByX(float* a, float* b, int count) {
    if (!a || !b || count < 2)
        return;
    std::vector<std::pair<float, float>> pairs(static_cast<size_t>(count));
    for (int i = 0; i < count; i++)
        pairs[static_cast<size_t>(i)] = {a[i], b[i]};
    std::sort(pairs.begin(), pairs.end(),
              [](const std::pair<float, float>& p, const std::pair<float, float>& q) {
                  return FloatLess(p.first, q.first);
              });
    for (int i = 0; i < count; i++) {
        a[i] = pairs[static_cast<size_t>(i)].first;
        b[i] = pairs[static_cast<size_t>(i)].second;
    }
}

void SortInt64(int64_t* values, int count, int* positions) {
    if (!values || count <= 0)
        return;
    if (!positions) {
        std::sort(values, values + count);
        return;
    }
    std::vector<std::pair<int64_t, int>> records(static_cast<size_t>(count));
    for (int i = 0; i < count; i++)
        records[static_cast<size_t>(i)] = {values[i], i};
    std::sort(
        records.begin(), records.end(),
        [](const std::pair<int64_t, int>& p, const std::pair<int64_t, int>& q) { return p.first < q.first; });
    for (int i = 0; i < count; i++) {
        values[i] = records[static_cast<size_t>(i)].first;
        positions[i] = records[static_cast<size_t>(i)].second;
    }
}
