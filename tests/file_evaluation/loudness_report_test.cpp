/*
 * Tests the loudness report end to end through the files it leaves on disk. Two tests synthesise a
 * wave, let calcLoudnessOfWave fill a CTimeVaryingLoudnessBlock, pass that block to
 * writeLoudnessReport and read the HTML page and CSV tables back. The third writes a report from a
 * block that has analysed no wave, then has writeSPLvsTimeCharts add level charts to the same
 * page. The order matters there, because the charts are expected after the text already on the
 * page.
 */
#include "file_evaluation/loudness_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_evaluation/wave_loudness_roughness.h"
#include "psychoacoustics/time_varying_loudness_block.h"
#include "texts/lang_string.h"
#include "tests/file_evaluation/wave_files.h"
#include "tests/logging/logger_fixture.h"
#include "tests/file_evaluation/page_order.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

// Counts matches that do not overlap, since each search resumes behind the previous hit: "aa" is
// found once in "aaa". The text searched for must not be empty, because its size is the step.
size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// GoogleTest builds a new fixture object for each test, so each has its own TempDir object. The
// page is read from disk on every page() call, so a copy taken before a later write would be
// stale.
class LoudnessReport : public ::testing::Test {
protected:
    void SetUp() override { GetLangString(1000759); }
    TempDir dir{"loudness_report"};
    std::string page() { return ReadFile(dir.file("LoudnessDIN45631A1.htm")); }
    bool exists(const char* name) { return std::filesystem::exists(dir.file(name)); }
};

TEST_F(LoudnessReport, PageOfAToneInThePartsOrder) {
    const std::string wave = dir.file("tone.wav");
    // 96000 samples at 48000 Hz make a 2 s mono tone.
    ASSERT_TRUE(WriteTestWave(wave, 48000, 1, 96000, Sine(1000.0, 0.1, 48000)));
    CTimeVaryingLoudnessBlock a;
    ASSERT_GT(calcLoudnessOfWave(&a, wave.c_str(), 0, 60.31), 0);
    EXPECT_EQ(writeLoudnessReport(dir.path().c_str(), "LoudnessDIN45631A1.htm", 20.0, 20000.0, &a), 0);
    const std::string p = page();
    ExpectInOrder(p, {"<TITLE>Loudness DIN45631/A1</TITLE>", "<h1>Einstellungen</h1>",
                      "Frequenzbereich von 20.0Hz bis 20000.0Hz", "<h1>Reporting</h1>",
                      "<h3>Zeitabhängiger Verlauf der Lautheit</h3>", "<h3>Loudness</h3>", "LoudnessVsTime.png",
                      "Der zeitliche Verlauf der Lautheit wurde als Tabelle in die Datei 'LoudnessVsTime.csv' "
                      "geschrieben",
                      "Percentile: (N1 ", "Terzpegel (max 10.000 Punkte)  wurde als Tabelle in die Datei "
                      "'OneThirdVsTime.csv' geschrieben",
                      "<h3>Average Specific Loudness</h3>", "specificLoudnessAVG.png",
                      "Die mittlere spezifischen Lautheit  wurde als Tabelle in die Datei 'specificLoudnessAVG.csv'"});
    // The impulsiveness flag was not touched on this block, so the section must be missing, not
    // merely empty.
    EXPECT_EQ(p.find("Impulshaltigkeit"), std::string::npos);
    for (const char* f : {"LoudnessVsTime.png", "LoudnessVsTime.csv", "OneThirdVsTime.csv", "specificLoudnessAVG.png",
                          "specificLoudnessAVG.csv"})
        EXPECT_TRUE(exists(f)) << f;
    const std::string table = ReadFile(dir.file("LoudnessVsTime.csv"));
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // prefix test.
    EXPECT_EQ(table.rfind("Zeit [s];Loudness DIN45631/A1 [sone]\n0.0000;", 0), 0u);
    EXPECT_EQ(Occurrences(p, "</BODY>"), 1u);
}

