// Fonts and text: face resolution, metrics, alignment, rotation, DrawText formats and tab stops.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/graphics/font_file.h"
#include "tests/support/gdi_test_util.h"

namespace {
const COLORREF kWhite = RGB(255, 255, 255);

LOGFONT Font(const char* face, int height, int escapement = 0, int weight = FW_NORMAL) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfEscapement = escapement;
    lf.lfWeight = weight;
    snprintf(lf.lfFaceName, LF_FACESIZE, "%s", face);
    return lf;
}
} // namespace

TEST(GdiText, MetricsFollowTheRequestedHeight) {
    Canvas cv(10, 10);
    for (int h : {-10, -13, -20, -40}) {
        CFont f;
        LOGFONT lf = Font("Arial", h);
        ASSERT_TRUE(f.CreateFontIndirect(&lf));
        CFont* old = cv.dc.SelectObject(&f);
        TEXTMETRIC tm;
        ASSERT_TRUE(cv.dc.GetTextMetrics(&tm));
        // Negative heights are character heights: the cell adds the internal leading.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -h) << h;
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        EXPECT_GT(tm.tmAveCharWidth, 0);
        cv.dc.SelectObject(old);
    }
    CFont cell;
    LOGFONT lf = Font("Arial", 30);
    cell.CreateFontIndirect(&lf);
    cv.dc.SelectObject(&cell);
    TEXTMETRIC tm;
    cv.dc.GetTextMetrics(&tm);
    EXPECT_NEAR(tm.tmHeight, 30, 1) << "positive heights are cell heights";
    cv.dc.SelectStockObject(SYSTEM_FONT);
}

TEST(GdiText, FaceNamesResolveToMetricCompatibleFonts) {
    Canvas cv(10, 10);
    auto width = [&](const char* face, const char* text) {
        CFont f;
        LOGFONT lf = Font(face, -16);
        f.CreateFontIndirect(&lf);
        CFont* old = cv.dc.SelectObject(&f);
        LONG w = cv.dc.GetTextExtent(text, static_cast<int>(strlen(text))).cx;
        cv.dc.SelectObject(old);
        return w;
    };
    EXPECT_EQ(width("Arial", "Sound level 63 dB"), width("Liberation Sans", "Sound level 63 dB"));
    EXPECT_EQ(width("Times New Roman", "Hz"), width("Liberation Serif", "Hz"));
    EXPECT_EQ(width("Courier New", "iiii"), width("Courier New", "WWWW")) << "a fixed-pitch face";
    EXPECT_NE(width("Arial", "iiii"), width("Arial", "WWWW"));
    CFont f;
    LOGFONT lf = Font("Arial", -12);
    f.CreateFontIndirect(&lf);
    cv.dc.SelectObject(&f);
    CString face;
    cv.dc.GetTextFace(face);
    EXPECT_STREQ(face, "Arial");
    cv.dc.SelectStockObject(SYSTEM_FONT);
}

// What a toolkit that draws the layer's texts itself is told to draw a font in: the installed stand-in
// for the face, the character height in pixels, weight and slant.
TEST(GdiText, AFontIsDescribedAsItIsDrawn) {
    const struct {
        const char* face;
        int height, weight;
        bool italic;
        const char* family;
    } cases[] = {
        {"MS Sans Serif", -11, FW_NORMAL, false, "Liberation Sans"}, // a dialog's 8 points at 96 dpi
        {"MS Shell Dlg", -11, FW_NORMAL, false, "Liberation Sans"},
        {"Arial", -13, FW_BOLD, false, "Liberation Sans"}, // 10 points
        {"Courier New", -16, FW_NORMAL, true, "Liberation Mono"},
        {"Times New Roman", -20, FW_NORMAL, false, "Liberation Serif"},
    };
    for (const auto& c : cases) {
        LOGFONT lf = Font(c.face, c.height, 0, c.weight);
        lf.lfItalic = c.italic ? 1 : 0;
        HFONT font = CreateFontIndirect(&lf);
        DrawnFontFace face;
        ASSERT_TRUE(GetDrawnFontFace(font, &face)) << c.face;
        EXPECT_EQ(face.family, c.family) << c.face;
        EXPECT_DOUBLE_EQ(face.pixelSize, -c.height) << c.face;
        EXPECT_EQ(face.weight, c.weight) << c.face;
        EXPECT_EQ(face.italic, c.italic) << c.face;
        DeleteObject(font);
    }
    DrawnFontFace face;
    EXPECT_FALSE(GetDrawnFontFace(static_cast<HFONT>(GetStockObject(WHITE_BRUSH)), &face)) << "not a font";
    EXPECT_FALSE(GetDrawnFontFace(nullptr, &face));
}

