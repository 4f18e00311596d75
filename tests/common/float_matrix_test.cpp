#include "common/float_matrix.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "common/decimal_comma.h"
#include "platform/framework/exceptions.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(FloatMatrix, NewMatrixIsEmpty) {
    CFloatMatrix m;
    EXPECT_EQ(m.GetColumns(), 0);
    EXPECT_EQ(m.m_rows, 0);
    EXPECT_EQ(m.m_capacity, 0);
    EXPECT_EQ(m.GetXArray(), nullptr);
    EXPECT_EQ(m.GetRow(0), nullptr);
    EXPECT_EQ(m.Get(0, 0), 0.0f);
    m.Set(5.0f, 0, 0); // no buffer: nothing happens
    EXPECT_EQ(m.MinValue(), 1e27f);
    EXPECT_EQ(m.MaxValue(), -1e27f);
    EXPECT_EQ(m.MinX(), 1e27f);
    EXPECT_EQ(m.MaxX(), -1e27f);
    EXPECT_EQ(m.XOfMaxValue(), 0.0f);
    EXPECT_EQ(m.InterpolateAt(1.0f, 0), 0.0f);
}

TEST(FloatMatrix, SetFromFloatsGivesOneRow) {
    const float x[] = {100, 200, 400};
    const float y[] = {1, 3, 2};
    CFloatMatrix m;
    m.m_xStep = 7;
    m.SetFromFloats(x, y, 3);
    EXPECT_EQ(m.GetColumns(), 3);
    EXPECT_EQ(m.m_rows, 1);
    EXPECT_EQ(m.m_xStep, 0.0);
    EXPECT_EQ(m.Get(1, 0), 3.0f);
    EXPECT_EQ(m.Get(3, 0), 0.0f);
    EXPECT_EQ(m.Get(0, 1), 0.0f);
    EXPECT_EQ(m.Get(-1, 0), 0.0f);
    EXPECT_EQ(m.GetX(2), 400.0f);
    EXPECT_EQ(m.GetX(3), 0.0f);
    EXPECT_EQ(m.GetRow(1), nullptr);
    EXPECT_EQ(m.MaxValue(), 3.0f);
    EXPECT_EQ(m.MinValue(), 1.0f);
    EXPECT_EQ(m.XOfMaxValue(), 200.0f);
    EXPECT_EQ(m.MinX(), 100.0f);
    EXPECT_EQ(m.MaxX(), 400.0f);

    const double dx[] = {1.5, 2.5};
    const double dy[] = {0.1, 0.2};
    m.SetFromDoubles(dx, dy, 2);
    EXPECT_EQ(m.GetColumns(), 2);
    EXPECT_EQ(m.Get(1, 0), 0.2f);
    EXPECT_EQ(m.GetX(0), 1.5f);
}

TEST(FloatMatrix, XOfMaxValueTakesTheFirstMaximum) {
    const float x[] = {1, 2, 3, 4};
    const float y[] = {0, 5, 5, 1};
    CFloatMatrix m;
    m.SetFromFloats(x, y, 4);
    EXPECT_EQ(m.XOfMaxValue(), 2.0f);
}

TEST(FloatMatrix, StepFills) {
    CFloatMatrix m;
    const float y[] = {4, 5, 6};
    m.SetFromFloatsStep(0.5, y, 3);
    EXPECT_EQ(m.GetX(2), 1.0f);
    EXPECT_EQ(m.Get(2, 0), 6.0f);
    m.SetFromFloatsStep(0.25, nullptr, 4);
    for (int c = 0; c < 4; c++) {
        EXPECT_EQ(m.Get(c, 0), 0.0f);
        EXPECT_EQ(m.GetX(c), 0.25f * c);
    }
    m.Set(9, 1, 0);
    m.SetLinearX(2.0, 3);
    EXPECT_EQ(m.GetColumns(), 3);
    EXPECT_EQ(m.Get(1, 0), 0.0f);
    EXPECT_EQ(m.GetX(2), 4.0f);
}

TEST(FloatMatrix, ResizeKeepsBuffersThatAreLargeEnough) {
    CFloatMatrix m;
    EXPECT_EQ(m.Resize(8, 1), 8);
    float* data = m.GetRow(0);
    m.Set(42, 5, 0);
    EXPECT_EQ(m.Resize(4, 2), 8);
    EXPECT_EQ(m.GetRow(0), data) << "capacity 8 is enough";
    EXPECT_EQ(m.m_capacity, 8);
    EXPECT_EQ(m.Get(1, 1), 42.0f) << "values stay where they are in the buffer";
    EXPECT_EQ(m.Resize(2, 2), 4);
    EXPECT_EQ(m.GetRow(0), data);
    EXPECT_EQ(m.Resize(3, 3), 9);
    EXPECT_EQ(m.m_capacity, 9);
    EXPECT_EQ(m.Resize(-5, 2), 0);
    EXPECT_EQ(m.GetColumns(), 0);
    EXPECT_EQ(m.Resize(3, -1), 0);
    EXPECT_EQ(m.m_rows, 0);
}

