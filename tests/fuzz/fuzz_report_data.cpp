// Any bytes as Leafrend's report-data file: read as the program reads it, then laid out as a PDF. The
// lists keep to their bounds, every value to its length, and the build either saves a whole PDF or
// fails and leaves nothing; never a crash, a hang or an abort inside the PDF library.
#include <cstdint>
#include <cstdlib>

#include "pdf_report/read_profile_list.h"
#include "pdf_report/win1252.h"
#include "tests/fuzz/fuzz_report_folder.h"

namespace {

void CheckValue(const CString& value) {
    if (Utf8CharCount(value) > kProfileValueChars)
        std::abort();
}

void CheckList(const CStringArray& list) {
    if (list.GetSize() > kProfileListMax)
        std::abort();
    for (int i = 0; i < list.GetSize(); ++i)
        CheckValue(list[i]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz_report;
    const std::string path = Folder() + "/report.data";
    WriteFuzzFile(path, data, size);
    CReportDocument doc;
    doc.SetDefaults();
    doc.m_plotFile = "reverb.png";
    doc.m_logoFile = "logo.jpg";
    doc.Read(path.c_str(), "");
    for (const CString* s : {&doc.m_title, &doc.m_titleDescription, &doc.m_titleTablePicture,
                             &doc.m_resultBox, &doc.m_resultBoxLeft, &doc.m_date, &doc.m_responsibleCompany,
                             &doc.m_col1Title, &doc.m_col1Title1, &doc.m_col2Title, &doc.m_col2Title1})
        CheckValue(*s);
    for (const CStringArray* l : {&doc.m_lines, &doc.m_description, &doc.m_col1Data, &doc.m_col2Data})
        CheckList(*l);
    for (const CStringArray& l : doc.m_resultTableCol)
        CheckList(l);
    // As the program does after reading: the line-break escapes of the result boxes and lines.
    doc.m_resultBox.Replace("\\n", "\n");
    doc.m_resultBoxLeft.Replace("\\n", "\n");
    for (int i = 0; i < doc.m_lines.GetSize(); ++i)
        doc.m_lines[i].Replace("\\n", "\n");
    // The pictures it names are taken from the folder (only the two that are there can be found).
    doc.m_plotFile = InFolder(doc.m_plotFile, "reverb.png");
    doc.m_logoFile = Folder().c_str() + CString("/") + InFolder(doc.m_logoFile, "logo.jpg");
    BuildAndCheck(doc);
    return 0;
}
