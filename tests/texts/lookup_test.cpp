// Lookup by id, upper-casing, reverse lookup, language choice and string resources.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "common/decimal_comma.h"
#include "platform/system/registry.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"
#include "texts/lang_table.h"
#include "texts/user_locale.h"

namespace {

class Lookup : public ConfigHomeTest {};

TEST_F(Lookup, CurrentLanguageAnswersLikeItsCode) {
    for (int lang = 0; lang < 5; ++lang) {
        SetDefaultLanguageCode(lang);
        for (int id : {1, 9, 1000015, 1000401, 1000608, 1000875})
            EXPECT_EQ(GetLangString(id), GetLangStringEx(id, lang)) << id;
        EXPECT_EQ(GetLangStringEx(1000020, -1), GetLangStringEx(1000020, lang));
    }
}

TEST_F(Lookup, LanguageOutsideTheCodesIsClamped) {
    EXPECT_EQ(GetLangStringEx(1000015, 7), "Étalonnage");
    EXPECT_EQ(GetLangStringEx(1000015, -2), "calibration");
    EXPECT_EQ(GetLangStringEx(1, 9), GetLangStringEx(1, 0));
    SetDefaultLanguageCode(12);
    EXPECT_EQ(GetDefaultLanguageCode(), 4);
}

TEST_F(Lookup, BuildingAcousticsTextsInGerman) {
    const struct {
        int id;
        const char *german, *english;
    } texts[] = {
        {1000745, "Schalldämmmass", "Sound insulation"},
        {1000747, "Informationen zur Geometrie", "Geometry information"},
        {1000759, "Auswertung", "Reporting"},
        {1000867, "Bewertung nach", "weighting to"},
        {1000813, "Pegel mit Auflage", "Level with floor cloth"},
        {1000869, "Pegel mit Belag", "Level floor covered"},
        {1000838,
         "Die %i Messungen wurden mit unterschiedlichen Grenzfrequenzen durchgeführt\nMax. %.1f-%1.f Hz und "
         "Min. %.1f-%1.fHz ",
         "Your %i measurements use different frequency ranges\nMax. %.1f-%1.f Hz und Min. %.1f-%1.fHz"},
    };
    for (const auto& t : texts) {
        EXPECT_EQ(GetLangStringEx(t.id, 1), t.german) << t.id;
        EXPECT_EQ(GetLangStringEx(t.id, 0), t.english) << t.id;
    }
}

TEST_F(Lookup, UpperCasesOnlyTheFirstCharacter) {
    SetDefaultLanguageCode(0);
    EXPECT_EQ(GetLangStringUpper(1000015), "Calibration");
    EXPECT_EQ(GetLangStringUpper(1000072), "Energy decay curve (Schroeder plot)");
    EXPECT_TRUE(GetLangStringUpper(12).IsEmpty());
    EXPECT_TRUE(GetLangStringUpper(1000021).IsEmpty());
    // A first letter of two bytes.
    SetDefaultLanguageCode(1);
    EXPECT_EQ(GetLangString(1000673), "ÜBERSTEUERUNG");
    EXPECT_EQ(GetLangStringUpper(1000401), "Öffnen");
}

TEST_F(Lookup, FindsTheLowestIdIgnoringCase) {
    EXPECT_EQ(FindLangStringId("FILE", -1, 0, 0), 1000020);
    EXPECT_EQ(FindLangStringId("Calibration", -1, 0, 0), 1000015);
    EXPECT_EQ(FindLangStringId("calibration", 1000016, 1000100, 0), 1000061);
    EXPECT_EQ(FindLangStringId("configure", -1, 0, 0), 1000521);
    EXPECT_EQ(FindLangStringId("SECOND", 1000400, 1000875, 0), 1000644);
    EXPECT_EQ(FindLangStringId("öffnen", -1, 0, 1), 1000401);
    EXPECT_EQ(FindLangStringId("no such text", -1, 0, 0), -1);
    EXPECT_EQ(FindLangStringId("file", 1000021, 1000020, 0), -1);
}

TEST_F(Lookup, GermanLocaleWithoutStoredChoiceGivesGerman) {
    SetLocale("LANG", "de_DE.UTF-8");
    ForgetDefaultLanguageCode();
    EXPECT_EQ(GetDefaultLanguageCode(), 1);
    ForgetDefaultLanguageCode();
    SetLocale("LC_MESSAGES", "en_GB.UTF-8");
    EXPECT_EQ(GetDefaultLanguageCode(), 0);
    ForgetDefaultLanguageCode();
    SetLocale("LC_ALL", "de_AT");
    EXPECT_EQ(GetDefaultLanguageCode(), 1);
}

TEST_F(Lookup, OnlyGermanComesFromTheLocale) {
    for (const char* name : {"it_IT.UTF-8", "es_ES.UTF-8", "fr_FR.UTF-8", "C", "POSIX", "C.UTF-8"}) {
        SetLocale("LANG", name);
        ForgetDefaultLanguageCode();
        EXPECT_EQ(GetDefaultLanguageCode(), 0) << name;
    }
}

TEST_F(Lookup, LanguageIdentifiers) {
    const WORD expected[] = {0x0409, 0x0407, 0x0410, 0x040A, 0x0000};
    for (int lang = 0; lang < 5; ++lang) {
        SetDefaultLanguageCode(lang);
        EXPECT_EQ(GetLanguageLangId(), expected[lang]);
    }
}

TEST_F(Lookup, StringResourcesByLanguage) {
    EXPECT_EQ(LoadLangResourceString(33151, 0x0407), "Auswertung Luftschall");
    EXPECT_EQ(LoadLangResourceString(33283, 0x0407), "Messung der Schalldämmung von Bauteilen im Prüfstand");
    EXPECT_TRUE(LoadLangResourceString(33151, 0x0410).IsEmpty());
    EXPECT_TRUE(LoadLangResourceString(1, 0x0407).IsEmpty());
    EXPECT_TRUE(LoadLangResourceString(33151 + 0x10000, 0x0407).IsEmpty());
    SetDefaultLanguageCode(1);
    EXPECT_EQ(LoadLangResourceString(33151, 0), "Auswertung Luftschall");
    SetDefaultLanguageCode(0);
    EXPECT_TRUE(LoadLangResourceString(33151, 0).IsEmpty());
}

TEST(UserLocale, DecimalSeparatorOfLocales) {
    struct Case {
        const char* locale;
        const char* separator;
    } cases[] = {{"de_DE.UTF-8", ","}, {"fr_FR", ","},       {"it_IT.UTF-8", ","}, {"es_ES.UTF-8", ","},
                 {"de_CH.UTF-8", "."}, {"es_MX.UTF-8", "."}, {"en_US.UTF-8", "."}, {"C", "."},
                 {"POSIX", "."},       {"C.UTF-8", "."},     {"xx_YY", "."},       {"pt_BR", ","}};
    for (const Case& c : cases)
        EXPECT_EQ(GetLocaleDecimalSeparator(c.locale), c.separator) << c.locale;
}

TEST(UserLocale, EnglishLanguageNames) {
    EXPECT_EQ(GetLocaleEnglishLanguageName("de_DE.UTF-8@euro"), "German");
    EXPECT_EQ(GetLocaleEnglishLanguageName("de"), "German");
    EXPECT_EQ(GetLocaleEnglishLanguageName("en_US"), "English");
    EXPECT_EQ(GetLocaleEnglishLanguageName("deu"), "");
    EXPECT_EQ(GetLocaleEnglishLanguageName("C"), "");
}

TEST_F(Lookup, DecimalCommaFollowsTheNumericLocale) {
    EXPECT_EQ(IsDecimalCommaLocale(), 0);
    SetLocale("LANG", "de_DE.UTF-8");
    EXPECT_EQ(IsDecimalCommaLocale(), 1);
    SetLocale("LC_NUMERIC", "en_US.UTF-8");
    EXPECT_EQ(IsDecimalCommaLocale(), 0);
    SetLocale("LC_ALL", "fr_FR.UTF-8");
    EXPECT_EQ(IsDecimalCommaLocale(), 1);
}

TEST_F(Lookup, CreatingTheTableDecidesTheDecimalComma) {
    SetLocale("LC_NUMERIC", "de_DE.UTF-8");
    { CLangTable table; }
    EXPECT_EQ(g_bDecimalComma, 1);
    SetLocale("LC_NUMERIC", "C");
    { CLangTable table; }
    EXPECT_EQ(g_bDecimalComma, 0);
}

TEST_F(Lookup, TableCanBeFreedAndMadeAgain) {
    CreateLangTable();
    FreeLangTable();
    EXPECT_EQ(GetLangStringEx(1000015, 1), "Kalibrierung");
    FreeLangTable();
    FreeLangTable();
    CreateLangTable();
    CreateLangTable();
    EXPECT_EQ(GetLangStringEx(1000875, 0), "Measure background noise level");
}

TEST_F(Lookup, ConcurrentFirstLookupsSeeOneCompleteTable) {
    FreeLangTable();
    SetDefaultLanguageCode(4);
    std::vector<std::thread> threads;
    std::vector<int> bad(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &bad] {
            for (int id = 1000015; id <= 1000875; id += 7)
                if (GetLangStringEx(id, 0) != GetLangStringEx(id, 0) ||
                    GetLangStringEx(1000015, 4) != "Étalonnage")
                    ++bad[t];
        });
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(bad[t], 0);
}

