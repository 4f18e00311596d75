#include "psychoacoustics/reference_curves.h"

#include <gtest/gtest.h>

#include <vector>

#include "psychoacoustics/low_frequency_table.h"

namespace {

TEST(ReferenceCurves, ThresholdOfHearingOfIso226) {
    // ISO 226:2003 table 1, threshold of hearing T_f from 20 Hz to 12.5 kHz.
    const double f[29] = {20,   25,   31.5, 40,   50,   63,   80,   100,   125,  160,
                          200,  250,  315,  400,  500,  630,  800,  1000,  1250, 1600,
                          2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500};
    const double tf[29] = {78.5, 68.7, 59.5, 51.1, 44.0, 37.5, 31.5, 26.5, 22.1, 17.9,
                           14.4, 11.4, 8.6,  6.2,  4.4,  3.0,  2.2,  2.4,  3.5,  1.7,
                           -1.3, -4.2, -6.0, -5.4, -1.5, 6.0,  12.6, 13.9, 12.3};
    CReferenceCurves c(0);
    EXPECT_EQ(c.GetName(), "ISO226:2003 0 Phon");
    ASSERT_EQ(c.GetNumberOfPoints(), 29);
    std::vector<float> x(29), y(29);
    c.GetPoints(x.data(), y.data());
    CReferenceCurves p50(9);
    for (int i = 0; i < 29; ++i) {
        EXPECT_FLOAT_EQ(x[size_t(i)], float(f[i]));
        EXPECT_FLOAT_EQ(y[size_t(i)], float(tf[i])) << f[i];
        // The 50 % curve has the same value at every one of these frequencies.
        bool found = false;
        for (int j = 0; j < p50.m_curve->m_points; ++j)
            if (p50.m_curve->GetFrequency(j) == f[i]) {
                EXPECT_DOUBLE_EQ(p50.m_curve->GetLevel(j), tf[i]) << f[i];
                found = true;
            }
        EXPECT_TRUE(found) << f[i];
    }
}

TEST(ReferenceCurves, PercentileCurves) {
    const char* names[15] = {"P1%",  "P5%",  "P10%", "P20%", "P25%", "P30%", "P40%", "P50%",
                             "P60%", "P70%", "P75%", "P80%", "P90%", "P95%", "P99%"};
    for (int i = 2; i < 17; ++i) {
        CReferenceCurves c(i);
        EXPECT_EQ(c.GetName(), CString("ISO389-7 ") + names[i - 2]);
        EXPECT_EQ(c.GetNumberOfPoints(), i == 9 ? 38 : 36) << i;
        EXPECT_EQ(c.m_curve->GetFrequency(0), i == 9 ? 20.0 : 31.5);
        EXPECT_EQ(c.m_curve->GetFrequency(c.GetNumberOfPoints() - 1), 18000.0);
    }
    CReferenceCurves p1(2), p99(16);
    EXPECT_EQ(p1.m_curve->GetLevel(0), 42.3);
    EXPECT_EQ(p99.m_curve->GetLevel(35), 96.9);
    // Out of range points.
    for (int i = 0; i < 17; ++i) {
        CReferenceCurves c(i);
        EXPECT_EQ(c.m_curve->GetFrequency(-1), 1.0);
        EXPECT_EQ(c.m_curve->GetLevel(c.GetNumberOfPoints()), 1.0);
    }
    // No curve for another index.
    for (int i : {-1, 17}) {
        CReferenceCurves c(i);
        EXPECT_EQ(c.GetNumberOfPoints(), 0);
        EXPECT_EQ(c.GetName(), "");
        float x = 5, y = 5;
        c.GetPoints(&x, &y);
        EXPECT_EQ(x, 5.0f);
    }
    CReferenceCurve base;
    EXPECT_EQ(base.m_points, 0);
    EXPECT_EQ(base.GetFrequency(0), 0.0);
    EXPECT_EQ(base.GetLevel(0), 0.0);
}

TEST(LowFrequencyTable, ColumnsAndThreshold) {
    CLowFrequencyTable t;
    EXPECT_EQ(t.m_bands, 12);
    EXPECT_EQ(t.m_columns, 5);
    EXPECT_EQ(t.GetLevel(0, 11), 23.5);
    EXPECT_EQ(t.GetLevel(5, 0), 0.0);
    EXPECT_EQ(t.GetLevel(0, 12), 0.0);
    EXPECT_EQ(t.GetLevel(-1, 0), 0.0);
    EXPECT_EQ(t.GetLevel(1, 2), 91.4);
    EXPECT_EQ(t.GetLevel(3, 11), 58.5);
    EXPECT_EQ(t.GetColumnName(0), "Hörschwelle");
    EXPECT_EQ(t.GetColumnName(1), "Mittelw. Tag");
    EXPECT_EQ(t.GetColumnName(2), "Mittelw. Nacht");
    EXPECT_EQ(t.GetColumnName(3), "Spitzenw. Tag");
    EXPECT_EQ(t.GetColumnName(4), "Spitzenw. Nacht");
    EXPECT_EQ(t.GetColumnName(5), "");
    // The threshold column is the DIN 45680:1997 curve.
    CReferenceCurves din(1);
    EXPECT_EQ(din.GetName(), "DIN45680:1997");
    ASSERT_EQ(din.GetNumberOfPoints(), t.m_bands);
    for (int b = 0; b < 12; ++b) {
        EXPECT_EQ(din.m_curve->GetFrequency(b), t.m_frequencies[b]);
        EXPECT_EQ(din.m_curve->GetLevel(b), t.GetLevel(0, b));
    }
}

} // namespace
