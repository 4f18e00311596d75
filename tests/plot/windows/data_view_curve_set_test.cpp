/*
 * Checks the curve set without a dialog: values between points, ranges over the active curves, the
 * log x limit, the curve maximum and the legend. Tests fill a fresh set through AddCurvePlot,
 * attach arrays declared before it, and read results back from its fields. Values, ranges and
 * legend entries skip curves whose m_active is 0, and the ranges and the legend are brought up to
 * date by explicit calls.
 */
#include "plot/windows/data_view_curve_set.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A null curve fails the test through EXPECT, since ASSERT cannot be used in a function that
// returns a value.
CDataViewCurve* Add(CDataViewCurveSet& set, int count, float* x, float* y) {
    CDataViewCurve* c = set.AddCurvePlot();
    EXPECT_NE(c, nullptr);
    if (c)
        c->m_data.Attach(count, x, y);
    return c;
}

} // namespace

TEST(DataViewCurveSet, ValuesBetweenAndBeyondThePoints) {
    float one = 42.0f;
    float spaced[] = {0.0f, 10.0f, 20.0f};
    float xs[] = {1.0f, 2.0f, 4.0f}, ys[] = {0.0f, 10.0f, 30.0f};
    struct Case {
        const char* what;
        int count;
        float* x;
        float* y;
        double at;
        double expected;
    };
    // Without x values a point sits at its index times the spacing: 1.5 lies halfway between 10
    // and 20, so 15. With them, 3 lies halfway between 2 and 4, so 10 + 0.5 x 20 = 20. Outside the
    // points the end value holds; without points the value is 0.
    const Case cases[] = {
        {"one point, left", 1, nullptr, &one, -100.0, 42.0},
        {"one point, right", 1, nullptr, &one, 1e6, 42.0},
        {"no points", 0, nullptr, &one, 3.0, 0.0},
        {"negative count", -4, nullptr, &one, 3.0, 0.0},
        {"spacing, between", 3, nullptr, spaced, 1.5, 15.0},
        {"spacing, on a point", 3, nullptr, spaced, 1.0, 10.0},
        {"spacing, before", 3, nullptr, spaced, -1.0, 0.0},
        {"spacing, after", 3, nullptr, spaced, 5.0, 20.0},
        {"x values, between", 3, xs, ys, 3.0, 20.0},
        {"x values, before", 3, xs, ys, 0.0, 0.0},
        {"x values, after", 3, xs, ys, 9.0, 30.0},
    };
    for (const Case& c : cases) {
        CDataViewCurveSet set;
        Add(set, c.count, c.x, c.y);
        EXPECT_DOUBLE_EQ(set.GetValueAt(0, c.at), c.expected) << c.what;
    }
}

TEST(DataViewCurveSet, ASpacingThatCannotBeDividedByGivesTheFirstValue) {
    float y[] = {7.0f, 10.0f, 20.0f};
    // Position 1.5 divided by 0 is infinite and by NaN is NaN, and neither can be turned into an
    // array index.
    for (double spacing :
         {0.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        CDataViewCurveSet set;
        Add(set, 3, nullptr, y)->m_data.m_spacing = spacing;
        EXPECT_DOUBLE_EQ(set.GetValueAt(0, 1.5), 7.0) << spacing;
    }
}

TEST(DataViewCurveSet, ValuesComeFromTheCthActiveCurve) {
    float a[] = {1.0f, 1.0f}, b[] = {2.0f, 2.0f}, c[] = {3.0f, 3.0f};
    CDataViewCurveSet set;
    Add(set, 2, nullptr, a);
    Add(set, 2, nullptr, b)->m_active = 0;
    Add(set, 2, nullptr, c);
    // Index 1 counts active curves, so it passes over b and lands on c.
    EXPECT_DOUBLE_EQ(set.GetValueAt(1, 0.5), 3.0);
    EXPECT_DOUBLE_EQ(set.GetValueAt(2, 0.5), 0.0); // no third active curve
    EXPECT_EQ(set.GetActiveCount(), 2);
}

TEST(DataViewCurveSet, RangesOverTheActiveCurvesWithoutMargin) {
    float y1[] = {-3.0f, 2.0f, 7.0f}, y2[] = {50.0f, -80.0f};
    float x2[] = {-5.0f, 100.0f};
    CDataViewCurveSet set;
    Add(set, 3, nullptr, y1)->m_data.m_spacing = 0.5;
    CDataViewCurve* hidden = Add(set, 2, x2, y2);
    hidden->m_active = 0;
    set.AutoScaleY();
    EXPECT_DOUBLE_EQ(set.m_yMin, -3.0);
    EXPECT_DOUBLE_EQ(set.m_yMax, 7.0);
    set.AutoScaleX();
    EXPECT_DOUBLE_EQ(set.m_xMin, 0.0);
    EXPECT_DOUBLE_EQ(set.m_xMax, 1.0); // (3 - 1) x 0.5
    // Changing the flag recomputes nothing, so both ranges are asked for again; they then span
    // both curves.
    hidden->m_active = 1;
    set.AutoScaleX();
    set.AutoScaleY();
    EXPECT_DOUBLE_EQ(set.m_xMin, -5.0);
    EXPECT_DOUBLE_EQ(set.m_xMax, 100.0);
    EXPECT_DOUBLE_EQ(set.m_yMin, -80.0);
    EXPECT_DOUBLE_EQ(set.m_yMax, 50.0);
}

TEST(DataViewCurveSet, LogXMovesANonPositiveXMinToOne) {
    const struct {
        double xMin;
        int flag;
        double expected;
    } cases[] = {{-5.0, 1, 1.0}, {0.0, 1, 1.0}, {20.0, 1, 20.0}, {-5.0, 0, -5.0}};
    for (const auto& c : cases) {
        CDataViewCurveSet set;
        // The minimum is set first because SetLogX adjusts the value it finds.
        set.m_xMin = c.xMin;
        set.SetLogX(c.flag);
        EXPECT_EQ(set.m_logX, c.flag);
        EXPECT_DOUBLE_EQ(set.m_xMin, c.expected) << c.xMin;
    }
}

TEST(DataViewCurveSet, HoldsAtMostAsManyCurvesAsTheLegendHasEntries) {
    CDataViewCurveSet set;
    for (int i = 0; i < CDataViewCurveSet::kMaxCurves; ++i)
        ASSERT_NE(set.AddCurvePlot(), nullptr) << i;
    // A full set answers with null.
    EXPECT_EQ(set.AddCurvePlot(), nullptr);
    EXPECT_EQ(set.GetCount(), 256);
    set.UpdateLegend();
    EXPECT_EQ(set.m_legend.m_count, 256);
}

TEST(DataViewCurveSet, TheLegendListsTheActiveCurvesInOrder) {
    CDataViewCurveSet set;
    const char* names[] = {"a", "b", "c"};
    for (const char* n : names)
        set.AddCurvePlot()->m_name = n;
    set.GetCurve(1)->m_active = 0;
    set.UpdateLegend();
    ASSERT_EQ(set.m_legend.m_count, 2);
    EXPECT_STREQ(set.m_legend.m_entries[0].m_label, "a");
    EXPECT_STREQ(set.m_legend.m_entries[1].m_label, "c");
    EXPECT_EQ(set.m_legend.m_entries[1].m_colorIndex, set.GetCurve(2)->m_style.m_colorIndex);
    EXPECT_TRUE(set.m_legend.m_entries[2].m_label.IsEmpty());
}
