#include "pdf_report/leafrend_main.h"

#include <cstdio>
#include <cstring>

#include "common/path_helpers.h"
#include "common/shell_functions.h"
#include "pdf_report/file_exists_for_read.h"
#include "pdf_report/report_document.h"

namespace {

// Paths are taken into a buffer of this size, terminating zero included.
const int kPathBuffer = 1024;

void ReplaceLineBreakEscapes(CString& text) {
    text.Replace("\\n", "\n");
}

const char kUsage[] = "Usage: leafrend [REPORT-DATA-FILE]\n"
                      "Turns a report-data file into a one-page PDF report, saved next to the data file\n"
                      "under the name its \"Output file\" key gives.\n"
                      "Without a file, the program folder's report.data is used and the PDF is opened.\n"
                      "Exit status: 0 when the PDF was written, 1 otherwise.\n";

} // namespace

int LeafrendMain(int argc, char** argv) {
    CString path;
    const bool withArgument = argc > 1 && argv[1];
    if (withArgument && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        fputs(kUsage, stdout);
        return 0;
    }
    if (withArgument)
        path.Format("%s", argv[1]);
    else
        path = GetDefaultReportDataPath();
    if (path.GetLength() >= kPathBuffer) {
        fprintf(stderr, "error: the path of the report data file is too long (%d characters, at most %d)\n",
                path.GetLength(), kPathBuffer - 1);
        return 2;
    }

    CReportDocument doc;
    doc.SetDefaults();
    // A data file named on the command line must be there: its defaults would make a demo report
    // that the caller takes for its own.
    if (withArgument && !FileExistsForRead(path)) {
        fprintf(stderr, "error: the report data file '%s' does not exist or cannot be read; no PDF written\n",
                path.GetString());
        return 1;
    }
    if (!path.IsEmpty())
        doc.Read(path, "");
    ReplaceLineBreakEscapes(doc.m_resultBox);
    ReplaceLineBreakEscapes(doc.m_resultBoxLeft);
    for (int i = 0; i < doc.m_lines.GetSize(); ++i)
        ReplaceLineBreakEscapes(doc.m_lines[i]);
    doc.m_outputFolder = GetParentFolder(path);

    if (doc.BuildPdf() != 0) {
        fprintf(stderr, "error: no PDF written for '%s'\n", path.GetString());
        return 1;
    }
    if (!withArgument)
        ShellOpen(doc.GetOutputPath());
    return 0;
}