TEST_F(Lookup, LookupsWhileTheTableIsFreedAndRebuilt) {
    std::atomic<bool> stop{false};
    std::thread churn([&stop] {
        for (int i = 0; i < 50; ++i) {
            FreeLangTable();
            CreateLangTable();
        }
        stop = true;
    });
    int bad = 0;
    while (!stop)
        if (GetLangStringEx(1000608, 1) != GetLangStringEx(1000608, 1) ||
            GetLangStringEx(1000020, 0) != "file")
            ++bad;
    churn.join();
    EXPECT_EQ(bad, 0);
}

} // namespace

namespace {

DWORD StoredValue(bool* present) {
    HKEY key = nullptr;
    *present = false;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kLanguageRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD value = 0, size = sizeof value, type = 0;
    *present = RegQueryValueEx(key, kLanguageRegistryValue, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                               &size) == ERROR_SUCCESS &&
               type == REG_DWORD;
    RegCloseKey(key);
    return value;
}

void Store(DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kLanguageRegistryKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, kLanguageRegistryValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                            sizeof value),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

class StoredLanguage : public ConfigHomeTest {};

TEST_F(StoredLanguage, StoredValueWinsOverTheLocale) {
    SetLocale("LANG", "de_DE.UTF-8");
    Store(3);
    ForgetDefaultLanguageCode();
    EXPECT_EQ(GetDefaultLanguageCode(), 3);
    Store(0);
    // Decided once: a later change of the stored value needs a new start.
    EXPECT_EQ(GetDefaultLanguageCode(), 3);
    ForgetDefaultLanguageCode();
    EXPECT_EQ(GetDefaultLanguageCode(), 0);
}

TEST_F(StoredLanguage, FirstCallCreatesTheKey) {
    bool present = true;
    StoredValue(&present);
    EXPECT_FALSE(present);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kLanguageRegistryKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    if (key)
        RegCloseKey(key);
}

TEST_F(StoredLanguage, SetStoresTheChoice) {
    SetDefaultLanguageCode(2);
    EXPECT_EQ(GetDefaultLanguageCode(), 2);
    bool present = false;
    EXPECT_EQ(StoredValue(&present), 2u);
    EXPECT_TRUE(present);
    // Never decided before: the next call reads the stored value, which is the new code.
    ForgetDefaultLanguageCode();
    SetDefaultLanguageCode(4);
    EXPECT_EQ(GetDefaultLanguageCode(), 4);
}

TEST_F(StoredLanguage, StoringForTheNextStartKeepsTheCurrentLanguage) {
    bool present = false;
    ASSERT_EQ(GetDefaultLanguageCode(), 0);
    StoreDefaultLanguageCode(2);
    EXPECT_EQ(GetDefaultLanguageCode(), 0);
    EXPECT_EQ(GetLangString(1000015), "calibration");
    EXPECT_EQ(StoredValue(&present), 2u);
    ForgetDefaultLanguageCode();
    EXPECT_EQ(GetDefaultLanguageCode(), 2);
    StoreDefaultLanguageCode(17);
    EXPECT_EQ(StoredValue(&present), 4u);
}

TEST_F(StoredLanguage, HandWrittenValuesOutsideTheCodesAreClamped) {
    Store(9);
    ForgetDefaultLanguageCode();
    EXPECT_EQ(GetDefaultLanguageCode(), 4);
    Store(0xFFFFFFFFu);
    ForgetDefaultLanguageCode();
    EXPECT_EQ(GetDefaultLanguageCode(), 0);
    EXPECT_EQ(GetLangString(1000015), "calibration");
}

} // namespace
