#pragma once
// The report tables: each function returns the complete mark-up of one table. Header and cell texts
// are inserted as they are (escape outside text with HtmlEscape first). A text array or line shorter
// than the first one gives empty cells.
#include "platform/framework/arrays.h"

// The start tag every report table uses, with its line feed.
extern const char* const kHtmlTableStart;

// Rows of "%.1f" and "%.2f" under a header row.
CString HtmlTable2Values(const float* a, const float* b, int count, CString header1, CString header2);
// Rows of "%.1f" (first array) and "%.2f" (the others) under a header row.
CString HtmlTable4Values(const float* a, const float* b, const float* c, const float* d, int count,
                         CString header1, CString header2, CString header3, CString header4);
CString HtmlTable5Values(const double* a, const double* b, const double* c, const double* d, const double* e,
                         int count, CString header1, CString header2, CString header3, CString header4,
                         CString header5);
// Transposed: a row of the first array ("%.1f") and a row of the second ("%.2f"), each after its label.
CString HtmlTable2ValueRows(const float* a, const float* b, int count, CString label1, CString label2);
// Transposed, only the columns whose x lies within [lower, upper]: a row of x ("%.0f"), of y ("%.2f")
// and of z ("%.0f"), the z cells coloured: yellow above 80, red above 160, not at least 0 or with the
// warning flag.
CString HtmlTableWithLimitColours(double lower, double upper, const float* x, const float* y, const float* z,
                                  int count, CString label1, CString label2, CString label3, BOOL warning);
// One row per text of the first array; the header row only when both header texts are non-empty.
CString HtmlTable2Texts(const CStringArray& a, const CStringArray& b, CString header1, CString header2);
// The header row only when the first two header texts are non-empty.
CString HtmlTable3Texts(const CStringArray& a, const CStringArray& b, const CStringArray& c, CString header1,
                        CString header2, CString header3);
// The header row always.
CString HtmlTable4Texts(const CStringArray& a, const CStringArray& b, const CStringArray& c,
                        const CStringArray& d, CString header1, CString header2, CString header3,
                        CString header4);
// One row per line, with as many cells as the first line has texts.
CString HTML_Table(const CStringArray* lines, int lineCount);
inline CString HtmlTableList(const CStringArray* lines, int lineCount) {
    return HTML_Table(lines, lineCount);
}
