#include "common/sorting.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

TEST(Sorting, SortFloats) {
    std::vector<float> v = {3, -1, 2.5f, 0, -1};
    SortFloats(v.data(), static_cast<int>(v.size()));
    EXPECT_EQ(v, (std::vector<float>{-1, -1, 0, 2.5f, 3}));
    SortFloats(nullptr, 0);
}

TEST(Sorting, NotANumberGoesToTheEnd) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> v;
    for (int i = 0; i < 100; i++)
        v.push_back(i % 7 == 0 ? nan : static_cast<float>((i * 37) % 50));
    SortFloats(v.data(), static_cast<int>(v.size()));
    int nans = 0;
    for (size_t i = 0; i < v.size(); i++) {
        if (std::isnan(v[i])) {
            nans++;
        } else {
            EXPECT_EQ(nans, 0) << "a number after a NaN at " << i;
        }
        if (i > 0 && !std::isnan(v[i])) {
            EXPECT_LE(v[i - 1], v[i]);
        }
    }
    EXPECT_EQ(nans, 15);
}

TEST(Sorting, SortFloatPairsMovesBothArrays) {
    float a[] = {300, 100, 200};
    float b[] = {3, 1, 2};
    SortFloatPairs(a, b, 3);
    EXPECT_EQ(std::vector<float>(a, a + 3), (std::vector<float>{100, 200, 300}));
    EXPECT_EQ(std::vector<float>(b, b + 3), (std::vector<float>{1, 2, 3}));
}

TEST(Sorting, SortInt64WithPositions) {
    int64_t v[] = {30, 10, 20};
    int positions[3] = {-1, -1, -1};
    SortInt64(v, 3, positions);
    EXPECT_EQ(std::vector<int64_t>(v, v + 3), (std::vector<int64_t>{10, 20, 30}));
    EXPECT_EQ(std::vector<int>(positions, positions + 3), (std::vector<int>{1, 2, 0}));
    int64_t big[] = {INT64_MAX, INT64_MIN, 0};
    SortInt64(big, 3, nullptr);
    EXPECT_EQ(std::vector<int64_t>(big, big + 3), (std::vector<int64_t>{INT64_MIN, 0, INT64_MAX}));
}

} // namespace
