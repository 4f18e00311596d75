#include "pdf_report/report_column.h"

#include "pdf_report/pdf_text.h"

void CReportColumn::Draw() {
    const float fs = m_fontSize;
    const float rh = 1.3f * fs;
    const float p = 0.35f * fs; // inner margin
    const float b = 0.3f * fs;  // baseline above the row bottom
    m_rowHeight = rh;
    float yb = m_top - rh;
    const bool borders = m_lineWidth > 0;
    if (borders)
        HPDF_Page_SetLineWidth(m_page, m_lineWidth);

    if (!m_title.IsEmpty()) {
        DrawAlignedText(m_page, m_x + p, yb + b, m_width - 2 * p, m_titleAlignment, m_title, m_font, fs);
        float titleRows = 1;
        if (!m_title1.IsEmpty()) {
            yb -= rh;
            DrawAlignedText(m_page, m_x + p, yb + b, m_width - 2 * p, m_titleAlignment, m_title1, m_font, fs);
            titleRows = 2;
        }
        if (borders) {
            HPDF_Page_Rectangle(m_page, m_x, yb, m_width, titleRows * rh);
            HPDF_Page_Stroke(m_page);
        }
        yb -= rh;
    }
    for (int i = 0; i < m_data.GetSize(); ++i) {
        DrawAlignedText(m_page, m_x + p, yb + b, m_width - 2 * p, m_dataAlignment, m_data[i], m_font, fs);
        if (borders) {
            HPDF_Page_Rectangle(m_page, m_x, yb, m_width, rh);
            HPDF_Page_Stroke(m_page);
        }
        yb -= rh;
    }
    m_height = m_top - yb - rh;
}
