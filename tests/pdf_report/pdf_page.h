#pragma once
// Test helpers: a one-page libharu document whose uncompressed page content can be inspected.
#include <hpdf.h>

#include <string>
#include <vector>

#include "tests/support/file_contents.h" // ReadFile

class PdfPage {
public:
    PdfPage();
    ~PdfPage();
    PdfPage(const PdfPage&) = delete;
    PdfPage& operator=(const PdfPage&) = delete;

    HPDF_Doc doc = nullptr;
    HPDF_Page page = nullptr;
    HPDF_Font font = nullptr;

    // The whole document as saved (content streams uncompressed).
    std::string Saved();
};

// Number of non-overlapping occurrences of what in text.
int CountOf(const std::string& text, const std::string& what);

// The strings shown by Tj and ' operators: literal strings with their octal escapes decoded (the
// standard fonts' Windows-1252 bytes), hex strings of the UTF-8 fonts as UTF-8.
std::vector<std::string> ShownStrings(const std::string& content);

struct TextPos {
    float x, y;
};
// The operands of every Td operator, in order.
std::vector<TextPos> TextPositions(const std::string& content);

// A fresh empty folder for one test.
std::string MakeTempDir();

// Example pictures made by the project.
std::string ExamplePlot();
std::string ExampleLogo();
