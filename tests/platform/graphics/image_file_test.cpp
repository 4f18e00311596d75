// Picture files: PNG, JPEG and BMP written from bitmaps and DCs and read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "platform/graphics/clipboard_bitmap.h"
#include "platform/graphics/image_file.h"
#include "tests/support/gdi_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

std::string TmpFile(const std::string& name) {
    return TestTmpDir() + "/gdi_" + name;
}

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// A chart-like test picture: frame, grid, curve, filled box, text and rotated text.
void DrawSample(Canvas& cv) {
    CPen grid(PS_DOT, 1, RGB(150, 150, 150));
    CPen curve(PS_SOLID, 2, RGB(255, 0, 0));
    CBrush fill(RGB(0, 160, 0));
    CPen* oldPen = cv.dc.SelectObject(&grid);
    cv.dc.SetBkMode(TRANSPARENT);
    for (int x = 40; x < cv.width; x += 40) {
        cv.dc.MoveTo(x, 10);
        cv.dc.LineTo(x, cv.height - 30);
    }
    cv.dc.SelectObject(&curve);
    cv.dc.MoveTo(40, cv.height - 40);
    for (int x = 40; x < cv.width - 10; x += 10)
        cv.dc.LineTo(x, cv.height / 2 + static_cast<int>(40 * ((x / 10) % 5 - 2)));
    CBrush* oldBrush = cv.dc.SelectObject(&fill);
    cv.dc.SelectStockObject(BLACK_PEN);
    cv.dc.Rectangle(cv.width - 70, 15, cv.width - 20, 45);
    cv.dc.Ellipse(cv.width - 130, 15, cv.width - 90, 45);
    CFont font, vertical;
    LOGFONT lf{};
    lf.lfHeight = -14;
    snprintf(lf.lfFaceName, LF_FACESIZE, "Arial");
    font.CreateFontIndirect(&lf);
    lf.lfEscapement = 900;
    vertical.CreateFontIndirect(&lf);
    CFont* oldFont = cv.dc.SelectObject(&font);
    cv.dc.TextOut(45, cv.height - 25, "Frequency / Hz");
    cv.dc.SelectObject(&vertical);
    cv.dc.TextOut(8, cv.height - 40, "Level / dB");
    cv.dc.SelectObject(oldFont);
    cv.dc.SelectObject(oldBrush);
    cv.dc.SelectObject(oldPen);
}

} // namespace

TEST(ImageFile, PngAndBmpRoundTripExactly) {
    Canvas cv(320, 200);
    DrawSample(cv);
    for (int type : {IMAGE_FORMAT_PNG, IMAGE_FORMAT_BMP}) {
        std::string path = TmpFile(type == IMAGE_FORMAT_PNG ? "chart.png" : "chart.bmp");
        ASSERT_TRUE(SaveBitmapToFile(cv.bitmap, path.c_str(), type)) << path;
        CImageFile img;
        ASSERT_TRUE(img.Load(path.c_str())) << img.GetLastError().GetString();
        ASSERT_EQ(img.GetWidth(), 320);
        ASSERT_EQ(img.GetHeight(), 200);
        for (int y = 0; y < 200; y += 3)
            for (int x = 0; x < 320; x += 3)
                ASSERT_EQ(img.GetPixelColor(x, y), cv.At(x, y)) << path << " " << x << "," << y;
    }
}

