// Lines, shapes, raster operations, clipping and mapping on memory DCs, checked pixel by pixel.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/gdi_test_util.h"

namespace {
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);
} // namespace

TEST(GdiLines, LineToLeavesOutItsEndPointAndMovesTheCurrentPosition) {
    struct Case {
        int x0, y0, x1, y1;
    };
    for (Case c : {Case{2, 3, 12, 3}, Case{5, 1, 5, 15}, Case{1, 1, 11, 11}, Case{14, 2, 3, 9}}) {
        Canvas cv(20, 20);
        cv.dc.MoveTo(c.x0, c.y0);
        cv.dc.LineTo(c.x1, c.y1);
        EXPECT_EQ(cv.At(c.x0, c.y0), kBlack);
        EXPECT_EQ(cv.At(c.x1, c.y1), kWhite) << "end point must stay empty";
        int len = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
        EXPECT_EQ(cv.Count(kBlack), len);
        POINT p = cv.dc.GetCurrentPosition();
        EXPECT_EQ(p.x, c.x1);
        EXPECT_EQ(p.y, c.y1);
    }
}

TEST(GdiLines, ClosedPathOfLinesHasNoGaps) {
    Canvas cv(20, 20);
    cv.dc.MoveTo(3, 3);
    cv.dc.LineTo(15, 3);
    cv.dc.LineTo(15, 12);
    cv.dc.LineTo(3, 12);
    cv.dc.LineTo(3, 3);
    EXPECT_EQ(cv.Count(kBlack), 2 * 12 + 2 * 9);
    EXPECT_EQ(cv.At(15, 12), kBlack);
}

TEST(GdiLines, DottedPenFillsGapsOnlyInOpaqueMode) {
    Canvas cv(40, 4);
    CPen dot(PS_DOT, 1, kRed);
    cv.dc.SelectObject(&dot);
    cv.dc.SetBkColor(RGB(0, 0, 255));
    cv.dc.SetBkMode(TRANSPARENT);
    cv.dc.MoveTo(0, 1);
    cv.dc.LineTo(36, 1);
    EXPECT_EQ(cv.Count(kRed), 18);
    EXPECT_EQ(cv.At(0, 1), kRed);
    EXPECT_EQ(cv.At(3, 1), kWhite);
    cv.dc.SetBkMode(OPAQUE);
    cv.dc.MoveTo(0, 2);
    cv.dc.LineTo(36, 2);
    EXPECT_EQ(cv.At(3, 2), RGB(0, 0, 255));
    cv.dc.SelectStockObject(BLACK_PEN);
}

TEST(GdiLines, WidePenCoversItsWidthOnce) {
    Canvas cv(40, 20);
    CPen wide(PS_SOLID, 5, kBlack);
    cv.dc.SelectObject(&wide);
    cv.dc.SetROP2(R2_XORPEN);
    cv.dc.MoveTo(5, 10);
    cv.dc.LineTo(30, 10);
    cv.dc.LineTo(30, 15);
    // XOR with black leaves white, so draw again in NOT mode to see coverage.
    cv.dc.SetROP2(R2_NOT);
    cv.dc.MoveTo(5, 10);
    cv.dc.LineTo(30, 10);
    // The band is five pixels high at the middle of the line.
    for (int y = 8; y <= 12; ++y)
        EXPECT_EQ(cv.At(17, y), kBlack) << y;
    EXPECT_EQ(cv.At(17, 7), kWhite);
    EXPECT_EQ(cv.At(17, 13), kWhite);
    cv.dc.SelectStockObject(BLACK_PEN);
}

TEST(GdiShapes, RectangleCoversLeftTopButNotRightBottom) {
    Canvas cv(20, 20);
    CBrush red(kRed);
    cv.dc.SelectObject(&red);
    cv.dc.Rectangle(2, 3, 10, 8);
    EXPECT_EQ(cv.At(2, 3), kBlack);
    EXPECT_EQ(cv.At(9, 7), kBlack);
    EXPECT_EQ(cv.At(10, 7), kWhite);
    EXPECT_EQ(cv.At(9, 8), kWhite);
    EXPECT_EQ(cv.Count(kRed), 6 * 3);
    EXPECT_EQ(cv.Count(kBlack), 8 * 5 - 6 * 3);
    // Without a pen the interior alone is filled: one pixel less on the right and bottom.
    Canvas cv2(20, 20);
    cv2.dc.SelectStockObject(NULL_PEN);
    cv2.dc.SelectObject(&red);
    cv2.dc.Rectangle(2, 3, 10, 8);
    EXPECT_EQ(cv2.Count(kRed), 7 * 4);
    cv.dc.SelectStockObject(WHITE_BRUSH);
    cv2.dc.SelectStockObject(WHITE_BRUSH);
}

