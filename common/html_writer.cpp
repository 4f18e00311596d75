#include "common/html_writer.h"

#include <string>

#include "common/file_helpers.h"
#include "common/path_helpers.h"
#include "platform/system/atomic_file.h"
#include "platform/system/file_api.h"

CHtmlWriter::CHtmlWriter() : m_file(nullptr), m_closing("</BODY></HTML>") {}

CHtmlWriter::~CHtmlWriter() {
    if (m_file)
        fclose(m_file);
    m_file = nullptr;
}

void CHtmlWriter::Line(const char* format, const char* text) {
    if (m_file)
        fprintf(m_file, format, text);
}

int CHtmlWriter::Open() {
    if (m_file)
        Close();
    m_file = m_path.IsEmpty() ? nullptr : fopen(m_path.GetString(), "w");
    if (!m_file)
        return 0;
    fprintf(m_file, "<HTML>\n<HEAD>\n<meta charset=\"utf-8\">\n<TITLE>%s</TITLE>\n</HEAD><BODY>\n",
            m_title.GetString());
    return 1;
}

int CHtmlWriter::Close() {
    int result = 0;
    if (m_file) {
        fputs(m_closing.GetString(), m_file);
        if (ferror(m_file))
            result = -1;
        if (fclose(m_file) != 0)
            result = -1;
        m_file = nullptr;
    }
    return result;
}

int CHtmlWriter::OpenForAppend() {
    if (m_file)
        Close();
    if (m_path.IsEmpty())
        return 0;
    const std::string page = m_path.str();
    const QvxPathKind kind = QvxGetPathKind(page.c_str());
    if (kind == QvxPathKind::Missing) {
        // Nothing to copy: the page starts empty, without a head.
        m_file = fopen(page.c_str(), "a");
        return m_file ? 1 : 0;
    }
    if (kind != QvxPathKind::File)
        return 0;

    // The page without its closing text is built in a temporary file of its own beside the page and
    // then renamed over it, so that the page stays as it was unless the copy is complete.
    FILE* in = fopen(page.c_str(), "r");
    if (!in)
        return 0;
    CFileReplacement replacement(page, "ht.tmp");
    bool ok = replacement.stream() && CopyLinesReplacing(in, replacement.stream(), m_closing, CString());
    fclose(in);
    if (!ok || !replacement.Commit())
        return 0;
    m_file = fopen(page.c_str(), "a");
    return m_file ? 1 : 0;
}

CString CHtmlWriter::GetFolder() {
    return GetFolderOfPath(m_path);
}

void CHtmlWriter::WriteLine(CString text) {
    Line("%s\n", text.GetString());
}

void CHtmlWriter::WriteText(const char* text) {
    Line("%s\n", text ? text : "");
}

void CHtmlWriter::WriteBytes(const void* bytes, size_t length) {
    if (m_file && bytes && length > 0)
        fwrite(bytes, 1, length, m_file);
}

void CHtmlWriter::H1(CString text) {
    Line("<h1>%s</h1>\n", text.GetString());
}

void CHtmlWriter::H2(CString text) {
    Line("<h2>%s</h2>\n", text.GetString());
}

void CHtmlWriter::H3(CString text) {
    Line("<h3>%s</h3>\n", text.GetString());
}

void CHtmlWriter::HR() {
    Line("%s\n", "<HR>");
}

void CHtmlWriter::BR() {
    Line("%s\n", "<BR>");
}

void CHtmlWriter::WriteLineBR(CString text) {
    WriteLine(text);
    BR();
}

void CHtmlWriter::Image(CString picture) {
    Line("<IMG SRC=\"%s\" ALIGN=center>\n", picture.GetString());
}

void CHtmlWriter::Link(CString text, CString target) {
    if (m_file)
        fprintf(m_file, "<a href=\"%s\">%s</a>\n", target.GetString(), text.GetString());
}
