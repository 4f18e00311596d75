#include "dsp/percentile.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// The 5 % value of values[lo..hi] by sorting, with the block's 2000 bins between its minimum and maximum:
// the lower edge of the bin after the ceil(0.05 * n)-th smallest value's bin.
double FivePercentValue(const std::vector<float>& values, int lo, int hi, double minimum, double maximum) {
    const int bins = 2000;
    std::vector<int> binOf;
    for (int k = lo; k <= hi; ++k) {
        int b = static_cast<int>(
            std::floor((values[static_cast<size_t>(k)] - minimum) * (1.0 / (maximum - minimum)) * bins));
        binOf.push_back(std::min(b, bins - 1));
    }
    std::sort(binOf.begin(), binOf.end());
    const int total = hi - lo + 1;
    const int rank = static_cast<int>(std::ceil(0.05 * total));
    return minimum + (maximum - minimum) / bins * (binOf[static_cast<size_t>(rank - 1)] + 1);
}

} // namespace

TEST(Percentile, SeriesSizesAt2000PerSecond) {
    CPercentile p;
    EXPECT_DOUBLE_EQ(p.getHop(), static_cast<double>(0.1f));
    std::vector<float> series(2000, 1.0f), out(100);
    EXPECT_EQ(p.computeSeries(series.data(), out.data(), 2000, 2000.0), 0); // shorter than 1.05 s
    // 2.1 s: blocks of 3000 fit from 0, 200, ... until 1200; then blocks of 2099 until s + 2098 < 4200.
    series.assign(4200, 1.0f);
    const int n = p.computeSeries(series.data(), out.data(), 4200, 2000.0);
    EXPECT_EQ(n, 11);
}

// Rate 4 gives half-windows of 2 samples. Every value is a multiple of 128 between 0 and 2048, so it lies
// exactly on the lower edge of bin 125 * v / 128 of 2000; with at most 19 values in a window the 5 % value
// is the lower edge of the bin after the window's smallest value.
TEST(Percentile, WindowsOfASmallBlockByHand) {
    const float block[8] = {512, 0, 1024, 2048, 256, 1536, 768, 1280};
    // i  window  smallest  reference (2048 / 2000 * (bin + 1))
    // 0  [0, 0]  512       513.024
    // 1  [0, 2]  0         1.024
    // 2  [0, 4]  0         1.024
    // 3  [0, 4]  0         1.024
    // 4  [1, 5]  0         1.024
    // 5  [2, 6]  256       257.024
    // 6  [4, 7]  256       257.024
    // 7  [6, 7]  768       769.024
    // Excess: (7424 - 1800.192) / 8. Windows centred on i would refer sample 4 to [2, 6] and miss it.
    CPercentile p;
    EXPECT_NEAR(p.blockExcess(block, 8, 4.0), 702.976, 1e-3);
}

TEST(Percentile, SlidingExcessEqualsTheDirectWindowedComputation) {
    std::mt19937 rng(3);
    std::normal_distribution<float> nd(60.0f, 5.0f);
    const double rate = 200.0;
    std::vector<float> block(static_cast<size_t>(1.5 * rate));
    for (float& v : block)
        v = nd(rng);
    const int count = static_cast<int>(block.size()); // 300 values, half-windows of 100
    const double minimum = *std::min_element(block.begin(), block.end());
    const double maximum = *std::max_element(block.begin(), block.end());
    float sum = 0;
    for (int i = 0; i < count; ++i) {
        // The first 101 samples look back to the start and as far ahead, the last 100 ahead to the end
        // and as far back; in between the window is the 201 samples from i - 101.
        int lo, hi;
        if (i <= 100) {
            lo = 0;
            hi = 2 * i;
        } else if (i < 200) {
            lo = i - 101;
            hi = i + 99;
        } else {
            lo = 2 * i - 300;
            hi = 299;
        }
        sum += static_cast<float>(block[static_cast<size_t>(i)] -
                                  FivePercentValue(block, lo, hi, minimum, maximum));
    }
    CPercentile p;
    EXPECT_NEAR(p.blockExcess(block.data(), count, rate), sum / count, 1e-4);
    EXPECT_GT(sum / count, 5.0f); // a normal series lies well above its local 5 % value
}