TEST(GdiShapes, FillRectFrameRectAndSolidFill) {
    Canvas cv(20, 20);
    CBrush red(kRed);
    RECT r{1, 1, 6, 4};
    cv.dc.FillRect(&r, &red);
    EXPECT_EQ(cv.Count(kRed), 15);
    RECT f{8, 8, 14, 12};
    CBrush black(kBlack);
    cv.dc.FrameRect(&f, &black);
    EXPECT_EQ(cv.Count(kBlack), 2 * 6 + 2 * 2);
    RECT s{15, 15, 18, 17};
    cv.dc.FillSolidRect(&s, RGB(1, 2, 3));
    EXPECT_EQ(cv.Count(RGB(1, 2, 3)), 6);
    EXPECT_EQ(cv.dc.GetBkColor(), RGB(1, 2, 3));
}

TEST(GdiShapes, NotXorRectangleTwiceRestoresThePicture) {
    Canvas cv(64, 48);
    // A busy background: every pixel different.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            cv.dc.SetPixelV(x, y, RGB(x * 4, y * 5, (x * y) & 0xFF));
    std::vector<COLORREF> before;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            before.push_back(cv.At(x, y));
    CPen pen(PS_SOLID, 1, RGB(200, 30, 90));
    CBrush brush(RGB(10, 220, 120));
    cv.dc.SelectObject(&pen);
    cv.dc.SelectObject(&brush);
    int old = cv.dc.SetROP2(R2_NOTXORPEN);
    EXPECT_EQ(old, R2_COPYPEN);
    cv.dc.Rectangle(5, 6, 50, 40);
    EXPECT_NE(cv.At(5, 6), before[6 * 64 + 5]);
    EXPECT_NE(cv.At(20, 20), before[20 * 64 + 20]);
    cv.dc.Rectangle(5, 6, 50, 40);
    size_t i = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x, ++i)
            ASSERT_EQ(cv.At(x, y), before[i]) << x << "," << y;
    cv.dc.SetROP2(R2_COPYPEN);
    cv.dc.SelectStockObject(BLACK_PEN);
    cv.dc.SelectStockObject(WHITE_BRUSH);
}

TEST(GdiShapes, FocusRectangleIsDottedAndUndoesItself) {
    Canvas cv(20, 20);
    RECT r{2, 2, 12, 10};
    cv.dc.DrawFocusRect(&r);
    EXPECT_EQ(cv.At(2, 2), kBlack);
    EXPECT_EQ(cv.At(3, 2), kWhite);
    EXPECT_EQ(cv.At(4, 2), kBlack);
    EXPECT_EQ(cv.Count(kWhite, RECT{3, 3, 11, 9}), 8 * 6);
    cv.dc.DrawFocusRect(&r);
    EXPECT_EQ(cv.Count(kWhite), 400);
}

TEST(GdiShapes, PolygonFillModes) {
    // A five-pointed star drawn in one stroke: its centre is inside for WINDING only.
    POINT star[5] = {{50, 5}, {79, 95}, {2, 39}, {98, 39}, {21, 95}};
    for (int mode : {ALTERNATE, WINDING}) {
        Canvas cv(100, 100);
        CBrush red(kRed);
        cv.dc.SelectObject(&red);
        cv.dc.SelectStockObject(NULL_PEN);
        cv.dc.SetPolyFillMode(mode);
        cv.dc.Polygon(star, 5);
        EXPECT_EQ(cv.At(50, 55), mode == WINDING ? kRed : kWhite) << mode;
        EXPECT_EQ(cv.At(50, 20), kRed);
        EXPECT_EQ(cv.At(5, 90), kWhite);
        cv.dc.SelectStockObject(WHITE_BRUSH);
        cv.dc.SelectStockObject(BLACK_PEN);
    }
}

