#pragma once
// Writer of one HTML report page: the page frame (head with title, body, closing text) and one
// operation per element the reports use. Texts are written as they are, mark-up included; text that
// comes from outside goes through HtmlEscape first. Pages are UTF-8 and say so.
#include <cstddef>
#include <cstdio>

#include "platform/base/cstring.h"

class CHtmlWriter {
public:
    CHtmlWriter();
    // Closes a page still open, without the closing text.
    virtual ~CHtmlWriter();
    CHtmlWriter(const CHtmlWriter&) = delete;
    CHtmlWriter& operator=(const CHtmlWriter&) = delete;

    // Creates or empties the page at m_path and writes the page head with m_title; 1 when the page
    // is open, else 0. A page still open is closed first, as by Close.
    int Open();
    // Writes the closing text and closes the page; 0, or -1 when a write to the page or its closing
    // failed (a full disk: the page on disk is not whole).
    int Close();
    // Reopens a closed page for appending after removing its closing text; 1 when the page is open,
    // else 0 (the page is then left as it was). A page that does not exist is created empty.
    int OpenForAppend();
    int OpenAppend() { return OpenForAppend(); }
    // The folder of m_path; "" when the path has none.
    CString GetFolder();

    void WriteLine(CString text);
    void WriteText(const char* text);
    void WriteBytes(const void* bytes, size_t length);
    void H1(CString text);
    void H2(CString text);
    void H3(CString text);
    void HR();
    void BR();
    void WriteLineBR(CString text);
    void Image(CString picture);
    void Link(CString text, CString target);

    CString m_title;
    CString m_path;
    FILE* m_file;
    CString m_closing;

private:
    void Line(const char* format, const char* text);
};
