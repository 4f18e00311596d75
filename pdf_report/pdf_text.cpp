#include "pdf_report/pdf_text.h"

#include "pdf_report/win1252.h"

namespace {

void ShowAt(HPDF_Page page, float x, float y, const std::string& text, HPDF_Font font, float size) {
    HPDF_Page_BeginText(page);
    HPDF_Page_MoveTextPos(page, x, y);
    HPDF_Page_SetFontAndSize(page, font, size);
    HPDF_Page_ShowText(page, text.c_str());
    HPDF_Page_EndText(page);
}

float WidthOf(HPDF_Page page, const std::string& text, HPDF_Font font, float size) {
    HPDF_Page_SetFontAndSize(page, font, size);
    return HPDF_Page_TextWidth(page, text.c_str());
}

} // namespace

void DrawTextLeft(HPDF_Page page, float x, float y, const CString& text, HPDF_Font font, float size) {
    ShowAt(page, x, y, Utf8ToWin1252(text), font, size);
}

void DrawTextCentered(HPDF_Page page, float x, float y, const CString& text, HPDF_Font font, float size) {
    std::string t = Utf8ToWin1252(text);
    float w = WidthOf(page, t, font, size);
    ShowAt(page, x - w / 2, y, t, font, size);
}

void DrawTextRight(HPDF_Page page, float x, float y, const CString& text, HPDF_Font font, float size) {
    std::string t = Utf8ToWin1252(text);
    float w = WidthOf(page, t, font, size);
    ShowAt(page, x - w, y, t, font, size);
}

void DrawAlignedText(HPDF_Page page, float x, float y, float width, int alignment, const CString& text,
                     HPDF_Font font, float size) {
    switch (alignment) {
    case REPORT_ALIGN_LEFT:
        DrawTextLeft(page, x, y, text, font, size);
        break;
    case REPORT_ALIGN_CENTER:
        DrawTextCentered(page, x + width / 2, y, text, font, size);
        break;
    case REPORT_ALIGN_RIGHT:
        DrawTextRight(page, x + width, y, text, font, size);
        break;
    default:
        break;
    }
}

std::string WrapForWidth(HPDF_Page page, const std::string& text, float width, int* lines) {
    std::string out;
    int count = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const char* rest = text.c_str() + pos;
        HPDF_UINT n = HPDF_Page_MeasureText(page, rest, width, HPDF_TRUE, nullptr);
        bool forced = false;
        if (n == 0) {
            // No break between words fits: take as many characters as the width holds, at least one,
            // so that the loop always moves on.
            n = HPDF_Page_MeasureText(page, rest, width, HPDF_FALSE, nullptr);
            if (n == 0)
                n = 1;
            forced = true;
        }
        if (n > text.size() - pos)
            n = static_cast<HPDF_UINT>(text.size() - pos);
        out.append(text, pos, n);
        pos += n;
        ++count;
        if (forced && pos < text.size() && text[pos] != '\n')
            out += '\n';
    }
    if (lines)
        *lines = count;
    return out;
}

int DrawWrappedText(HPDF_Page page, float x, float y, float width, int alignment, const CString& text,
                    HPDF_Font font, float size) {
    HPDF_Page_SetFontAndSize(page, font, size);
    if (text.IsEmpty())
        return 0;
    HPDF_TextAlignment align = alignment == REPORT_ALIGN_RIGHT    ? HPDF_TALIGN_RIGHT
                               : alignment == REPORT_ALIGN_CENTER ? HPDF_TALIGN_CENTER
                                                                  : HPDF_TALIGN_LEFT;
    return DrawTextRect(page, x, y, x + width, 0, text, align);
}

int DrawTextRect(HPDF_Page page, float left, float top, float right, float bottom, const CString& text,
                 HPDF_TextAlignment align) {
    int lines = 0;
    std::string laid = WrapForWidth(page, Utf8ToWin1252(text), right - left, &lines);
    HPDF_Page_BeginText(page);
    // Running out of room below is not an error for the report: what fits is shown.
    HPDF_Page_TextRect(page, left, top, right, bottom, laid.c_str(), align, nullptr);
    HPDF_Page_EndText(page);
    return lines;
}