TEST(GdiShapes, EllipseIsSymmetricAndTouchesItsBox) {
    Canvas cv(40, 30);
    CBrush red(kRed);
    cv.dc.SelectObject(&red);
    cv.dc.Ellipse(5, 4, 30, 21); // 25 x 17 pixels
    RECT ink = cv.Ink(kWhite);
    EXPECT_EQ(ink.left, 5);
    EXPECT_EQ(ink.top, 4);
    EXPECT_EQ(ink.right, 30);
    EXPECT_EQ(ink.bottom, 21);
    for (int y = 4; y < 21; ++y)
        for (int x = 5; x < 30; ++x) {
            EXPECT_EQ(cv.At(x, y), cv.At(34 - x, y)) << x << "," << y;
            EXPECT_EQ(cv.At(x, y), cv.At(x, 24 - y)) << x << "," << y;
        }
    EXPECT_EQ(cv.At(17, 12), kRed);
    EXPECT_EQ(cv.At(5, 4), kWhite);
    cv.dc.SelectStockObject(WHITE_BRUSH);
}

TEST(GdiShapes, ArcDrawsOnlyItsPartOfTheOutline) {
    Canvas cv(40, 40);
    // Counter-clockwise from the right (3 o'clock) to the top (12 o'clock): the upper right quarter.
    cv.dc.Arc(0, 0, 31, 31, 31, 15, 15, 0);
    EXPECT_GT(cv.Count(kBlack, RECT{16, 0, 31, 15}), 10);
    EXPECT_EQ(cv.Count(kBlack, RECT{0, 17, 31, 31}), 0);
    EXPECT_EQ(cv.Count(kBlack, RECT{0, 0, 14, 31}), 0);
}

TEST(GdiPixels, SetPixelReadsBackExactlyAndOutsideIsInvalid) {
    Canvas cv(8, 8);
    const COLORREF colours[] = {RGB(1, 2, 3), RGB(254, 0, 127), RGB(0, 255, 0), RGB(17, 34, 51)};
    int i = 0;
    for (COLORREF c : colours) {
        EXPECT_EQ(cv.dc.SetPixel(i, i, c), c);
        EXPECT_EQ(cv.At(i, i), c);
        ++i;
    }
    EXPECT_EQ(cv.dc.GetPixel(8, 0), CLR_INVALID);
    EXPECT_EQ(cv.dc.GetPixel(-1, 3), CLR_INVALID);
    EXPECT_EQ(cv.dc.SetPixel(100, 100, kRed), CLR_INVALID);
}

TEST(GdiClip, ClipRectanglesLimitDrawingAndSaveRestoreBringsThemBack) {
    Canvas cv(30, 30);
    CBrush red(kRed);
    RECT all{0, 0, 30, 30};
    int saved = cv.dc.SaveDC();
    cv.dc.IntersectClipRect(5, 5, 15, 15);
    cv.dc.ExcludeClipRect(8, 8, 10, 10);
    RECT box;
    cv.dc.GetClipBox(&box);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.bottom, 15);
    cv.dc.SelectObject(&red);
    cv.dc.FillRect(&all, &red);
    EXPECT_EQ(cv.Count(kRed), 100 - 4);
    EXPECT_EQ(cv.At(8, 8), CLR_INVALID) << "pixels outside the clip cannot be read";
    cv.dc.RestoreDC(saved);
    EXPECT_EQ(cv.At(8, 8), kWhite);
    cv.dc.FillSolidRect(&all, kBlack);
    EXPECT_EQ(cv.Count(kBlack), 900);
    // A region selects a clip as well, and null removes it.
    CRgn a, b;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(20, 20, 30, 30);
    a.CombineRgn(&a, &b, RGN_OR);
    EXPECT_EQ(cv.dc.SelectClipRgn(&a), COMPLEXREGION);
    cv.dc.FillRect(&all, &red);
    EXPECT_EQ(cv.Count(kRed), 200);
    cv.dc.SelectClipRgn(nullptr);
    cv.dc.FillRect(&all, &red);
    EXPECT_EQ(cv.Count(kRed), 900);
    cv.dc.SelectStockObject(WHITE_BRUSH);
}

TEST(GdiClip, RegionAlgebra) {
    CRgn a, b, r;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    r.CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode, type;
        POINT in, out;
    };
    for (Case c :
         {Case{RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}}, Case{RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}},
          Case{RGN_XOR, COMPLEXREGION, {2, 2}, {7, 7}}, Case{RGN_DIFF, COMPLEXREGION, {2, 7}, {7, 7}}}) {
        EXPECT_EQ(r.CombineRgn(&a, &b, c.mode), c.type) << c.mode;
        EXPECT_TRUE(r.PtInRegion(c.in)) << c.mode;
        EXPECT_FALSE(r.PtInRegion(c.out)) << c.mode;
    }
    RECT box;
    r.CombineRgn(&a, &b, RGN_OR);
    r.GetRgnBox(&box);
    EXPECT_EQ(box.right, 15);
    EXPECT_EQ(box.top, 0);
}

