#pragma once
// CTableFile: a ";"-separated result table written in text mode. The header line is written as it is;
// every data row passes through the decimal-comma option first. Each line ends with a line feed.
#include <cstdio>

#include "platform/base/cstring.h"

class CTableFile {
public:
    // Creates or empties the file; ok() says whether that worked.
    explicit CTableFile(const CString& path);
    ~CTableFile();
    CTableFile(const CTableFile&) = delete;
    CTableFile& operator=(const CTableFile&) = delete;

    bool ok() const { return m_file != nullptr; }
    void header(const CString& text);
    void row(CString text);

private:
    FILE* m_file;
};
