#pragma once
// One column of single-line cells of a report table: title rows, then data rows, one under the other.
#include <hpdf.h>

#include "pdf_report/report_font.h"
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"

class CReportColumn {
public:
    CReportColumn() = default;

    // Draws the column with its top left corner at (m_x, m_top) and sets m_rowHeight and m_height.
    void Draw();

    CString m_title;
    CString m_title1; // second title row, usually the unit
    CStringArray m_data;
    float m_x = 0;
    float m_top = 0;
    float m_fontSize = 12;
    float m_width = 0;
    int m_titleAlignment = 2;
    int m_dataAlignment = 2;
    float m_lineWidth = 2; // 0: no cell borders
    float m_height = 0;
    HPDF_Page m_page = nullptr;
    CReportFont m_font;
    float m_rowHeight = 0;
};