TEST(GdiObjects, SelectObjectReturnsThePreviousObject) {
    Canvas cv(4, 4);
    CPen a(PS_SOLID, 1, kRed), b(PS_DASH, 1, kBlack);
    CPen* first = cv.dc.SelectObject(&a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_hObject, GetStockObject(BLACK_PEN));
    EXPECT_EQ(cv.dc.SelectObject(&b), &a);
    EXPECT_EQ(cv.dc.SelectObject(first), &b);
    CFont f;
    LOGFONT lf{};
    lf.lfHeight = -12;
    snprintf(lf.lfFaceName, LF_FACESIZE, "Arial");
    ASSERT_TRUE(f.CreateFontIndirect(&lf));
    CFont* oldFont = cv.dc.SelectObject(&f);
    EXPECT_EQ(oldFont->m_hObject, GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(cv.dc.GetCurrentFont(), &f);
    cv.dc.SelectObject(oldFont);
    LOGPEN lp;
    ASSERT_EQ(b.GetLogPen(&lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(lp.lopnColor, kBlack);
}

TEST(GdiObjects, ObjectDeletedWhileSelectedStaysUsableUntilDeselected) {
    Canvas cv(10, 10);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HGDIOBJ old = SelectObject(cv.dc, pen);
    EXPECT_TRUE(DeleteObject(pen));
    cv.dc.MoveTo(0, 5);
    cv.dc.LineTo(9, 5);
    EXPECT_EQ(cv.At(3, 5), kRed);
    SelectObject(cv.dc, old);
    EXPECT_EQ(GetObjectType(pen), 0u);
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN))) << "stock objects ignore deletion";
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), static_cast<DWORD>(OBJ_PEN));
}

TEST(GdiObjects, HatchedBrushPattern) {
    Canvas cv(16, 16);
    CBrush hatch(HS_HORIZONTAL, kRed);
    cv.dc.SetBkMode(TRANSPARENT);
    RECT r{0, 0, 16, 16};
    cv.dc.FillRect(&r, &hatch);
    EXPECT_EQ(cv.Count(kRed), 32);
    EXPECT_EQ(cv.At(5, 0), kRed);
    EXPECT_EQ(cv.At(5, 8), kRed);
    EXPECT_EQ(cv.At(5, 4), kWhite);
}

TEST(GdiMapping, AnisotropicMappingScalesAndFlips) {
    Canvas cv(100, 100);
    cv.dc.SetMapMode(MM_ANISOTROPIC);
    cv.dc.SetWindowExt(1000, 1000);
    cv.dc.SetViewportExt(100, -100);
    cv.dc.SetViewportOrg(0, 100);
    POINT p[2] = {{500, 250}, {0, 0}};
    cv.dc.LPtoDP(p, 2);
    EXPECT_EQ(p[0].x, 50);
    EXPECT_EQ(p[0].y, 75);
    EXPECT_EQ(p[1].y, 100);
    cv.dc.MoveTo(100, 500);
    cv.dc.LineTo(900, 500);
    POINT back{50, 75};
    cv.dc.DPtoLP(&back, 1);
    EXPECT_EQ(back.x, 500);
    EXPECT_EQ(back.y, 250);
    cv.dc.SetMapMode(MM_TEXT);
    cv.dc.SetViewportOrg(0, 0);
    EXPECT_EQ(cv.At(10, 50), kBlack);
    EXPECT_EQ(cv.At(89, 50), kBlack);
    EXPECT_EQ(cv.At(90, 50), kWhite);
    POINT q{7, 9};
    cv.dc.LPtoDP(&q, 1);
    EXPECT_EQ(q.x, 7);
    EXPECT_EQ(q.y, 9);
}

TEST(GdiDevice, CapsAndSystemColours) {
    Canvas cv(123, 45);
    EXPECT_EQ(cv.dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(cv.dc.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(cv.dc.GetDeviceCaps(HORZRES), 123);
    EXPECT_EQ(cv.dc.GetDeviceCaps(VERTRES), 45);
    EXPECT_EQ(cv.dc.GetDeviceCaps(BITSPIXEL), 32);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), RGB(128, 128, 128));
}

