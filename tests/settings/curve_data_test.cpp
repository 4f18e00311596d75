// The value of a curve between and beyond its points.
#include <gtest/gtest.h>

#include "settings/curve_data.h"

TEST(CurveData, ValueAtInterpolatesAndHoldsTheEnds) {
    Ccurve_data withX;
    withX.count = 3;
    withX.yValues = new float[3]{1.0f, 3.0f, 5.0f};
    withX.xValues = new float[3]{100.0f, 200.0f, 400.0f};
    Ccurve_data stepped;
    stepped.count = 3;
    stepped.step = 10.0;
    stepped.yValues = new float[3]{1.0f, 3.0f, 5.0f};
    const struct {
        const Ccurve_data* c;
        double x;
        float y;
    } cases[] = {{&withX, 50.0, 1.0f},  {&withX, 150.0, 2.0f},   {&withX, 300.0, 4.0f},
                 {&withX, 900.0, 5.0f}, {&stepped, -1.0, 1.0f},  {&stepped, 5.0, 2.0f},
                 {&stepped, 15.0, 4.0f}, {&stepped, 25.0, 5.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.c->valueAt(c.x), c.y) << c.x;
    Ccurve_data empty;
    EXPECT_EQ(empty.valueAt(1.0), 0.0f);
}