TEST(GdiText, TextOutAlignmentAndExtent) {
    Canvas cv(200, 60);
    CFont f;
    LOGFONT lf = Font("Arial", -20);
    f.CreateFontIndirect(&lf);
    cv.dc.SelectObject(&f);
    cv.dc.SetBkMode(TRANSPARENT);
    SIZE ext = cv.dc.GetTextExtent("Level");
    EXPECT_GT(ext.cx, 30);
    TEXTMETRIC tm;
    cv.dc.GetTextMetrics(&tm);
    EXPECT_EQ(ext.cy, tm.tmHeight);
    cv.dc.TextOut(20, 10, "Level");
    RECT ink = cv.Ink(kWhite);
    EXPECT_GE(ink.left, 20);
    EXPECT_LE(ink.right, 20 + ext.cx + 1);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.bottom, 10 + tm.tmHeight);
    // Right and bottom alignment put the text left of and above the point.
    Canvas cv2(200, 60);
    cv2.dc.SelectObject(&f);
    cv2.dc.SetBkMode(TRANSPARENT);
    cv2.dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    cv2.dc.TextOut(150, 50, "Level");
    RECT ink2 = cv2.Ink(kWhite);
    EXPECT_LE(ink2.right, 151);
    EXPECT_GE(ink2.left, 150 - ext.cx - 1);
    EXPECT_LE(ink2.bottom, 50);
    cv.dc.SelectStockObject(SYSTEM_FONT);
    cv2.dc.SelectStockObject(SYSTEM_FONT);
}

TEST(GdiText, OpaqueTextFillsItsCellWithTheBackground) {
    Canvas cv(100, 40);
    CFont f;
    LOGFONT lf = Font("Arial", -14);
    f.CreateFontIndirect(&lf);
    cv.dc.SelectObject(&f);
    cv.dc.SetBkMode(OPAQUE);
    cv.dc.SetBkColor(RGB(0, 0, 255));
    cv.dc.SetTextColor(RGB(255, 255, 0));
    cv.dc.TextOut(5, 5, "ab");
    SIZE ext = cv.dc.GetTextExtent("ab");
    EXPECT_EQ(cv.At(5, 5), RGB(0, 0, 255));
    EXPECT_EQ(cv.At(5 + ext.cx - 1, 5 + ext.cy - 1), RGB(0, 0, 255));
    EXPECT_EQ(cv.At(5 + ext.cx, 5), kWhite);
    EXPECT_GT(cv.Count(RGB(255, 255, 0)), 5);
    cv.dc.SelectStockObject(SYSTEM_FONT);
}

TEST(GdiText, RotatedTextRunsVertically) {
    Canvas cv(80, 200);
    CFont f;
    LOGFONT lf = Font("Arial", -16, 900);
    f.CreateFontIndirect(&lf);
    cv.dc.SelectObject(&f);
    cv.dc.SetBkMode(TRANSPARENT);
    cv.dc.TextOut(30, 180, "Frequency");
    RECT ink = cv.Ink(kWhite);
    int w = ink.right - ink.left, h = ink.bottom - ink.top;
    EXPECT_GT(h, 3 * w) << "text at 90 degrees reads upwards";
    EXPECT_LE(ink.bottom, 181);
    EXPECT_GE(ink.left, 29) << "top of the glyphs faces left";
    cv.dc.SelectStockObject(SYSTEM_FONT);
}