TEST(GdiBlit, CopiesStretchesAndCombines) {
    Canvas src(4, 4);
    src.dc.SetPixel(0, 0, kRed);
    src.dc.SetPixel(3, 3, RGB(0, 0, 255));
    Canvas dst(20, 20);
    ASSERT_TRUE(dst.dc.BitBlt(10, 10, 4, 4, &src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.At(10, 10), kRed);
    EXPECT_EQ(dst.At(13, 13), RGB(0, 0, 255));
    EXPECT_EQ(dst.At(14, 14), kWhite);
    ASSERT_TRUE(dst.dc.StretchBlt(0, 0, 8, 8, &src.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(dst.Count(kRed, RECT{0, 0, 8, 8}), 4);
    EXPECT_EQ(dst.At(7, 7), RGB(0, 0, 255));
    // SRCINVERT twice is no change; DSTINVERT needs no source.
    dst.dc.BitBlt(10, 10, 4, 4, &src.dc, 0, 0, SRCINVERT);
    EXPECT_EQ(dst.At(10, 10), kBlack);
    dst.dc.BitBlt(10, 10, 4, 4, &src.dc, 0, 0, SRCINVERT);
    EXPECT_EQ(dst.At(10, 10), kRed);
    dst.dc.PatBlt(15, 15, 2, 2, DSTINVERT);
    EXPECT_EQ(dst.At(15, 15), kBlack);
    // Overlapping copy inside one picture reads the old pixels.
    dst.dc.BitBlt(11, 11, 4, 4, &dst.dc, 10, 10, SRCCOPY);
    EXPECT_EQ(dst.At(11, 11), kRed);
    EXPECT_EQ(dst.At(14, 14), RGB(0, 0, 255));
    // A source partly off the picture copies only the part on it, to the same places.
    Canvas self(10, 10);
    self.dc.SetPixel(0, 0, kRed);
    self.dc.SetPixel(1, 1, RGB(0, 0, 255));
    self.dc.BitBlt(3, 3, 4, 4, &self.dc, -2, -2, SRCCOPY);
    EXPECT_EQ(self.At(5, 5), kRed);
    EXPECT_EQ(self.At(6, 6), RGB(0, 0, 255));
    EXPECT_EQ(self.At(3, 3), kWhite) << "no source pixel there: unchanged";
    self.dc.StretchBlt(0, 4, 4, 4, &self.dc, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(self.At(1, 5), kRed);
    EXPECT_EQ(self.At(3, 7), RGB(0, 0, 255));
    self.dc.BitBlt(0, 0, 3, 3, &self.dc, 20, 20, SRCCOPY); // nothing of it on the picture
    EXPECT_EQ(self.At(0, 0), kRed);
}

TEST(GdiBlit, DibSectionPixelsAreSharedWithTheDc) {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 5;
    bmi.bmiHeader.biHeight = 3; // bottom-up
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP h = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(h, nullptr);
    ASSERT_NE(bits, nullptr);
    auto* px = static_cast<uint32_t*>(bits);
    px[0] = 0x00FF0000; // first row in memory is the bottom line; red in the DIB's BGRX layout
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc.SelectObject(static_cast<HGDIOBJ>(h));
    EXPECT_EQ(dc.GetPixel(0, 2), kRed);
    dc.SetPixel(4, 0, RGB(0, 255, 0)); // top line: last row in memory
    EXPECT_EQ(px[2 * 5 + 4], 0x0000FF00u);
    DIBSECTION ds;
    EXPECT_EQ(GetObject(h, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    dc.SelectObject(old);
    DeleteObject(h);
}

TEST(GdiBlit, CreateDibSectionRefusesBadHeaders) {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 100000;
    bmi.bmiHeader.biHeight = 100000;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    bmi.bmiHeader.biWidth = 10;
    bmi.bmiHeader.biHeight = 10;
    bmi.bmiHeader.biBitCount = 7;
    EXPECT_EQ(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(GdiLines, ReversedLineCoversTheSamePixels) {
    struct Case {
        int x0, y0, x1, y1;
    };
    for (Case c : {Case{0, 10, 5, 0}, Case{3, 2, 17, 9}, Case{1, 1, 12, 6}, Case{2, 18, 9, 1}}) {
        Canvas a(20, 20), b(20, 20);
        a.dc.MoveTo(c.x0, c.y0);
        a.dc.LineTo(c.x1, c.y1);
        a.dc.SetPixel(c.x1, c.y1, kBlack);
        b.dc.MoveTo(c.x1, c.y1);
        b.dc.LineTo(c.x0, c.y0);
        b.dc.SetPixel(c.x0, c.y0, kBlack);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
    }
}
