/*
 * Runs the tonality report on made-up spectra and checks the HTML page, the charts and the CSV
 * tables it leaves in a temporary folder. Two inputs go in side by side: the averaged spectrum, in
 * which the report itself looks for tones, and a ready-made list of results over time, which feeds
 * the time table and its charts. The tests vary the number of tones, the standard and whether
 * results are passed, since these decide which sections and files appear. The decimal-comma switch
 * is global, so the fixture saves and restores it.
 */
#include "file_evaluation/tonality_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/decimal_comma.h"
#include "common/float_matrix.h"
#include "file_evaluation/wave_tonality.h"
#include "psychoacoustics/tonality_result.h"
#include "texts/lang_string.h"
#include "tests/file_evaluation/page_order.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

// A flat spectrum of 20 dB over 0 .. 12 kHz in steps of 48000 / 16384 Hz, with tones of 50 dB.
void Spectrum(CFloatMatrix& s, const std::vector<double>& tones) {
    // The step is 2.9296875 Hz, so 4096 lines reach just under 12 kHz.
    const double step = 48000.0 / 16384.0;
    const int lines = 4096;
    s.SetLinearX(step, lines);
    for (int i = 0; i < lines; ++i)
        s.Set(20.0f, i, 0);
    for (double f : tones)
        s.Set(50.0f, static_cast<int64_t>(f / step + 0.5), 0);
}

class TonalityReport : public ::testing::Test {
protected:
    void SetUp() override {
        // Loads the texts first, because that sets the decimal-comma option; done later it would
        // overwrite the 0 set here.
        GetLangString(0);
        m_comma = g_bDecimalComma;
        g_bDecimalComma = 0;
        // Adjustment and total level differ from one result to the next, so a row in the wrong
        // place or written twice shows up in the table.
        for (int i = 0; i < 3; ++i) {
            results[i].m_adjustment = 3 + i;
            results[i].m_meanDeltaL = 6.25;
            results[i].m_totalLevel = 55.0 + i;
            // The tone list has to be replaced before m_tones[0] is written, and the count is set
            // separately.
            results[i].ReplaceTones(1);
            results[i].m_toneCount = 1;
            results[i].m_tones[0].frequency = 1000.0;
            results[i].m_tones[0].deltaL = 7.5;
        }
    }
    void TearDown() override { g_bDecimalComma = m_comma; }
    // A null r goes with a count of 0, so the report is never told of results that are not there.
    int write(CFloatMatrix& spectrum, int standard, CTonalityResult* r) {
        return writeTonalityReport(dir.path().c_str(), "Tonzuschlag.htm", &spectrum, 20.0, 20000.0, r ? 3 : 0,
                                   48000.0, 16384, 0.0, 0, r, standard);
    }
    std::string page() { return ReadFile(dir.file("Tonzuschlag.htm")); }
    bool exists(const char* name) { return std::filesystem::exists(dir.file(name)); }
    TempDir dir{"tonality_report"};
    CTonalityResult results[3];
    int m_comma = 0;
};

TEST_F(TonalityReport, DinPageWithOneToneAndResultsOverTime) {
    CFloatMatrix s;
    Spectrum(s, {1000.0});
    ASSERT_EQ(write(s, kTonalityDIN45681, results), 0);
    const std::string p = page();
    ExpectInOrder(p, {"<TITLE>Tonhaltigkeitsanalyse gemäß DIN45681:2006</TITLE>", "<h1>Einstellungen</h1>",
                      "Frequenzauflösung 2.9Hz", "Größe der FFT 16384 Punkte", "Mittelungs Intervall ",
                      "Frequenzbereich von 20.0Hz bis 20000.0Hz", "Frequenzen unterhalb von 90Hz",
                      "<h1>Mittleres Spektrum A bewertet</h1>", "FFT_average.png",
                      "Die Spektrum wurde als Tabelle in die Datei 'FFT_tonal_average.csv' geschrieben",
                      "<h1>Auswertung</h1>", "Tonzuschlag ", "dB (20.00Hz to 20000.00Hz) Delta_L ",
                      "mittlerer breitbandiger Pegel A-bewertet ", "Es wurden 1 Töne identifiziert",
                      "Ton #1 Frequenz 999.0Hz Pegel 50.0dB Delta_L ", "<h3>Zeitabhängiger Verlauf</h3>",
                      "Tonhaltigkeit wurde als Tabelle in die Datei 'FFT_tonal_time.csv' geschrieben",
                      "<h3>Tonzuschlag</h3>", "<h3>Delta L</h3>", "<h3>LAEQ</h3>", "<h3>Ton Frequenz</h3>",
                      "<h3>Ton Delta L</h3>", "</BODY>"});
    EXPECT_EQ(p.find("Hauptton"), std::string::npos);
    for (const char* f : {"FFT_average.png", "FFT_tonal_average.csv", "FFT_tonal_time.csv", "Tonzuschlag.png",
                          "Delta_L.png", "Tonzuschlag_LAEQ.png", "TonFrequenz.png", "TonDelta_L.png"})
        EXPECT_TRUE(exists(f)) << f;
    // Rows are one FFT length apart: 16384 / 48000 = 0.341 s, then 0.683 s. The mean 6.25 lies
    // exactly between two one-decimal values and is written as 6.2.
    EXPECT_EQ(ReadFile(dir.file("FFT_tonal_time.csv")),
              "Zeit [s];Tonzuschlag [dB];Delta L [dB];LAEQ [dB];Hauptfrequenz [Hz];Delta L Hauptton[dB]\n"
              "0.000;3;6.2;55.0;1000.0;7.5\n0.341;4;6.2;56.0;1000.0;7.5\n0.683;5;6.2;57.0;1000.0;7.5\n");
}

