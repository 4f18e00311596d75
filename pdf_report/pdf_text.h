#pragma once
// Text drawing on a libharu page. Every function takes UTF-8 text, sets it in the given font and
// size (Windows-1252 for the standard fonts) and wraps its drawing in a text object of its own.
#include <hpdf.h>

#include <string>

#include "pdf_report/report_font.h"
#include "platform/base/cstring.h"

// Alignment codes of the report: 1 left, 2 centre, 3 right.
enum { REPORT_ALIGN_LEFT = 1, REPORT_ALIGN_CENTER = 2, REPORT_ALIGN_RIGHT = 3 };

void DrawTextLeft(HPDF_Page page, float x, float y, const CString& text, const CReportFont& font, float size);
void DrawTextCentered(HPDF_Page page, float x, float y, const CString& text, const CReportFont& font,
                      float size);
void DrawTextRight(HPDF_Page page, float x, float y, const CString& text, const CReportFont& font,
                   float size);
// Code 1 left at x, 2 centred in the width, 3 right-aligned at x + width; other codes draw nothing.
void DrawAlignedText(HPDF_Page page, float x, float y, float width, int alignment, const CString& text,
                     const CReportFont& font, float size);
// Word-wrapped text in a box from (x, y) down to the page bottom; returns the number of lines.
int DrawWrappedText(HPDF_Page page, float x, float y, float width, int alignment, const CString& text,
                    const CReportFont& font, float size);
// Text in a box as HPDF_Page_TextRect sets it (word wrap, line feeds kept, lines that reach below
// the bottom left out), words too wide broken as by WrapForWidth; each line is set in runs of the
// font's faces. The first box of a page sets the page's leading to Helvetica's box height (11.56 pt
// at 10 pt), which the report's rows are spaced by. Returns the number of lines.
int DrawTextRect(HPDF_Page page, float left, float top, float right, float bottom, const CString& text,
                 const CReportFont& font, float size, HPDF_TextAlignment align);

// Lays out text in the main font's encoding, in the page's current font and size, for a box of the
// width as HPDF_Page_TextRect does (word wrap, line feeds kept), with a line feed at every break. A
// word wider than the box, for which the word-wrapping measure finds no break, is broken inside the
// word so that the box shows all of it instead of stopping there. Returns the text to draw; lines
// gets the count.
std::string WrapForWidth(HPDF_Page page, const std::string& text, float width, int* lines);
