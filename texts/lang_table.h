#pragma once
// CLangTable: the user-interface texts of the text table, one column per language.
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"

class CLangTable {
public:
    // Creates the five columns, decides the decimal-comma option from the locale and fills the texts.
    CLangTable();
    ~CLangTable();
    CLangTable(const CLangTable&) = delete;
    CLangTable& operator=(const CLangTable&) = delete;

    void FillTexts();

    int GetColumnCount() const { return m_nColumns; }
    // Entries per column once filled.
    int GetEntryCount(int language) const;
    // A copy of entry index of the language's column; the empty text outside the table.
    CString GetText(int language, int index) const;

    static constexpr int kColumns = 5;

private:
    CStringArray m_columns[kColumns];
    int m_nColumns = 0;
};

// Write the localised texts into entries 0..592 of a column that already holds the English texts.
void FillItalianTexts(CStringArray& column);
void FillSpanishTexts(CStringArray& column);
void FillFrenchTexts(CStringArray& column);