TEST_F(LoudnessReport, ImpulsivenessSectionOnlyWhenComputed) {
    const std::string wave = dir.file("clicks.wav");
    // Each 24000-sample period starts with 480 samples at 0.5, a 10 ms burst every 0.5 s, giving
    // ten bursts in 5 s.
    ASSERT_TRUE(WriteTestWave(wave, 48000, 1, 5 * 48000, [](int, long i) { return i % 24000 < 480 ? 0.5f : 0.0f; }));
    CTimeVaryingLoudnessBlock a;
    a.m_impulsivenessFlag = 1;
    ASSERT_GT(calcLoudnessOfWave(&a, wave.c_str(), 0, 94.0), 0);
    // Stops here if no results were computed, so a missing section further down points at the
    // report writer.
    ASSERT_GT(a.m_impulsivenessCalculator.m_nResults, 0);
    writeLoudnessReport(dir.path().c_str(), "LoudnessDIN45631A1.htm", 20.0, 20000.0, &a);
    ExpectInOrder(page(), {"'specificLoudnessAVG.csv'", "<h3>Zeitabhängiger Verlauf der Impulshaltigkeit</h3>",
                           "<h3>Impulsiveness</h3>", "ImpulsivenessVsTime.png",
                           "Impulshaltigkeit wurde als Tabelle in die Datei 'ImpulsivenessVsTime.csv' geschrieben"});
    EXPECT_TRUE(exists("ImpulsivenessVsTime.csv"));
    EXPECT_EQ(ReadFile(dir.file("ImpulsivenessVsTime.csv")).rfind("Zeit [s];Impulsiveness\n", 0), 0u);
}

TEST_F(LoudnessReport, LevelChartsAppendedWithTheirLinks) {
    CTimeVaryingLoudnessBlock a;
    writeLoudnessReport(dir.path().c_str(), "LoudnessDIN45631A1.htm", 20.0, 20000.0, &a);
    CSPL_Statistics s;
    // The 20 here must match the loop bound below, so that every block gets a value.
    logger_fixture::Build(s, 20, 3, 0, 0, 48000.0, 0.5, 24000);
    for (int64_t k = 0; k < 20; ++k)
        logger_fixture::SetAll(s, k, 0.01 * (k + 1));
    EXPECT_EQ(writeSPLvsTimeCharts(dir.path().c_str(), "LoudnessDIN45631A1.htm", &s, 2.0, 6.0), 0);
    const std::string p = page();
    ExpectInOrder(p, {"Percentile", "<h3>SPL A F [dB]</h3>", "SPL_AF_VsTime.png",
                      "<a href=\"SPL_AF_VsTime.csv\">SPL A F [dB].csv</a>", "<h3>SPL C F [dB]</h3>",
                      "<a href=\"SPL_CF_VsTime.csv\">SPL C F [dB].csv</a>", "<h3>SPL Z F [dB]</h3>",
                      "<a href=\"SPL_ZF_VsTime.csv\">SPL Z F [dB].csv</a>", "</BODY>"});
    // The charts go in ahead of the closing tag, and a second tag left by the append would make
    // this count 2.
    EXPECT_EQ(Occurrences(p, "</BODY>"), 1u);
    for (const char* f : {"SPL_AF_VsTime.png", "SPL_CF_VsTime.png", "SPL_ZF_VsTime.png", "SPL_AF_VsTime.csv"})
        EXPECT_TRUE(exists(f)) << f;
    // The time axis starts at 0 and the values are in dB: block 4 (2.0 s) holds 0.05, -26.02 dB.
    const std::string csv = ReadFile(dir.file("SPL_AF_VsTime.csv"));
    // The second row is block 5: 2.5 s less the 2.0 s start gives 0.5, and 20*log10(0.06) gives
    // -24.43698 dB.
    EXPECT_EQ(csv.rfind("0.000000e+00;-2.602060e+01\n5.000000e-01;-2.443698e+01\n", 0), 0u) << csv;
}

} // namespace
