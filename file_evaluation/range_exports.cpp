/*
 * Converts ranges in seconds to block positions and whole-second offsets, with results bounded for
 * integer conversion.
 */
#include "file_evaluation/range_exports.h"

#include <cmath>

namespace {
// Beyond this a block index or a clock offset means a damaged value.
constexpr double kLimit = 1e12;
} // namespace

RangeBlocks RangeBlocksToCopy(double start, double end, double block) {
    RangeBlocks r;
    if (!(block > 0.0) || !std::isfinite(block) || !std::isfinite(start) || !std::isfinite(end) ||
        start < 0.0 || !(end > start))
        return r;
    // Start and length are cut separately: 1.9 to 3.1 s in 1 s blocks gives first 1 and count 1,
    // although three blocks are touched.
    const double first = std::trunc(start / block);
    const double count = std::trunc((end - start) / block);
    if (first > kLimit || count > kLimit)
        return r;
    r.first = static_cast<int64_t>(first);
    r.count = static_cast<int64_t>(count);
    return r;
}

double WholeSeconds(double seconds) {
    if (!std::isfinite(seconds))
        return 0.0;
    const double whole = std::trunc(seconds);
    return whole > kLimit ? kLimit : (whole < -kLimit ? -kLimit : whole);
}
