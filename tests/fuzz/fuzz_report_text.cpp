// Leafrend's text layout on arbitrary bytes: the conversion to Windows-1252 and the line breaking of
// the text boxes must end, keep every character and only ever add line feeds.
#include <hpdf.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pdf_report/pdf_text.h"
#include "pdf_report/win1252.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const float width = 1.0f + data[0] * 2.0f; // 1 to 511 pt
    const float fontSize = 4.0f + (data[1] % 32);
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());

    HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
    if (!pdf)
        return 0;
    HPDF_Page page = HPDF_AddPage(pdf);
    HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
    HPDF_Page_SetFontAndSize(page, font, fontSize);

    const std::string converted = Utf8ToWin1252(text.c_str());
    if (static_cast<int>(converted.size()) != Utf8CharCount(text.c_str()))
        abort();
    int lines = 0;
    const std::string laid = WrapForWidth(page, converted, width, &lines);
    if (!converted.empty() && lines < 1)
        abort();
    std::string a = converted, b = laid;
    a.erase(std::remove(a.begin(), a.end(), '\n'), a.end());
    b.erase(std::remove(b.begin(), b.end(), '\n'), b.end());
    if (a != b || laid.size() < converted.size())
        abort();
    DrawWrappedText(page, 10, 800, width, 1 + data[0] % 3, CString(text.c_str()), font, fontSize);
    HPDF_Free(pdf);
    return 0;
}
