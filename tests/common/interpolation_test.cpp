#include "common/interpolation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Interpolation, TableIsClampedOutsideAndLinearInside) {
    const float xs[] = {100, 1000};
    const float ys[] = {0, 10};
    struct Case {
        float x;
        int logX;
        float expected;
    } cases[] = {
        {550, 0, 5}, {316.2278f, 1, 5}, {50, 0, 0},  {50, 1, 0},    {2000, 0, 10},
        {100, 0, 0}, {1000, 1, 10},     {190, 0, 1}, {1000, 0, 10},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(InterpolateTable(2, xs, ys, c.x, c.logX), c.expected, 1e-5) << c.x << " log " << c.logX;
        EXPECT_NEAR(InterpolateTable64(2, xs, ys, c.x, c.logX), c.expected, 1e-5) << c.x << " log " << c.logX;
    }
    EXPECT_FLOAT_EQ(InterpolateTableLinear(2, xs, ys, 550), 5);
    EXPECT_FLOAT_EQ(InterpolateTable64Linear(2, xs, ys, 550), 5);
}

TEST(Interpolation, FindsTheRightIntervalInALongerTable) {
    const float xs[] = {0, 1, 2, 4, 8};
    const float ys[] = {0, 10, 0, 20, 20};
    EXPECT_FLOAT_EQ(InterpolateTable(5, xs, ys, 0.5f, 0), 5);
    EXPECT_FLOAT_EQ(InterpolateTable(5, xs, ys, 1.0f, 0), 10);
    EXPECT_FLOAT_EQ(InterpolateTable(5, xs, ys, 1.5f, 0), 5);
    EXPECT_FLOAT_EQ(InterpolateTable(5, xs, ys, 3.0f, 0), 10);
    EXPECT_FLOAT_EQ(InterpolateTable(5, xs, ys, 7.0f, 0), 20);
}

TEST(Interpolation, DegenerateTables) {
    const float xs[] = {5};
    const float ys[] = {42};
    EXPECT_EQ(InterpolateTable(0, xs, ys, 1, 0), 0);
    EXPECT_EQ(InterpolateTable(-4, xs, ys, 1, 0), 0);
    EXPECT_EQ(InterpolateTable(1, xs, ys, 100, 0), 42);
    EXPECT_EQ(InterpolateTable64(1, xs, ys, -100, 1), 42);
    EXPECT_EQ(InterpolateTable64(0, xs, ys, 1, 0), 0);
}

TEST(Interpolation, LinearInterpolateDoesNotClamp) {
    EXPECT_DOUBLE_EQ(LinearInterpolate(0, 10, 0, 100, 5), 50);
    EXPECT_DOUBLE_EQ(LinearInterpolate(0, 10, 0, 100, 20), 200);
    EXPECT_DOUBLE_EQ(LinearInterpolate(0, 10, 0, 100, -1), -10);
}

TEST(Interpolation, RegressionOfPointsOnALine) {
    const float x[] = {0, 1, 2};
    const float y[] = {1, 3, 5};
    double slope = 0, intercept = 0, nonlin = -1;
    LinearRegression(3, x, y, &slope, &intercept, &nonlin);
    EXPECT_NEAR(slope, 2, 1e-12);
    EXPECT_NEAR(intercept, 1, 1e-12);
    EXPECT_NEAR(nonlin, 0, 1e-9);
    LinearRegression(3, x, y, &slope, &intercept, nullptr);
    EXPECT_NEAR(slope, 2, 1e-12);
}

TEST(Interpolation, RegressionNonLinearityIsPerMilleOfUnexplainedVariance) {
    // y = x^2 at -1, 0, 1: the best line is flat (r^2 = 0).
    const float x[] = {-1, 0, 1};
    const float y[] = {1, 0, 1};
    double slope, intercept, nonlin;
    LinearRegression(3, x, y, &slope, &intercept, &nonlin);
    EXPECT_NEAR(slope, 0, 1e-12);
    EXPECT_NEAR(intercept, 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(nonlin, 1000, 1e-9);
    // Four points with r^2 = 0.64: 360 per mille.
    const float x4[] = {1, 2, 3, 4};
    const float y4[] = {1, 3, 2, 4};
    LinearRegression(4, x4, y4, &slope, &intercept, &nonlin);
    EXPECT_NEAR(slope, 0.8, 1e-12);
    EXPECT_NEAR(intercept, 0.5, 1e-12);
    EXPECT_NEAR(nonlin, 1000 * (1 - 0.64), 1e-9);
}

} // namespace
