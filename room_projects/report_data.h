#pragma once
// The content of one PDF report as handed to Leafrend, and its report-data file ("report.data").
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"

// One column of the report's value table: two heading lines (the second usually the unit) and
// the cells, one per table row.
class CReportDataColumn {
public:
    CString m_title;
    CString m_title1;
    CStringArray m_data;
};

class CReportData {
public:
    CReportData() = default;
    virtual ~CReportData() = default;

    // Writes the record into the INI file under the section (keys replaced in place, the file is
    // not emptied first). The format has no escapes: a line break in a value would start a new key,
    // so breaks in "Result box" and the "Lines" rows are written as the two characters "\n", which
    // the PDF program turns back into breaks, and in every other value as a space.
    void Write(const CString& path, const CString& section) const;

    CString m_outputFile;
    CString m_title;
    CStringArray m_lines;       // right column of the description table, one value per row
    CStringArray m_description; // left column of the description table, one label per row
    CString m_titleDescription;
    CString m_titleTablePicture;
    CString m_resultBox;
    CString m_plotFile; // PNG chart
    CString m_logoFile; // JPEG logo
    CString m_date;
    CString m_responsibleCompany;
    CReportDataColumn m_col1;
    CReportDataColumn m_col2;
};
