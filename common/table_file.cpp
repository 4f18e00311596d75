#include "common/table_file.h"

#include "common/decimal_comma.h"

CTableFile::CTableFile(const CString& path) : m_file(std::fopen(path.GetString(), "w")) {}

CTableFile::~CTableFile() {
    if (m_file)
        std::fclose(m_file);
}

void CTableFile::header(const CString& text) {
    if (m_file)
        std::fprintf(m_file, "%s\n", text.GetString());
}

void CTableFile::row(CString text) {
    if (!m_file)
        return;
    ApplyDecimalComma(text);
    std::fprintf(m_file, "%s\n", text.GetString());
}
