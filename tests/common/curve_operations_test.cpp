#include "common/curve_operations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using Floats = std::vector<float>;

struct OpCase {
    unsigned code;
    Floats a, b;
    int flags;
    double factor;
    Floats expected;
};

const OpCase kCases[] = {
    {0, {1, -2, 3}, {9, 9, 9}, 0, 0, {1, -2, 3}},
    {1, {1, 2, 3}, {10, 20, 30}, 0, 0, {11, 22, 33}},
    {2, {1, 2, 3}, {10, 20, 30}, 0, 0, {-9, -18, -27}},
    {3, {1, 2, 3}, {10, 20, 30}, 0, 0, {10, 40, 90}},
    {4, {1, 2, 3}, {2, 4, 0.5f}, 0, 0, {0.5f, 0.5f, 6}},
    {5, {1, 5, 3}, {2, 4, 3}, 0, 0, {2, 5, 3}},
    {6, {1, 5, 3}, {2, 4, 3}, 0, 0, {1, 4, 3}},
    {7, {-1, 2, -3.5f}, {}, 0, 0, {1, 2, 3.5f}},
    {8, {4, 9, 2}, {}, 0, 0, {2, 3, std::sqrt(2.0f)}},
    {9, {1, static_cast<float>(M_E), 10}, {}, 0, 0, {0, 1, static_cast<float>(std::log(10.0))}},
    {10, {1, 4, 9}, {}, 0, 0, {0, 3, 5}},
    {11, {1, 1, 1, 1}, {}, 0, 0, {1, 2, 3, 4}},
    {12, {1, 1, 1, 1}, {}, 0, 0, {1, 3, 6, 10}},
    {13, {1, -2, 0}, {}, 0, 0, {-1, 2, 0}},
    {14, {2, -4, 0.5f}, {}, 0, 0, {0.5f, -0.25f, 2}},
    {15, {1, 2, 3}, {}, 0, 2.5, {2.5f, 5, 7.5f}},
    {16, {1, 2, 3}, {}, 0, -1.5, {-0.5f, 0.5f, 1.5f}},
    // Bit 0 of the flags scales DIFF, INTEG and INTEG2 from element 1 on.
    {11, {2, 2, 2}, {}, 1, 0.5, {2, 2, 3}},
    {10, {1, 4, 9}, {}, 1, 2.0, {0, 6, 10}},
    {12, {1, 1, 1, 1}, {}, 3, 10.0, {1, 30, 60, 100}},
    {11, {2, 2, 2}, {}, 2, 0.5, {2, 4, 6}},
    // Other codes ignore the flag.
    {1, {1, 2}, {1, 1}, 1, 100.0, {2, 3}},
};

TEST(CurveOperations, EachCodeWithSeparateArrays) {
    for (const OpCase& c : kCases) {
        Floats b = c.b.empty() ? Floats(c.a.size(), 0.0f) : c.b;
        Floats result(c.a.size(), -99.0f);
        ApplyCurveOperation(c.code, static_cast<int>(c.a.size()), c.a.data(), b.data(), result.data(),
                            c.flags, &c.factor);
        for (size_t i = 0; i < c.a.size(); i++)
            EXPECT_FLOAT_EQ(result[i], c.expected[i])
                << "code " << c.code << " flags " << c.flags << " i " << i;
    }
}

TEST(CurveOperations, InPlaceGivesTheSameResult) {
    for (const OpCase& c : kCases) {
        Floats b = c.b.empty() ? Floats(c.a.size(), 0.0f) : c.b;
        Floats data = c.a;
        ApplyCurveOperation(c.code, static_cast<int>(data.size()), data.data(), b.data(), data.data(),
                            c.flags, &c.factor);
        for (size_t i = 0; i < data.size(); i++)
            EXPECT_FLOAT_EQ(data[i], c.expected[i])
                << "code " << c.code << " flags " << c.flags << " i " << i;
    }
}

TEST(CurveOperations, UnknownCodesAndEmptyCountsWriteNothing) {
    Floats a = {1, 2}, b = {3, 4}, result = {7, 7};
    double f = 2.0;
    ApplyCurveOperation(17, 2, a.data(), b.data(), result.data(), 1, &f);
    ApplyCurveOperation(1000, 2, a.data(), b.data(), result.data(), 1, &f);
    ApplyCurveOperation(1, 0, a.data(), b.data(), result.data(), 1, &f);
    ApplyCurveOperation(1, -3, a.data(), b.data(), result.data(), 1, &f);
    EXPECT_EQ(result, (Floats{7, 7}));
}

TEST(CurveOperations, DivisionByZeroStoresInfinity) {
    Floats a = {1, 0}, b = {0, 0}, result(2);
    ApplyCurveOperation(4, 2, a.data(), b.data(), result.data(), 0, nullptr);
    EXPECT_TRUE(std::isinf(result[0]));
    EXPECT_TRUE(std::isnan(result[1]));
}

TEST(CurveOperations, ScalarForm) {
    struct Case {
        unsigned code;
        double a, b, expected;
    } cases[] = {
        {0, 3, 4, 3},   {1, 3, 4, 7},  {2, 3, 4, -1}, {3, 3, 4, 12},          {4, 3, 4, 0.75},
        {5, 3, 4, 4},   {6, 3, 4, 3},  {7, -3, 4, 3}, {8, 16, 0, 4},          {9, 1, 0, 0},
        {10, 3, 4, 3},  {11, 3, 4, 3}, {12, 3, 4, 3}, {13, 3, 4, -3},         {14, 4, 0, 0.25},
        {15, 3, 4, 12}, {16, 3, 4, 7}, {17, 3, 4, 0}, {0xFFFFFFFFu, 3, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ApplyScalarCurveOperation(c.code, c.a, c.b), c.expected) << c.code;
}

TEST(CurveOperations, NamesInCodeOrder) {
    const char* expected[] = {"NONE", "ADD",  "SUB",   "MUL",    "DIV", "MAX",      "MIN",   "ABS",   "SQRT",
                              "LOG",  "DIFF", "INTEG", "INTEG2", "INV", "RECIPROC", "SCALE", "OFFSET"};
    char buffer[256];
    for (unsigned code = 0; code <= 16; code++) {
        EXPECT_EQ(GetCurveOperationName(code, buffer), static_cast<int>(strlen(expected[code])));
        EXPECT_STREQ(buffer, expected[code]);
    }
    EXPECT_EQ(GetCurveOperationName(16, buffer), 6);
    std::strcpy(buffer, "junk");
    EXPECT_EQ(GetCurveOperationName(17, buffer), 0);
    EXPECT_STREQ(buffer, "");
}

} // namespace
