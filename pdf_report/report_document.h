#pragma once
// The content of one PDF report as read from a report-data file, and the page built from it.
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"

class CReportDocument {
public:
    enum { kResultTableLists = 5 };

    CReportDocument() = default;

    // The demo content shown when no data file is read, and the layout constants.
    void SetDefaults();
    // Reads every key of the report-data file; missing keys keep the current values (the result
    // texts and the result-table column count read as empty and 0).
    void Read(const CString& path, const CString& section);
    // Lays out the page and saves the PDF to GetOutputPath(): 0 when saved, -1 otherwise.
    int BuildPdf();

    // Where BuildPdf saves: an output file with a folder of its own as it is, else in the output folder.
    CString GetOutputPath() const;

    CString m_outputFolder;
    CString m_outputFile;
    CString m_title;
    CStringArray m_lines;       // right column of the description table
    CStringArray m_description; // left column of the description table
    CString m_titleDescription;
    CString m_titleTablePicture;
    CString m_resultBox;
    CString m_resultBoxLeft;
    int m_resultTableNColumns = 0;
    CStringArray m_resultTableCol[kResultTableLists];
    CString m_plotFile;
    CString m_logoFile;
    CString m_date;
    CString m_responsibleCompany;
    CString m_col1Title;
    CString m_col1Title1;
    CStringArray m_col1Data;
    CString m_col2Title;
    CString m_col2Title1;
    CStringArray m_col2Data;

    // Layout: margins and bands as fractions of the page, sizes in points.
    double m_topMargin = 0;
    double m_bottomMargin = 0;
    double m_leftMargin = 0;
    double m_rightMargin = 0;
    double m_titleBand = 0;
    double m_footerRule = 0;
    double m_titleSize = 0;
    double m_headingSize = 0;
    double m_textSize = 0;
    double m_resultBoxSize = 0;
    double m_smallSize = 0;
};

// The program folder's default report-data file and logo, used when no data file is given.
CString GetDefaultReportDataPath();
CString GetDefaultLogoPath();
