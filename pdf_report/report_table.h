#pragma once
// Columns of single-line cells placed side by side: the value table beside the plot and the
// result table of the PDF report.
#include <hpdf.h>

#include <memory>
#include <vector>

#include "pdf_report/report_column.h"

class CReportTable {
public:
    CReportTable() = default;
    ~CReportTable() { FreeColumns(); }
    CReportTable(const CReportTable&) = delete;
    CReportTable& operator=(const CReportTable&) = delete;

    // Frees the columns and creates n default ones.
    void SetColumnCount(int n);
    void FreeColumns();
    int GetColumnCount() const { return m_nColumns; }
    CReportColumn* GetColumn(int i) const;

    // Each sets the field in every column.
    void SetFontSize(float value);
    void SetColumnWidth(float value);
    void SetDataAlignment(int value);
    void SetLineWidth(float value);

    // Two bordered columns of 45 pt at 9 pt with demo third-octave frequencies and reverberation times.
    void SetupTwoColumns();

    // Draws the columns from left to right with the table's top left corner at (m_x, m_top).
    void Draw();
    // Height of the first column as last drawn.
    float GetHeight() const;

    int m_nColumns = 0;
    float m_x = 0;
    float m_top = 0;
    HPDF_Page m_page = nullptr;
    CReportFont m_font;

private:
    std::vector<std::unique_ptr<CReportColumn>> m_columns;
};
