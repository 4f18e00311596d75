#include "texts/lang_table.h"

#include "common/decimal_comma.h"
#include "texts/lang_codes.h"
#include "texts/text_table_data.h"
#include "texts/user_locale.h"

namespace {

void FillLocalized(CStringArray& column, const char* const* texts) {
    int n = kTextTableLocalizedCount < column.GetSize() ? kTextTableLocalizedCount : column.GetSize();
    for (int i = 0; i < n; ++i)
        column.SetAt(i, texts[i]);
}

} // namespace

void FillItalianTexts(CStringArray& column) {
    FillLocalized(column, g_textTableItalian);
}
void FillSpanishTexts(CStringArray& column) {
    FillLocalized(column, g_textTableSpanish);
}
void FillFrenchTexts(CStringArray& column) {
    FillLocalized(column, g_textTableFrench);
}

CLangTable::CLangTable() {
    // The decimal-comma option follows the user's locale and is decided once, here.
    g_bDecimalComma = IsDecimalCommaLocale();
    FillTexts();
}

CLangTable::~CLangTable() {
    for (CStringArray& c : m_columns)
        c.RemoveAll();
}

void CLangTable::FillTexts() {
    for (int c = 0; c < kColumns; ++c) {
        m_columns[c].SetSize(kTextTableCount);
        const char* const* source = c == LANG_CODE_GERMAN ? g_textTableGerman : g_textTableEnglish;
        for (int i = 0; i < kTextTableCount; ++i)
            m_columns[c].SetAt(i, source[i]);
    }
    FillItalianTexts(m_columns[LANG_CODE_ITALIAN]);
    FillSpanishTexts(m_columns[LANG_CODE_SPANISH]);
    FillFrenchTexts(m_columns[LANG_CODE_FRENCH]);
    m_nColumns = kColumns;
}

int CLangTable::GetEntryCount(int language) const {
    if (language < 0 || language >= kColumns)
        return 0;
    return m_columns[language].GetSize();
}

CString CLangTable::GetText(int language, int index) const {
    if (language < 0 || language >= kColumns || index < 0 || index >= m_columns[language].GetSize())
        return CString();
    return m_columns[language].GetAt(index);
}
