#include "common/random_numbers.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(RandomNumbers, FifteenBitDrawsCoverTheirRange) {
    SeedRand15(12345);
    int lo = RAND15_MAX, hi = 0;
    std::set<int> seen;
    for (int i = 0; i < 200000; i++) {
        int r = Rand15();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, RAND15_MAX);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
        seen.insert(r);
    }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, RAND15_MAX);
    EXPECT_GT(seen.size(), 32000u);
}

TEST(RandomNumbers, SeedingRepeatsTheSequence) {
    SeedRand15(7);
    int a[5];
    for (int& v : a)
        v = Rand15();
    SeedRand15(7);
    for (int v : a)
        EXPECT_EQ(Rand15(), v);
}

TEST(RandomNumbers, Random32IsFirstDrawPlusSecondTimes65536) {
    SeedRand15(99);
    const int r1 = Rand15();
    const int r2 = Rand15();
    SeedRand15(99);
    EXPECT_EQ(Random32(), r1 + r2 * 65536);
    bool sawHigh = false;
    for (int i = 0; i < 100000; i++) {
        const unsigned v = static_cast<unsigned>(Random32());
        ASSERT_EQ(v & 0x80008000u, 0u);
        sawHigh = sawHigh || v > 0x40000000u;
    }
    EXPECT_TRUE(sawHigh);
}

TEST(RandomNumbers, AlphanumericTexts) {
    SeedRand15(3);
    const CString s = RandomAlphanumeric(2000);
    EXPECT_EQ(s.GetLength(), 2000);
    bool digit = false, upper = false, lower = false;
    for (int i = 0; i < s.GetLength(); i++) {
        const char c = s[i];
        ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << c;
        digit = digit || (c >= '0' && c <= '9');
        upper = upper || (c >= 'A' && c <= 'Z');
        lower = lower || (c >= 'a' && c <= 'z');
    }
    EXPECT_TRUE(digit && upper && lower);
    EXPECT_EQ(RandomAlphanumeric(0), "");
    EXPECT_EQ(RandomAlphanumeric(-5), "");
}

} // namespace