// The main-tone section picks one tone out of several, so it appears with two tones and is absent
// in the one-tone test above.
TEST_F(TonalityReport, MainToneOnlyWithSeveralTones) {
    CFloatMatrix s;
    Spectrum(s, {1000.0, 3000.0});
    write(s, kTonalityDIN45681, nullptr);
    const std::string p = page();
    // The last entry asks for one more tone line after the "Hauptton" heading, not just for the
    // heading.
    ExpectInOrder(p, {"Es wurden 2 Töne identifiziert", "Ton #1 ", "Ton #2 ", "<h3>Hauptton</h3>", "Ton #"});
    // Without results the page ends after the evaluation.
    EXPECT_EQ(p.find("Zeitabhängiger Verlauf"), std::string::npos);
    EXPECT_FALSE(exists("FFT_tonal_time.csv"));
}

TEST_F(TonalityReport, NoiseAloneHasNoTones) {
    CFloatMatrix s;
    Spectrum(s, {});
    write(s, kTonalityDIN45681, nullptr);
    EXPECT_NE(page().find("Es wurden keine Töne identifiziert"), std::string::npos);
}

TEST_F(TonalityReport, IecPageAndTableHaveNoAdjustmentOrDeltaL) {
    CFloatMatrix s;
    Spectrum(s, {1000.0});
    write(s, kTonalityIEC61400, results);
    const std::string p = page();
    ExpectInOrder(p, {"<TITLE>Tonhaltigkeitsanalyse gemäß IEC61400-11</TITLE>", "<h1>Auswertung</h1>",
                      "mittlerer breitbandiger Pegel", "<h3>LAEQ</h3>", "<h3>Ton Frequenz</h3>",
                      "<h3>Ton Delta L</h3>"});
    // The blank at the end of "Tonzuschlag " matters: without it a file name such as
    // Tonzuschlag_LAEQ.png would match too.
    for (const char* absent : {"Frequenzen unterhalb von 90Hz", "Tonzuschlag ", "<h3>Tonzuschlag</h3>",
                               "<h3>Delta L</h3>"})
        EXPECT_EQ(p.find(absent), std::string::npos) << absent;
    EXPECT_FALSE(exists("Tonzuschlag.png"));
    EXPECT_FALSE(exists("Delta_L.png"));
    g_bDecimalComma = 1;
    // Calls the table writer directly. With one result there is only the row at time 0, and the
    // comma must replace the point in all four columns.
    ASSERT_EQ(writeTonalityTimeCSV(dir.file("t.csv").c_str(), results, 1, 48000.0, 32768, 0.0, 0, kTonalityIEC61400), 1);
    EXPECT_EQ(ReadFile(dir.file("t.csv")),
              "Zeit [s];LAEQ [dB];Hauptfrequenz [Hz];Delta L Hauptton[dB]\n0,000;55,0;1000,0;7,5\n");
    // The folder "no" does not exist, so the table cannot be created.
    EXPECT_EQ(writeTonalityTimeCSV(dir.file("no/t.csv").c_str(), results, 1, 48000.0, 32768, 0.0, 0, 1), -1);
}

} // namespace
