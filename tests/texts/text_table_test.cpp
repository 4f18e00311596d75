// The contents of the text table in all five languages.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "texts/lang_string.h"
#include "texts/lang_table.h"
#include "texts/text_table_data.h"

namespace {

const char* const kLanguageNames[] = {"English", "German", "Italian", "Spanish", "French"};

// The printf conversions of a text in order; a "%" that starts none is kept as a bare "%".
std::vector<std::string> Placeholders(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%')
            continue;
        size_t j = i + 1;
        while (j < s.size() && std::strchr("-+ #0", s[j]))
            ++j;
        while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.' || s[j] == '*'))
            ++j;
        while (j < s.size() && std::strchr("hlLqjzt", s[j]))
            ++j;
        if (j < s.size() && std::strchr("diouxXeEfFgGaAcspn%", s[j])) {
            out.push_back(s.substr(i, j - i + 1));
            i = j;
        } else {
            out.push_back("%");
        }
    }
    return out;
}

// Decodes UTF-8; false for an invalid sequence or a character outside Latin-1.
bool IsLatin1Utf8(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80)
            continue;
        if (c != 0xC2 && c != 0xC3)
            return false;
        if (i + 1 >= s.size() || (static_cast<unsigned char>(s[i + 1]) & 0xC0) != 0x80)
            return false;
        ++i;
    }
    return true;
}

bool IsUnusedId(int id) {
    static const int kUnused[] = {1000021, 1000022, 1000023, 1000079, 1000080, 1000124, 1000125, 1000235,
                                  1000364, 1000387, 1000388, 1000396, 1000626, 1000679, 1000770};
    for (int u : kUnused)
        if (u == id)
            return true;
    return false;
}

class TextTable : public ::testing::Test {
protected:
    void SetUp() override { CreateLangTable(); }
};

TEST_F(TextTable, EveryLanguageHasTheEnglishPlaceholdersInOrder) {
    for (int id = kTextTableFirstId; id <= kTextTableLastId; ++id) {
        std::vector<std::string> english = Placeholders(GetLangStringEx(id, 0).str());
        for (int lang = 1; lang < 5; ++lang)
            EXPECT_EQ(Placeholders(GetLangStringEx(id, lang).str()), english)
                << "id " << id << " " << kLanguageNames[lang] << ": \""
                << GetLangStringEx(id, lang).GetString() << "\"";
    }
}

TEST_F(TextTable, EveryUsedIdHasTextsInLatin1) {
    for (int id = kTextTableFirstId; id <= kTextTableLastId; ++id) {
        for (int lang = 0; lang < 5; ++lang) {
            CString t = GetLangStringEx(id, lang);
            EXPECT_EQ(t.IsEmpty(), IsUnusedId(id)) << "id " << id << " " << kLanguageNames[lang];
            EXPECT_TRUE(IsLatin1Utf8(t.str()))
                << "id " << id << " " << kLanguageNames[lang] << ": " << t.GetString();
        }
    }
}

TEST_F(TextTable, FirstEntryInAllLanguages) {
    const char* expected[] = {"calibration", "Kalibrierung", "Calibrazione", "Calibración", "Étalonnage"};
    for (int lang = 0; lang < 5; ++lang)
        EXPECT_EQ(GetLangStringEx(1000015, lang), expected[lang]) << kLanguageNames[lang];
}

TEST_F(TextTable, IdsOutsideTheTableAreEmptyInEveryLanguage) {
    for (int id : {0, 2, 12, 1000014, -1, -5, -1000015, INT32_MIN, 1000876, 2000000, INT32_MAX})
        for (int lang = -1; lang < 5; ++lang)
            EXPECT_TRUE(GetLangStringEx(id, lang).IsEmpty()) << "id " << id << " language " << lang;
}

TEST_F(TextTable, LastEntryAndTheEnglishTailOfTheRomanceColumns) {
    EXPECT_EQ(GetLangStringEx(1000875, 0), "Measure background noise level");
    for (int lang : {2, 3, 4}) {
        EXPECT_EQ(GetLangStringEx(1000608, lang), "double click to edit");
        for (int id = 1000608; id <= kTextTableLastId; ++id)
            EXPECT_EQ(GetLangStringEx(id, lang), GetLangStringEx(id, 0)) << id;
        // Up to 1000607 the columns hold their own texts.
        EXPECT_NE(GetLangStringEx(1000607, lang), GetLangStringEx(1000607, 0));
    }
    EXPECT_NE(GetLangStringEx(1000608, 1), GetLangStringEx(1000608, 0));
}

