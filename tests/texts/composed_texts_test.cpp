// The composed guide and wizard texts with small ids.
#include <gtest/gtest.h>

#include "texts/lang_string.h"

namespace {

const int kComposed[] = {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 20, 21, 22, 26, 27, 30, 31};

TEST(ComposedTexts, OtherLanguagesReadTheEnglishText) {
    CString english = GetLangStringEx(1, 0);
    EXPECT_EQ(
        english.Find("Welcome to the easy measurement wizard.\n\nThis step-by-step measurement wizard will "
                     "guide through to the measurement of reverberation time.\n"),
        0);
    for (int id : kComposed) {
        EXPECT_FALSE(GetLangStringEx(id, 0).IsEmpty()) << id;
        EXPECT_EQ(GetLangStringEx(id, 3), GetLangStringEx(id, 0)) << id;
        EXPECT_EQ(GetLangStringEx(id, 4), GetLangStringEx(id, 0)) << id;
        EXPECT_NE(GetLangStringEx(id, 1), GetLangStringEx(id, 0)) << id;
        EXPECT_NE(GetLangStringEx(id, 2), GetLangStringEx(id, 0)) << id;
    }
}

TEST(ComposedTexts, GapsAreEmpty) {
    for (int id : {0, 2, 12, 13, 14, 15, 19, 23, 24, 25, 28, 29, 32, 100, 1000014, -1})
        for (int lang = 0; lang < 5; ++lang)
            EXPECT_TRUE(GetLangStringEx(id, lang).IsEmpty()) << id;
}

TEST(ComposedTexts, SharedSequences) {
    EXPECT_EQ(GetLangStringEx(27, 0), GetLangStringEx(1, 0));
    EXPECT_EQ(GetLangStringEx(30, 0), GetLangStringEx(1, 0));
    EXPECT_NE(GetLangStringEx(27, 1), GetLangStringEx(1, 1));
    EXPECT_NE(GetLangStringEx(30, 1), GetLangStringEx(1, 1));
    EXPECT_NE(GetLangStringEx(30, 1), GetLangStringEx(27, 1));
    EXPECT_EQ(GetLangStringEx(27, 2), GetLangStringEx(1, 2));
    EXPECT_EQ(GetLangStringEx(31, 0), GetLangStringEx(6, 0));
    EXPECT_EQ(GetLangStringEx(31, 2), GetLangStringEx(6, 2));
    EXPECT_NE(GetLangStringEx(31, 1), GetLangStringEx(6, 1));
}

TEST(ComposedTexts, ReplacedFragments) {
    CString en = GetLangStringEx(26, 0);
    EXPECT_NE(en.Find("\n1) Connection of the microphone\n2) Selection of path"), -1);
    EXPECT_NE(
        en.Find(
            "3) Optional calibrating\n4) Start of the acoustic shock with pistol, ballon etc.\n\nAll other"),
        -1);
    EXPECT_EQ(
        GetLangStringEx(27, 1).Find("Willkommen beim Assistenten zur Messung der Nachhallzeit.\nDie Messung "
                                    "erfolgt durch abgeschaltetes Rauschen.\n"),
        0);
    EXPECT_NE(GetLangStringEx(26, 2).Find("1) Collegamento del microfono\n"), -1);
}

TEST(ComposedTexts, GermanWarningHasAnEmptyLine) {
    EXPECT_NE(GetLangStringEx(6, 1).Find(
                  "!!! Verwenden Sie Gehörschutz für Ihre Ohren !!!\n\nBeginnen Sie zunächst mit "
                  "geringer Lautstärke und erhöhen Sie diese sehr vorsichtig."),
              -1);
}

TEST(ComposedTexts, ItalianAmbientNoiseTextEndsEarlier) {
    auto endsWith = [](const CString& s, const CString& tail) { return s.Right(tail.GetLength()) == tail; };
    EXPECT_TRUE(endsWith(GetLangStringEx(5, 2), "\nSe sei pronto premi 'OK'"));
    EXPECT_TRUE(endsWith(GetLangStringEx(5, 0),
                         "If you are ready press 'OK'.\n\nSelect 'cancel' to skip this step."));
}

TEST(ComposedTexts, FormatsTakeOneArgumentList) {
    for (int lang : {0, 1, 2}) {
        CString s;
        s.Format(GetLangStringEx(9, lang).GetString(), -42.25, 0.771);
        EXPECT_NE(s.Find("-42.25dB 0.771%)"), -1) << lang << ": " << s.GetString();
        s.Format(GetLangStringEx(11, lang).GetString(), 30.0, 12.5);
        EXPECT_NE(s.Find("30.0dB"), -1) << lang;
        EXPECT_NE(s.Find("12.5dB"), -1) << lang;
        EXPECT_LT(s.Find("30.0dB"), s.Find("12.5dB")) << lang;
    }
}

} // namespace
