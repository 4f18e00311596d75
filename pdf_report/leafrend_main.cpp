#include "pdf_report/leafrend_main.h"

#include <cstdio>
#include <spawn.h>

#include "pdf_report/report_document.h"

extern char** environ;

namespace {

// Paths are taken into a buffer of this size, terminating zero included.
const int kPathBuffer = 1024;

void ReplaceLineBreakEscapes(CString& text) {
    text.Replace("\\n", "\n");
}

// Folder part of a path: everything before the last '/', the root for "/name", empty for a bare name.
CString FolderOfPath(const CString& path) {
    int slash = path.ReverseFind('/');
    if (slash < 0)
        return CString();
    return slash == 0 ? CString("/") : path.Left(slash);
}

// Opens the PDF with the desktop's viewer, without waiting for it.
void ShellOpen(const CString& path) {
    char prog[] = "xdg-open";
    std::string arg = path.str();
    char* argv[] = {prog, &arg[0], nullptr};
    pid_t pid;
    posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ);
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
    doc.m_outputFolder = FolderOfPath(path);

    if (doc.BuildPdf() != 0) {
        fprintf(stderr, "error: no PDF written for '%s'\n", path.GetString());
        return 1;
    }
    if (!withArgument)
        ShellOpen(doc.GetOutputPath());
    return 0;
}