TEST(FloatMatrix, XAxisGrowsWithTheColumnsWithinTheCapacity) {
    CFloatMatrix m;
    m.Resize(10, 10);
    for (int c = 0; c < 10; c++)
        m.SetX(static_cast<float>(c), c);
    float* data = m.GetRow(0);
    EXPECT_EQ(m.Resize(50, 2), 100);
    EXPECT_EQ(m.GetRow(0), data);
    for (int c = 0; c < 50; c++)
        m.SetXInt(1000 + c, c); // every column has its x value (checked by the address sanitizer)
    EXPECT_EQ(m.GetX(49), 1049.0f);
    EXPECT_EQ(m.MaxX(), 1049.0f);
    m.Resize(10, 10);
    EXPECT_EQ(m.GetX(9), 1009.0f);
    m.Resize(50, 2);
    EXPECT_EQ(m.GetX(49), 1049.0f);
}

TEST(FloatMatrix, FreeDropsTheBuffers) {
    CFloatMatrix m;
    m.SetFromFloatsStep(1.0, nullptr, 4);
    m.m_xStep = 0.5;
    m.m_title = "kept";
    m.Free();
    EXPECT_EQ(m.GetColumns(), 0);
    EXPECT_EQ(m.m_capacity, 0);
    EXPECT_EQ(m.m_rows, 1);
    EXPECT_EQ(m.GetXArray(), nullptr);
    EXPECT_EQ(m.GetRow(0), nullptr);
    EXPECT_EQ(m.GetX(5), 2.5f);
    EXPECT_EQ(m.m_title, "kept");
    m.Free();
}

