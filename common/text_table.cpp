#include "common/text_table.h"

#include <cstdio>
#include <cstdlib>

#include "common/string_split.h"
#include "platform/base/text_encoding.h"
#include "platform/framework/exceptions.h"
#include "platform/system/atomic_file.h"

CTextTable::~CTextTable() {
    Clear();
}

void CTextTable::Clear() {
    m_columns.clear();
}

CString& CTextTable::GetCell(int row, int column) {
    if (row < 0 || column < 0)
        AfxThrowInvalidArgException();
    while (static_cast<int>(m_columns.size()) <= column)
        m_columns.push_back(std::make_unique<CStringArray>());
    CStringArray& cells = *m_columns[static_cast<size_t>(column)];
    if (cells.GetSize() <= row)
        cells.SetSize(row + 1);
    return cells[row];
}

int CTextTable::GetColumnCount() const {
    return static_cast<int>(m_columns.size());
}

int CTextTable::GetRowCount() const {
    int rows = 0;
    for (const auto& column : m_columns)
        if (column->GetSize() > rows)
            rows = column->GetSize();
    return rows;
}

int ReadTextLines(CString path, CStringArray& lines) {
    lines.RemoveAll();
    FILE* f = fopen(path.GetString(), "r");
    if (!f)
        return 0;
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t n;
    while ((n = getline(&line, &capacity, f)) >= 0) {
        std::string text(line, static_cast<size_t>(n));
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        lines.Add(CString(LegacyTextToUtf8(text)));
    }
    free(line);
    fclose(f);
    return lines.GetSize();
}

int LoadTextTable(CString path, CTextTable& table, CString separators) {
    CStringArray lines;
    if (ReadTextLines(path, lines) == 0)
        return 0;
    table.Clear();
    CStringArray fields;
    for (int i = 0; i < lines.GetSize(); i++) {
        SplitString(lines[i], separators, fields);
        for (int j = 0; j < fields.GetSize(); j++)
            table.GetCell(i, j) = fields[j];
    }
    return 1;
}

int SaveTextTableTransposed(CString path, CTextTable& table, CString separator) {
    const int columns = table.GetColumnCount();
    const int rows = table.GetRowCount();
    if (columns == 0 || rows == 0)
        return 0;
    std::string text;
    for (int c = 0; c < columns; c++) {
        for (int r = 0; r < rows; r++) {
            if (r > 0)
                text += separator.str();
            text += table.GetCell(r, c).str();
        }
        text += "\n";
    }
    // Written as a whole, so that a file turned round in place is never left half written.
    return WriteFileAtomically(path.str(), text, false) == 0 ? 1 : 0;
}

int ConvertTextTableFile(CString path, CString separator) {
    CTextTable table;
    if (LoadTextTable(path, table, separator) == 0)
        return 0;
    SaveTextTableTransposed(path, table, separator);
    return 1;
}
