// Polygon regions: they hold exactly the pixels a polygon fill paints, and FillRgn paints them.
#include <gtest/gtest.h>

#include "platform/graphics/brush.h"
#include "platform/graphics/rgn.h"
#include "tests/support/gdi_test_util.h"

namespace {
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
} // namespace

TEST(PolygonRegion, HoldsThePixelsThePolygonFillPaints) {
    struct Shape {
        const char* name;
        std::vector<POINT> points;
    };
    const Shape shapes[] = {
        {"star", {{50, 5}, {79, 95}, {2, 39}, {98, 39}, {21, 95}}},
        {"triangle", {{3, 90}, {60, 4}, {97, 71}}},
        // A white piano key: the lower part full width, the upper part narrowed by both notches.
        {"key", {{10, 90}, {40, 90}, {40, 60}, {33, 60}, {33, 10}, {17, 10}, {17, 60}, {10, 60}, {10, 90}}},
    };
    for (const Shape& s : shapes)
        for (int mode : {ALTERNATE, WINDING}) {
            Canvas cv(100, 100);
            CBrush red(kRed);
            cv.dc.SelectObject(&red);
            cv.dc.SelectStockObject(NULL_PEN);
            cv.dc.SetPolyFillMode(mode);
            cv.dc.Polygon(s.points.data(), static_cast<int>(s.points.size()));
            CRgn rgn;
            ASSERT_TRUE(rgn.CreatePolygonRgn(s.points.data(), static_cast<int>(s.points.size()), mode));
            int differ = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x)
                    differ += (cv.At(x, y) == kRed) != (rgn.PtInRegion(x, y) != FALSE);
            EXPECT_EQ(differ, 0) << s.name << " mode " << mode;
            cv.dc.SelectStockObject(WHITE_BRUSH);
            cv.dc.SelectStockObject(BLACK_PEN);
        }
}

TEST(PolygonRegion, KeyOutlineCoversLeftAndTopButNotRightAndBottom) {
    const POINT key[] = {{10, 90}, {40, 90}, {40, 60}, {33, 60}, {33, 10}, {17, 10}, {17, 60}, {10, 60}, {10, 90}};
    CRgn rgn;
    ASSERT_TRUE(rgn.CreatePolygonRgn(key, 9, ALTERNATE));
    struct Probe {
        int x, y;
        bool in;
    };
    const Probe probes[] = {{10, 60, true},  {39, 89, true},  {17, 10, true},  {32, 59, true},
                            {40, 70, false}, {20, 90, false}, {12, 59, false}, {34, 30, false},
                            {16, 30, false}, {33, 10, false}};
    for (const Probe& p : probes)
        EXPECT_EQ(rgn.PtInRegion(p.x, p.y) != FALSE, p.in) << p.x << "," << p.y;
    RECT box;
    EXPECT_EQ(rgn.GetRgnBox(&box), COMPLEXREGION);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 40);
    EXPECT_EQ(box.bottom, 90);
    // FillRgn paints the region and nothing else: 16 x 50 above, 30 x 30 below.
    Canvas cv(100, 100);
    CBrush red(kRed);
    ASSERT_TRUE(cv.dc.FillRgn(&rgn, &red));
    EXPECT_EQ(cv.Count(kRed), 16 * 50 + 30 * 30);
    EXPECT_EQ(cv.At(16, 30), kWhite);
}

TEST(PolygonRegion, TooFewOrFlatPointsGiveNoPixels) {
    const POINT one[] = {{5, 5}};
    EXPECT_EQ(::CreatePolygonRgn(one, 1, ALTERNATE), nullptr);
    EXPECT_EQ(::CreatePolygonRgn(nullptr, 4, ALTERNATE), nullptr);
    const POINT flat[] = {{5, 5}, {50, 5}, {90, 5}};
    CRgn rgn;
    ASSERT_TRUE(rgn.CreatePolygonRgn(flat, 3, WINDING));
    RECT box;
    EXPECT_EQ(rgn.GetRgnBox(&box), NULLREGION);
    EXPECT_FALSE(rgn.PtInRegion(20, 5));
}