TEST(FloatMatrix, AccessAndConversions) {
    CFloatMatrix m;
    m.Resize(3, 2);
    m.SetDouble(1.0, 0, 0);
    m.SetDouble(10.0, 1, 0);
    m.SetInt(100, 2, 0);
    const float second[] = {0.1f, 1.0f, 1000.0f};
    m.SetRowFromFloats(second, 1);
    m.SetRowFromFloats(second, 2); // no such row
    m.Set(5, 3, 0);
    m.To20Log10();
    EXPECT_FLOAT_EQ(m.Get(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(m.Get(1, 0), 20.0f);
    EXPECT_FLOAT_EQ(m.Get(2, 0), 40.0f);
    EXPECT_FLOAT_EQ(m.Get(0, 1), -20.0f);
    EXPECT_FLOAT_EQ(m.Get(2, 1), 60.0f);
    m.FromDB20();
    EXPECT_FLOAT_EQ(m.Get(1, 0), 10.0f);
    EXPECT_FLOAT_EQ(m.Get(2, 1), 1000.0f);
    m.Sqrt();
    EXPECT_FLOAT_EQ(m.Get(2, 0), 10.0f);
    m.Set(0, 0, 0);
    m.To20Log10();
    EXPECT_TRUE(std::isinf(m.Get(0, 0)) && m.Get(0, 0) < 0);
    m.Set(-4, 0, 0);
    m.Sqrt();
    EXPECT_TRUE(std::isnan(m.Get(0, 0)));
}

TEST(FloatMatrix, SubtractAndOffsetX) {
    const float x[] = {1, 2, 3};
    const float a[] = {10, 20, 30};
    const float b[] = {1, 2};
    CFloatMatrix m, other;
    m.SetFromFloats(x, a, 3);
    other.SetFromFloats(x, b, 2);
    m.Subtract(other);
    EXPECT_EQ(m.Get(0, 0), 9.0f);
    EXPECT_EQ(m.Get(1, 0), 18.0f);
    EXPECT_EQ(m.Get(2, 0), 30.0f) << "0 where the other has no value";
    m.OffsetX(0.5f);
    EXPECT_EQ(m.GetX(0), 1.5f);
    EXPECT_EQ(m.GetX(2), 3.5f);
}

TEST(FloatMatrix, InterpolateAt) {
    const float x[] = {100, 200, 400};
    const float y[] = {10, 20, 40};
    CFloatMatrix m;
    m.SetFromFloats(x, y, 3);
    struct {
        float x;
        float expected;
    } cases[] = {{50, 10}, {100, 10}, {150, 15}, {300, 30}, {400, 40}, {1000, 40}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(m.InterpolateAt(c.x, 0), c.expected) << c.x;
    EXPECT_EQ(m.InterpolateAt(150, 1), 0.0f);
    const float one[] = {5};
    m.SetFromFloats(x, one, 1);
    EXPECT_EQ(m.InterpolateAt(1000, 0), 5.0f);
}

TEST(FloatMatrix, CopyToCopiesValuesButNotTexts) {
    CFloatMatrix m;
    m.Resize(3, 2);
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 3; c++) {
            m.SetInt(r * 10 + c, c, r);
            m.SetXInt(c * 100, c);
        }
    m.m_xStep = 0.25;
    m.m_title = "source";
    CFloatMatrix d;
    d.m_title = "mine";
    d.m_yLabel = "dB";
    d.Resize(100, 1);
    m.CopyTo(d);
    EXPECT_EQ(d.GetColumns(), 3);
    EXPECT_EQ(d.m_rows, 2);
    EXPECT_EQ(d.Get(2, 1), 12.0f);
    EXPECT_EQ(d.GetX(2), 200.0f);
    EXPECT_EQ(d.m_xStep, 0.25);
    EXPECT_EQ(d.m_title, "mine");
    EXPECT_EQ(d.m_yLabel, "dB");
    m.CopyTo(m);
    EXPECT_EQ(m.Get(2, 1), 12.0f) << "copying onto itself changes nothing";
}

TEST(FloatMatrix, SortByXMovesRowZeroOnly) {
    CFloatMatrix m;
    m.Resize(3, 2);
    const float xs[] = {3, 1, 2};
    for (int c = 0; c < 3; c++) {
        m.SetX(xs[c], c);
        m.Set(xs[c] * 10, c, 0);
        m.SetInt(c, c, 1);
    }
    m.SortByX();
    for (int c = 0; c < 3; c++) {
        EXPECT_EQ(m.GetX(c), c + 1.0f);
        EXPECT_EQ(m.Get(c, 0), (c + 1.0f) * 10);
        EXPECT_EQ(m.Get(c, 1), static_cast<float>(c));
    }
    CFloatMatrix empty;
    empty.SortByX();
}

TEST(FloatMatrix, WritersWriteXAndRowZero) {
    TempDir dir;
    const float x[] = {1000, 2000};
    const float y[] = {65.26f, 70.0f};
    CFloatMatrix m;
    m.SetFromFloats(x, y, 2);
    EXPECT_EQ(m.WriteXYCSV_RTA(dir.file("rta.csv").c_str()), 1);
    EXPECT_EQ(ReadFile(dir.file("rta.csv")), "1000.0;65.3\n2000.0;70.0\n");
    EXPECT_EQ(m.WriteXYCSV(dir.file("xy.csv").c_str()), 1);
    EXPECT_EQ(ReadFile(dir.file("xy.csv")), "1.000000e+03;6.526000e+01\n2.000000e+03;7.000000e+01\n");
    EXPECT_EQ(m.WriteXYTxt(dir.file("xy.txt").c_str()), 1);
    EXPECT_EQ(ReadFile(dir.file("xy.txt")), "1.000000e+03 \t6.526000e+01\n2.000000e+03 \t7.000000e+01\n");
    g_bDecimalComma = 1;
    m.WriteXYCSV_RTA(dir.file("comma.csv").c_str());
    g_bDecimalComma = 0;
    EXPECT_EQ(ReadFile(dir.file("comma.csv")), "1000,0;65,3\n2000,0;70,0\n");
    CFloatMatrix empty;
    EXPECT_EQ(empty.WriteXYCSV(dir.file("empty.csv").c_str()), 1);
    EXPECT_EQ(ReadFile(dir.file("empty.csv")), "");
}

TEST(FloatMatrix, ListExtremes) {
    CFloatMatrixPtrArray list;
    EXPECT_EQ(MaxOfMatrixList(list), -1e99);
    EXPECT_EQ(MinOfMatrixList(list), 1e99);
    CFloatMatrix empty;
    list.Add(nullptr);
    list.Add(&empty);
    EXPECT_EQ(MaxOfMatrixList(list), static_cast<double>(-1e27f));
    EXPECT_EQ(MinOfMatrixList(list), static_cast<double>(1e27f));
    const float x[] = {1, 2};
    const float a[] = {3, -2};
    const float b[] = {7, 0};
    CFloatMatrix ma, mb;
    ma.SetFromFloats(x, a, 2);
    mb.SetFromFloats(x, b, 2);
    list.Add(&ma);
    list.Add(&mb);
    EXPECT_EQ(MaxOfMatrixList(list), 7.0);
    EXPECT_EQ(MinOfMatrixList(list), -2.0);
}

TEST(FloatMatrix, ArraysOfMatricesAndImpossibleSizes) {
    CFloatMatrix* many = new CFloatMatrix[3];
    many[1].SetLinearX(1.0, 5);
    delete[] many;
    CFloatMatrix m;
    bool thrown = false;
    try {
        m.Resize(INT64_MAX / 2, 4);
    } catch (CMemoryException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(m.GetColumns(), 0) << "a failed resize leaves the matrix as it was";
}

} // namespace
