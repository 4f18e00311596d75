#pragma once
// The text table as compiled from texts/data (see texts/tools/make_text_table.cpp).

constexpr int kTextTableFirstId = 1000015;
constexpr int kTextTableLastId = 1000875;
constexpr int kTextTableCount = kTextTableLastId - kTextTableFirstId + 1;
// Italian, Spanish and French carry texts of their own up to this id; later entries keep the English text.
constexpr int kTextTableLastLocalizedId = 1000607;
constexpr int kTextTableLocalizedCount = kTextTableLastLocalizedId - kTextTableFirstId + 1;

extern const char* const g_textTableEnglish[kTextTableCount];
extern const char* const g_textTableGerman[kTextTableCount];
extern const char* const g_textTableItalian[kTextTableLocalizedCount];
extern const char* const g_textTableSpanish[kTextTableLocalizedCount];
extern const char* const g_textTableFrench[kTextTableLocalizedCount];

// One string-table resource entry: resource id, Windows language identifier, text.
struct TextResourceEntry {
    unsigned int id;
    unsigned short langId;
    const char* text;
};
// Terminated by an entry with a null text.
extern const TextResourceEntry g_textResources[];
extern const int g_textResourceCount;