TEST_F(TextTable, GermanMenuGroupKeepsEnglishUnlessTranslated) {
    EXPECT_EQ(GetLangStringEx(1000397, 1), "Export data");
    EXPECT_EQ(GetLangStringEx(1000401, 1), "Öffnen");
    EXPECT_EQ(GetLangStringEx(1000521, 1), "Configure");
    EXPECT_EQ(GetLangStringEx(1000584, 1), "0dB beim Spitzenwert");
    // The other languages translate the menu texts.
    EXPECT_NE(GetLangStringEx(1000397, 3), "Export data");
}

TEST_F(TextTable, SharedEnglishTextsDifferElsewhere) {
    struct Case {
        int a, b;
        const char* english;
    } cases[] = {{1000015, 1000061, "calibration"},
                 {1000018, 1000107, "Folder to store the report"},
                 {1000030, 1000252, "frequency"},
                 {1000117, 1000605, "samples"},
                 {1000289, 1000664, "average"},
                 {1000345, 1000644, "second"},
                 {1000644, 1000856, "second"},
                 {1000661, 1000714, "noise"},
                 {1000760, 1000870, "ISO Sound level difference"}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetLangStringEx(c.a, 0), c.english);
        EXPECT_EQ(GetLangStringEx(c.b, 0), c.english);
    }
    EXPECT_EQ(GetLangStringEx(1000030, 1), "Frequenz");
    EXPECT_EQ(GetLangStringEx(1000252, 1), "Grenzfrequenz");
    EXPECT_EQ(GetLangStringEx(1000345, 1), "zweite");
    EXPECT_EQ(GetLangStringEx(1000644, 1), "Sekunde");
    EXPECT_EQ(GetLangStringEx(1000856, 1), "Zweite");
}

TEST_F(TextTable, BlanksAndLineFeedsArePartOfTheTexts) {
    EXPECT_EQ(GetLangStringEx(1000067, 0),
              "Error: Sine frequency at %.2fHz not detected. Peak found at  %.2fHz\n");
    EXPECT_EQ(GetLangStringEx(1000372, 1), "Trigger nur für \nOszilloskop verwenden");
    EXPECT_EQ(GetLangStringEx(1000303, 1), "Anzahl von %s ");
    EXPECT_EQ(GetLangStringEx(1000801, 1).Left(4), "\nSie");
    EXPECT_EQ(GetLangStringEx(1000838, 1).Right(4), "fHz ");
    EXPECT_EQ(GetLangStringEx(1000369, 1), "Auslösen auf der\nfallenden Flanke");
    EXPECT_EQ(GetLangStringEx(1000704, 0), "longterm-\nmeasurement");
}

TEST_F(TextTable, PercentSignsFormatAsOne) {
    for (int lang = 0; lang < 5; ++lang) {
        CString s;
        s.Format(GetLangStringEx(1000122, lang).GetString(), -40.5, 0.942);
        EXPECT_NE(s.Find("0.942%"), -1) << kLanguageNames[lang] << ": " << s.GetString();
        EXPECT_EQ(s.Find("%%"), -1) << kLanguageNames[lang];
    }
    EXPECT_EQ(GetLangStringEx(1000290, 0), "plot in %");
}

TEST_F(TextTable, PlotColourNamesFollowTheColourIndex) {
    EXPECT_EQ(GetLangStringEx(1000086 + 0, 0), "black");
    EXPECT_EQ(GetLangStringEx(1000086 + 19, 0), "turquoise");
    EXPECT_EQ(GetLangStringEx(1000086 + 3, 1), "rot");
}

TEST_F(TextTable, ColumnsHoldEveryEntry) {
    CLangTable table;
    EXPECT_EQ(table.GetColumnCount(), 5);
    for (int lang = 0; lang < 5; ++lang)
        EXPECT_EQ(table.GetEntryCount(lang), 861);
    EXPECT_EQ(table.GetText(0, 0), "calibration");
    EXPECT_EQ(table.GetText(1, 860), GetLangStringEx(1000875, 1));
    EXPECT_TRUE(table.GetText(0, 861).IsEmpty());
    EXPECT_TRUE(table.GetText(5, 0).IsEmpty());
}

TEST_F(TextTable, FillFunctionsWriteOnlyTheirOwnEntries) {
    CStringArray column;
    column.SetSize(861);
    for (int i = 0; i < 861; ++i)
        column.SetAt(i, "x");
    FillFrenchTexts(column);
    EXPECT_EQ(column[0], "Étalonnage");
    EXPECT_NE(column[592], "x");
    EXPECT_EQ(column[593], "x");
    EXPECT_EQ(column[860], "x");
}

} // namespace
