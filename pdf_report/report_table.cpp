#include "pdf_report/report_table.h"

void CReportTable::SetColumnCount(int n) {
    FreeColumns();
    for (int i = 0; i < n; ++i)
        m_columns.push_back(std::make_unique<CReportColumn>());
    m_nColumns = static_cast<int>(m_columns.size());
}

void CReportTable::FreeColumns() {
    m_columns.clear();
    m_nColumns = 0;
}

CReportColumn* CReportTable::GetColumn(int i) const {
    if (i < 0 || i >= m_nColumns)
        return nullptr;
    return m_columns[static_cast<size_t>(i)].get();
}

void CReportTable::SetFontSize(float value) {
    for (auto& c : m_columns)
        c->m_fontSize = value;
}

void CReportTable::SetColumnWidth(float value) {
    for (auto& c : m_columns)
        c->m_width = value;
}

void CReportTable::SetDataAlignment(int value) {
    for (auto& c : m_columns)
        c->m_dataAlignment = value;
}

void CReportTable::SetLineWidth(float value) {
    for (auto& c : m_columns)
        c->m_lineWidth = value;
}

void CReportTable::SetupTwoColumns() {
    static const double kBands[] = {50,  63,  80,   100,  125,  160,  200,  250,  315,  400, 500,
                                    630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000};
    SetColumnCount(2);
    SetColumnWidth(45);
    SetFontSize(9);
    SetLineWidth(1);
    CReportColumn* f = GetColumn(0);
    CReportColumn* t = GetColumn(1);
    f->m_title = "Frequenz";
    f->m_title1 = "[Hz]";
    t->m_title = "RT60 T20";
    t->m_title1 = "[s]";
    int i = 0;
    for (double band : kBands) {
        CString s;
        s.Format("%.0f", band);
        f->m_data.Add(s);
        // A plausible demo curve: longer at low frequencies, falling towards the top bands.
        s.Format("%.2f", 1.2 - 0.025 * i);
        t->m_data.Add(s);
        ++i;
    }
}

void CReportTable::Draw() {
    float x = m_x;
    for (auto& c : m_columns) {
        c->m_x = x;
        c->m_top = m_top;
        c->m_page = m_page;
        c->m_font = m_font;
        c->Draw();
        x += c->m_width;
    }
}

float CReportTable::GetHeight() const {
    return m_columns.empty() ? 0.0f : m_columns.front()->m_height;
}