TEST(GdiText, DrawTextFormats) {
    Canvas cv(200, 100);
    CFont f;
    LOGFONT lf = Font("Arial", -12);
    f.CreateFontIndirect(&lf);
    cv.dc.SelectObject(&f);
    TEXTMETRIC tm;
    cv.dc.GetTextMetrics(&tm);
    // Measuring gives the size without drawing.
    RECT calc{10, 10, 10, 10};
    int h = cv.dc.DrawText("two\nlines", &calc, DT_CALCRECT);
    EXPECT_EQ(h, 2 * tm.tmHeight);
    EXPECT_EQ(calc.bottom, 10 + 2 * tm.tmHeight);
    EXPECT_EQ(calc.right, 10 + cv.dc.GetTextExtent("lines").cx);
    EXPECT_EQ(cv.Count(kWhite), 200 * 100);
    // Centred in both directions on one line.
    cv.dc.SetBkMode(TRANSPARENT);
    RECT box{0, 0, 200, 100};
    cv.dc.DrawText("centre", &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RECT ink = cv.Ink(kWhite);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 3);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 50, 4);
    // An ellipsis keeps a long text inside its box.
    Canvas cv2(60, 20);
    cv2.dc.SelectObject(&f);
    cv2.dc.SetBkMode(TRANSPARENT);
    RECT narrow{0, 0, 60, 20};
    cv2.dc.DrawText("a rather long label text", &narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    EXPECT_LE(cv2.Ink(kWhite).right, 60);
    // Prefixes: "&&" is one ampersand, "&x" underlines x and is not measured as two characters.
    RECT p1{0, 0, 0, 0}, p2{0, 0, 0, 0};
    cv.dc.DrawText("&File", &p1, DT_CALCRECT);
    cv.dc.DrawText("File", &p2, DT_CALCRECT);
    EXPECT_EQ(p1.right, p2.right);
    cv.dc.DrawText("&File", &p1, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_GT(p1.right, p2.right);
    cv.dc.SelectStockObject(SYSTEM_FONT);
    cv2.dc.SelectStockObject(SYSTEM_FONT);
}

// The read-out labels of the charts use (x - 4, y - 30, x + 4, y - 40): the text starts at the given top
// even though the bottom lies above it, centred on x, as the classic call places it.
TEST(GdiText, DrawTextInAnUpsideDownRectangleStartsAtItsTop) {
    Canvas cv(200, 100);
    CFont f;
    LOGFONT lf = Font("Arial", 15);
    f.CreateFontIndirect(&lf);
    cv.dc.SelectObject(&f);
    cv.dc.SetBkMode(OPAQUE);
    cv.dc.SetBkColor(RGB(0, 0, 255));
    const int x = 100, y = 80;
    RECT r{x - 4, y - 30, x + 4, y - 40};
    cv.dc.DrawText("12.5", &r, DT_CENTER | DT_NOCLIP);
    RECT ink = cv.Ink(kWhite);
    EXPECT_EQ(ink.top, y - 30) << "the opaque cell begins at the rectangle's top";
    EXPECT_NEAR((ink.left + ink.right) / 2.0, x, 1);
    EXPECT_EQ(ink.right - ink.left, cv.dc.GetTextExtent("12.5").cx);
    EXPECT_EQ(r.top, y - 30) << "the rectangle is not changed";
    cv.dc.SelectStockObject(SYSTEM_FONT);
}

TEST(GdiText, WordBreakWrapsAtTheBoxWidth) {
    Canvas cv(100, 100);
    CFont f;
    LOGFONT lf = Font("Arial", -12);
    f.CreateFontIndirect(&lf);
    cv.dc.SelectObject(&f);
    TEXTMETRIC tm;
    cv.dc.GetTextMetrics(&tm);
    RECT r{0, 0, 60, 0};
    int h = cv.dc.DrawText("one two three four five", &r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(h, 2 * tm.tmHeight);
    EXPECT_LE(r.right, 60);
    cv.dc.SelectStockObject(SYSTEM_FONT);
}

TEST(GdiText, TabbedTextOutUsesTheTabStops) {
    Canvas cv(200, 30);
    CFont f;
    LOGFONT lf = Font("Arial", -12);
    f.CreateFontIndirect(&lf);
    cv.dc.SelectObject(&f);
    cv.dc.SetBkMode(TRANSPARENT);
    INT stop = 50;
    SIZE s = cv.dc.TabbedTextOut(0, 0, "a\tb", 1, &stop, 0);
    EXPECT_EQ(s.cx, 50 + cv.dc.GetTextExtent("b").cx);
    RECT second = cv.Ink(kWhite);
    EXPECT_LT(second.left, 10);
    EXPECT_EQ(cv.Count(kWhite, RECT{15, 0, 49, 30}), 34 * 30) << "nothing between a and the tab stop";
    EXPECT_LT(cv.Count(kWhite, RECT{50, 0, 60, 30}), 300);
    cv.dc.SelectStockObject(SYSTEM_FONT);
}
