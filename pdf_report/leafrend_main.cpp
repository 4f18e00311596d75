#include "pdf_report/leafrend_main.h"

#include <cstdio>

#include "common/path_helpers.h"
#include "common/shell_functions.h"
#include "pdf_report/report_document.h"

namespace {

// Paths are taken into a buffer of this size, terminating zero included.
const int kPathBuffer = 1024;

void ReplaceLineBreakEscapes(CString& text) {
    text.Replace("\\n", "\n");
}

} // namespace

int LeafrendMain(int argc, char** argv) {
    CString path;
    const bool withArgument = argc > 1 && argv[1];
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
