#pragma once
// A table of text cells by row and column that grows on access, and the turning round of a separated
// text file: each line of the file becomes a column.
#include <memory>
#include <vector>

#include "platform/framework/arrays.h"

class CTextTable {
public:
    CTextTable() = default;
    ~CTextTable();
    CTextTable(const CTextTable&) = delete;
    CTextTable& operator=(const CTextTable&) = delete;

    void Clear();
    // The cell, created (with the columns and cells before it) when missing.
    CString& GetCell(int row, int column);
    int GetColumnCount() const;
    // The length of the longest column.
    int GetRowCount() const;

private:
    std::vector<std::unique_ptr<CStringArray>> m_columns;
};

// Empties lines and appends every line of the file without its line end; the number of lines (0 when
// the file cannot be opened).
int ReadTextLines(CString path, CStringArray& lines);
// Line i split at any of the separator characters gives row i. 1, or 0 (table unchanged) when the
// file gave no line.
int LoadTextTable(CString path, CTextTable& table, CString separators);
// One line per column, the cells joined by the separator; short columns get empty cells. 1 when
// written, 0 for a table without rows or columns or when the file cannot be created.
int SaveTextTableTransposed(CString path, CTextTable& table, CString separator);
// Loads the file and writes it back transposed; 0 (file untouched) when it gave no line, else 1.
int ConvertTextTableFile(CString path, CString separator);