TEST(ImageFile, JpegIsCloseAndHonoursQuality) {
    Canvas cv(160, 120, RGB(40, 90, 200));
    RECT r{20, 20, 140, 100};
    cv.dc.FillSolidRect(&r, RGB(250, 240, 10));
    std::string hi = TmpFile("q99.jpg"), lo = TmpFile("q10.jpg");
    CImageFile img;
    ASSERT_TRUE(img.CreateFromDC(cv.dc));
    img.SetJpegQuality(99);
    ASSERT_TRUE(img.Save(hi.c_str(), IMAGE_FORMAT_JPG));
    img.SetJpegQuality(10);
    ASSERT_TRUE(img.Save(lo.c_str(), IMAGE_FORMAT_JPG));
    std::ifstream a(hi, std::ios::binary | std::ios::ate), b(lo, std::ios::binary | std::ios::ate);
    EXPECT_GT(a.tellg(), b.tellg());
    CImageFile back;
    ASSERT_TRUE(back.Load(hi.c_str()));
    COLORREF c = back.GetPixelColor(80, 60);
    EXPECT_NEAR(GetRValue(c), 250, 6);
    EXPECT_NEAR(GetGValue(c), 240, 6);
    EXPECT_NEAR(GetBValue(c), 10, 8);
    HBITMAP h = back.MakeBitmap();
    ASSERT_NE(h, nullptr);
    BITMAP bm;
    GetObject(h, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 160);
    DeleteObject(h);
}

TEST(ImageFile, BadInputAndUnwritablePaths) {
    std::string junk = TmpFile("junk.png");
    {
        std::ofstream f(junk, std::ios::binary);
        f << "\x89PNG\r\n\x1a\n not really a picture";
    }
    CImageFile img;
    EXPECT_FALSE(img.Load(junk.c_str()));
    EXPECT_FALSE(img.IsValid());
    std::string bmp = TmpFile("short.bmp");
    {
        std::ofstream f(bmp, std::ios::binary);
        f << "BM" << std::string(60, '\xff');
    }
    EXPECT_FALSE(img.Load(bmp.c_str()));
    EXPECT_FALSE(img.Load(TmpFile("missing.png").c_str()));
    Canvas cv(10, 10);
    std::string bad = TestTmpDir() + "/no_such_folder/x.png";
    EXPECT_FALSE(SaveDCToFile(cv.dc, bad.c_str(), IMAGE_FORMAT_PNG));
    EXPECT_FALSE(Exists(bad));
    EXPECT_FALSE(SaveDCToFile(cv.dc, TmpFile("x.gif").c_str(), 7)) << "unknown type";
}

TEST(ImageFile, LoadedPictureDrawsIntoADc) {
    Canvas cv(50, 40);
    cv.dc.SetPixel(3, 4, RGB(10, 20, 30));
    std::string path = TmpFile("small.png");
    ASSERT_TRUE(SaveDCToFile(cv.dc, path.c_str(), IMAGE_FORMAT_PNG));
    HBITMAP h = LoadBitmapFromFile(path.c_str());
    ASSERT_NE(h, nullptr);
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    HGDIOBJ old = mem.SelectObject(static_cast<HGDIOBJ>(h));
    EXPECT_EQ(mem.GetPixel(3, 4), RGB(10, 20, 30));
    mem.SelectObject(old);
    DeleteObject(h);
}

TEST(ImageFile, ClipboardTakesAndGivesBackACopyOfTheBitmap) {
    Canvas cv(30, 20);
    cv.dc.SetPixel(5, 6, RGB(9, 99, 199));
    ClearClipboardBitmap();
    EXPECT_FALSE(ClipboardHasBitmap());
    EXPECT_EQ(GetClipboardBitmap(), nullptr);
    ASSERT_TRUE(SetClipboardBitmap(cv.bitmap));
    cv.dc.SetPixel(5, 6, RGB(0, 0, 0)); // the clipboard keeps its own copy
    HBITMAP h = GetClipboardBitmap();
    ASSERT_NE(h, nullptr);
    CImageFile img;
    ASSERT_TRUE(img.CreateFromHBITMAP(h));
    EXPECT_EQ(img.GetWidth(), 30);
    EXPECT_EQ(img.GetPixelColor(5, 6), RGB(9, 99, 199));
    DeleteObject(h);
    CImageFile other;
    ASSERT_TRUE(other.CreateFromDC(cv.dc));
    ASSERT_TRUE(other.CopyToClipboard());
    h = GetClipboardBitmap();
    ASSERT_TRUE(img.CreateFromHBITMAP(h));
    EXPECT_EQ(img.GetPixelColor(5, 6), RGB(0, 0, 0));
    DeleteObject(h);
    ClearClipboardBitmap();
    EXPECT_FALSE(ClipboardHasBitmap());
}
