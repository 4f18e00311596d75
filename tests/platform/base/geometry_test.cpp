#include "platform/base/geometry.h"

#include <gtest/gtest.h>

TEST(CRect, SizesAndPoints) {
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
    EXPECT_EQ(r.TopLeft(), CPoint(10, 20));
    EXPECT_EQ(r.BottomRight(), CPoint(110, 70));
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(110, 20))) << "right and bottom edges lie outside";
    EXPECT_FALSE(r.IsRectEmpty());
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    EXPECT_TRUE(CRect().IsRectNull());
}

TEST(CRect, ChangesInPlace) {
    CRect r(0, 0, 10, 10);
    r.InflateRect(2, 3);
    EXPECT_EQ(r, CRect(-2, -3, 12, 13));
    r.DeflateRect(2, 3);
    r.OffsetRect(5, -1);
    EXPECT_EQ(r, CRect(5, -1, 15, 9));
    r.MoveToXY(0, 0);
    EXPECT_EQ(r, CRect(0, 0, 10, 10));
    CRect n(10, 10, 0, 0);
    n.NormalizeRect();
    EXPECT_EQ(n, CRect(0, 0, 10, 10));
}

TEST(CRect, IntersectionAndUnion) {
    CRect a(0, 0, 10, 10), b(5, 5, 20, 20), c(30, 30, 40, 40);
    CRect i;
    EXPECT_TRUE(i.IntersectRect(&a, &b));
    EXPECT_EQ(i, CRect(5, 5, 10, 10));
    EXPECT_FALSE(i.IntersectRect(&a, &c));
    EXPECT_TRUE(i.IsRectNull());
    EXPECT_EQ(a | c, CRect(0, 0, 40, 40));
    EXPECT_EQ(a | CRect(), a) << "an empty rectangle adds nothing";
}

TEST(CPointSize, Arithmetic) {
    CPoint p(3, 4);
    p += CPoint(1, 1);
    EXPECT_EQ(p, CPoint(4, 5));
    EXPECT_EQ(p - CPoint(4, 5), CPoint(0, 0));
    CSize s(7, 8);
    EXPECT_EQ(s + CSize(1, 2), CSize(8, 10));
    CRect r(CPoint(1, 2), CSize(3, 4));
    EXPECT_EQ(r, CRect(1, 2, 4, 6));
    EXPECT_EQ(r.Size(), CSize(3, 4));
}
