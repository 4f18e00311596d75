#include "pdf_report/pdf_text.h"

#include <cstring>
#include <vector>

namespace {

// Helvetica's box height per point of size: the leading the report's rows were laid out with.
const float kLeadingPerPoint = 1.156f;

void ShowRuns(HPDF_Page page, const std::vector<CReportFontRun>& runs, float size) {
    for (const CReportFontRun& r : runs) {
        HPDF_Page_SetFontAndSize(page, r.font, size);
        HPDF_Page_ShowText(page, r.text.c_str());
    }
}

float WidthOf(HPDF_Page page, const std::vector<CReportFontRun>& runs, float size) {
    float w = 0;
    for (const CReportFontRun& r : runs) {
        HPDF_Page_SetFontAndSize(page, r.font, size);
        w += HPDF_Page_TextWidth(page, r.text.c_str());
    }
    return w;
}

// Draws the text with its left end at x - align * width.
void ShowAt(HPDF_Page page, float x, float y, const CString& text, const CReportFont& font, float size,
            float align) {
    const std::vector<CReportFontRun> runs = font.Runs(text);
    if (align != 0)
        x -= align * WidthOf(page, runs, size);
    HPDF_Page_BeginText(page);
    HPDF_Page_MoveTextPos(page, x, y);
    HPDF_Page_SetFontAndSize(page, font.Main(), size);
    ShowRuns(page, runs, size);
    HPDF_Page_EndText(page);
}

// Bytes of the UTF-8 character at s (one for a byte that starts none).
HPDF_UINT CharBytes(const char* s) {
    HPDF_UINT n = 1;
    while (s[n] != 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80 && n < 4)
        ++n;
    return n;
}

} // namespace

void DrawTextLeft(HPDF_Page page, float x, float y, const CString& text, const CReportFont& font,
                  float size) {
    ShowAt(page, x, y, text, font, size, 0);
}

void DrawTextCentered(HPDF_Page page, float x, float y, const CString& text, const CReportFont& font,
                      float size) {
    ShowAt(page, x, y, text, font, size, 0.5f);
}

void DrawTextRight(HPDF_Page page, float x, float y, const CString& text, const CReportFont& font,
                   float size) {
    ShowAt(page, x, y, text, font, size, 1);
}

void DrawAlignedText(HPDF_Page page, float x, float y, float width, int alignment, const CString& text,
                     const CReportFont& font, float size) {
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
    HPDF_Font current = HPDF_Page_GetCurrentFont(page);
    const char* encoding = current ? HPDF_Font_GetEncodingName(current) : nullptr;
    const bool utf8 = encoding && strcmp(encoding, "UTF-8") == 0;
    std::string out;
    int count = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const char* rest = text.c_str() + pos;
        HPDF_UINT n = HPDF_Page_MeasureText(page, rest, width, HPDF_TRUE, nullptr);
        if (n == 0) {
            // No break between words fits: take as many characters as the width holds, at least one,
            // so that the loop always moves on.
            n = HPDF_Page_MeasureText(page, rest, width, HPDF_FALSE, nullptr);
            if (n == 0)
                n = utf8 ? CharBytes(rest) : 1;
        }
        if (n > text.size() - pos)
            n = static_cast<HPDF_UINT>(text.size() - pos);
        out.append(text, pos, n);
        pos += n;
        ++count;
        // Every break becomes a line feed, so that the lines can be set one by one.
        if (pos < text.size() && text[pos] != '\n' && out.back() != '\n')
            out += '\n';
    }
    if (lines)
        *lines = count;
    return out;
}

int DrawWrappedText(HPDF_Page page, float x, float y, float width, int alignment, const CString& text,
                    const CReportFont& font, float size) {
    HPDF_Page_SetFontAndSize(page, font.Main(), size);
    if (text.IsEmpty())
        return 0;
    HPDF_TextAlignment align = alignment == REPORT_ALIGN_RIGHT    ? HPDF_TALIGN_RIGHT
                               : alignment == REPORT_ALIGN_CENTER ? HPDF_TALIGN_CENTER
                                                                  : HPDF_TALIGN_LEFT;
    return DrawTextRect(page, x, y, x + width, 0, text, font, size, align);
}

int DrawTextRect(HPDF_Page page, float left, float top, float right, float bottom, const CString& text,
                 const CReportFont& font, float size, HPDF_TextAlignment align) {
    HPDF_Page_SetFontAndSize(page, font.Main(), size);
    if (HPDF_Page_GetTextLeading(page) == 0)
        HPDF_Page_SetTextLeading(page, kLeadingPerPoint * size);
    const float leading = HPDF_Page_GetTextLeading(page);
    int lines = 0;
    const std::string laid = WrapForWidth(page, font.Encoded(text), right - left, &lines);
    // Baselines as the library's text box places them: the first one the font's box top below the
    // top, none whose descent reaches below the bottom.
    const HPDF_Box box = HPDF_Font_GetBBox(font.Main());
    float y = top - box.top / 1000 * size;
    const float lowest = bottom - box.bottom / 1000 * size;
    const float alignAt = align == HPDF_TALIGN_RIGHT ? 1.0f : align == HPDF_TALIGN_CENTER ? 0.5f : 0.0f;
    HPDF_Page_BeginText(page);
    float lastX = 0, lastY = 0;
    for (size_t pos = 0; pos <= laid.size() && y >= lowest; y -= leading) {
        size_t end = laid.find('\n', pos);
        if (end == std::string::npos)
            end = laid.size();
        std::string line = laid.substr(pos, end - pos);
        pos = end + 1;
        // Spaces where a line was wrapped show nothing and would shift an aligned line.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.pop_back();
        // The laid text is in the main font's encoding already.
        const std::vector<CReportFontRun> shown =
            font.IsUtf8() ? font.Runs(line.c_str()) : std::vector<CReportFontRun>{{font.Main(), line}};
        const float x = left + alignAt * (right - left - WidthOf(page, shown, size));
        HPDF_Page_MoveTextPos(page, x - lastX, y - lastY);
        lastX = x;
        lastY = y;
        ShowRuns(page, shown, size);
        if (end == laid.size())
            break;
    }
    HPDF_Page_EndText(page);
    return lines;
}
