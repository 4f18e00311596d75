#include "platform/graphics/printer_dc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/graphics/dc.h"
#include "tests/support/temp_dir.h"

namespace {

std::string PdfText(const std::string& pdf) {
    const std::string out = pdf + ".txt";
    if (std::system(("pdftotext '" + pdf + "' '" + out + "' 2>/dev/null").c_str()) != 0)
        return "";
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool HavePdfToText() {
    return std::system("command -v pdftotext >/dev/null 2>&1") == 0;
}

} // namespace

TEST(PrinterDC, PageSizeResolutionAndColours) {
    TempDir dir("printer");
    struct Case {
        int kind;
        int dpi;
        int width, height, colours;
    } cases[] = {{PRINTER_KIND_COLOR, 150, 1240, 1754, 16777216}, {PRINTER_KIND_MONOCHROME, 150, 1240, 1754, 2},
                 {PRINTER_KIND_COLOR, 72, 595, 842, 16777216}};
    for (const Case& c : cases) {
        CDC dc;
        ASSERT_TRUE(dc.Attach(CreatePrinterDC(dir.file("p.pdf").c_str(), c.kind, c.dpi)));
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), c.width);
        EXPECT_EQ(dc.GetDeviceCaps(VERTRES), c.height);
        EXPECT_EQ(dc.GetDeviceCaps(NUMCOLORS), c.colours);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), c.dpi);
        EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    }
    CDC screen;
    screen.Attach(CreateCompatibleDC(nullptr));
    EXPECT_FALSE(screen.IsPrinting());
    EXPECT_FALSE(EndPrinterPage(screen.GetSafeHdc()));
    EXPECT_EQ(CreatePrinterDC(dir.file("x.pdf").c_str(), PRINTER_KIND_COLOR, 10), nullptr);
    EXPECT_EQ(CreatePrinterDC(dir.file("x.pdf").c_str(), PRINTER_KIND_COLOR, 5000), nullptr);
    EXPECT_EQ(CreatePrinterDC(nullptr, PRINTER_KIND_COLOR), nullptr);
}

TEST(PrinterDC, PageIsAPdfWithItsText) {
    if (!HavePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    TempDir dir("printer");
    const std::string pdf = dir.file("page.pdf");
    CDC dc;
    ASSERT_TRUE(dc.Attach(CreatePrinterDC(pdf.c_str(), PRINTER_KIND_COLOR)));
    dc.FillSolidRect(100, 100, 400, 200, RGB(0, 0, 255));
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1024, 512);
    dc.SetViewportExt(1024, 512);
    dc.TextOut(120, 320, "Noise level report");
    dc.SetMapMode(MM_TEXT);
    ASSERT_TRUE(EndPrinterPage(dc.GetSafeHdc()));
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_NE(PdfText(pdf).find("Noise level report"), std::string::npos);
    // The page is written again on a second end: the same file.
    ASSERT_TRUE(EndPrinterPage(dc.GetSafeHdc()));
    std::ifstream in(pdf, std::ios::binary);
    std::string head(5, '\0');
    in.read(&head[0], 5);
    EXPECT_EQ(head, "%PDF-");
}

TEST(PrinterDC, UnwritablePathFails) {
    CDC dc;
    ASSERT_TRUE(dc.Attach(CreatePrinterDC("/nonexistent-folder/page.pdf", PRINTER_KIND_COLOR)));
    EXPECT_FALSE(EndPrinterPage(dc.GetSafeHdc()));
}
