// The long-term report sections and level tables on loggers filled in memory.
#include "noise_reports/report_sections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/decimal_comma.h"
#include "common/html_writer.h"
#include "common/text_format.h"
#include "noise_reports/spl_level_tables.h"
#include "tests/logging/logger_fixture.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

// Turns a level into the linear value the logger is filled with, relative to 1: 60 dB gives 1000
// and 70 dB about 3162. Their squares are the 10^6 and 10^7 that are averaged for the expected
// LEQ.
double Amplitude(double db) {
    return std::pow(10.0, db / 20.0);
}

// Holds a logger filled in memory and a temporary folder for what the sections write. Tests call
// fill first, then a section or table writer, and compare the text.
class ReportSections : public ::testing::Test {
protected:
    void SetUp() override {
        GetLangString(1000120);
        m_comma = g_bDecimalComma;
        // The decimal sign is a global flag. The expected texts use a point, so it is forced here,
        // and TearDown puts the former value back even when a test has switched it.
        g_bDecimalComma = 0;
    }
    void TearDown() override { g_bDecimalComma = m_comma; }
    // blocks of interval seconds: the first half at low dB, the second at high dB on every channel.
    void fill(int64_t blocks, int widebands, double interval, double low = 60.0, double high = 70.0) {
        // A fresh logger each time, so one test can call fill repeatedly without values left from
        // the previous layout.
        logger = std::make_unique<CSPL_Statistics>();
        CSPL_Statistics& s = *logger;
        logger_fixture::Build(s, blocks, widebands, 0, 0, 48000.0, interval, static_cast<int64_t>(48000 * interval));
        // The halves use integer division: of 3 blocks, block 0 is low and blocks 1 and 2 are
        // high.
        for (int64_t k = 0; k < blocks; ++k)
            logger_fixture::SetAll(s, k, Amplitude(k < blocks / 2 ? low : high));
        // Evaluation comes last because the statistics are computed from the blocks set above.
        s.evaluateRange(-1, -1);
    }
    // Runs one section writer on a page of its own and returns the text. Each call reuses p.htm,
    // so a test keeps the returned string and not the path.
    std::string page(const std::function<void(CHtmlWriter&)>& write) {
        CHtmlWriter w;
        w.m_path = dir.file("p.htm").c_str();
        w.Open();
        write(w);
        w.Close();
        return ReadFile(dir.file("p.htm"));
    }
    TempDir dir{"report_sections"};
    std::unique_ptr<CSPL_Statistics> logger;
    int m_comma = 0;
};

TEST_F(ReportSections, TaLaermValuesOfTwoLevels) {
    // The level changes at second 300, a multiple of 5, so no 5-s clock period mixes the two
    // levels. Half of the clock maxima are 60 dB and half 70 dB, which makes LAFteq equal to LAeq
    // and their difference 0.0.
    fill(600, 3, 1.0);
    const std::string p = page([&](CHtmlWriter& w) { createReportSection_TALaerm(w, *logger); });
    // 10 log10((10^6 + 10^7) / 2) = 67.4 for A and C alike.
    const std::pair<const char*, const char*> rows[] = {{"LAeq", "67.4"},        {"LCeq", "67.4"},
                                                        {"LCeq-LAeq", "0.0"},    {"LAFteq", "67.4"},
                                                        {"LAFteq-LAeq", "0.0"},  {"LAFmax", "70.0"},
                                                        {"LA95", "60.0"},        {"LAF95", "60.0"},
                                                        {"LAF5", "70.0"},        {"LAF0.1", "70.0"}};
    for (const auto& [name, value] : rows) {
        // Name and value are matched as neighbouring cells, because 67.4 occurs in several rows
        // and would prove nothing alone.
        const std::string cell = std::string("<TD> ") + name + " </TD>\n<TD> " + value + " </TD>";
        EXPECT_NE(p.find(cell), std::string::npos) << cell << "\n" << p;
    }
    EXPECT_NE(p.find("<h1>TA_Lärm Parameter</h1>"), std::string::npos);
    EXPECT_NE(p.find("LEQ:  67.4dB"), std::string::npos);
}

TEST_F(ReportSections, TaLaermNeedsThreeWidebandsAndClockMaximumNeedsShortIntervals) {
    fill(600, 2, 1.0);
    // Only the start of the heading is searched, which is enough to show that the whole section is
    // missing.
    EXPECT_EQ(page([&](CHtmlWriter& w) { createReportSection_TALaerm(w, *logger); }).find("TA_L"), std::string::npos);
    // Intervals of 10 s are longer than the 5-s clock, so the clock maximum rows drop out while
    // the rest of the section remains.
    fill(60, 3, 10.0);
    const std::string p = page([&](CHtmlWriter& w) { createReportSection_TALaerm(w, *logger); });
    EXPECT_NE(p.find("LAeq"), std::string::npos);
    EXPECT_EQ(p.find("LAFteq"), std::string::npos);
    // Three seconds at 1 s are shorter than the 5-s clock.
    fill(3, 3, 1.0);
    EXPECT_FALSE(ShowsClockMaximum(*logger));
}

TEST_F(ReportSections, TimeRangeWithAndWithoutASelection) {
    fill(40, 3, 0.5);
    const std::string whole = page([&](CHtmlWriter& w) { createReportSection_TimeRange(w, *logger, 0, -1); });
    EXPECT_NE(whole.find("Vexmora V"), std::string::npos);
    EXPECT_NE(whole.find(": 40"), std::string::npos);
    EXPECT_EQ(whole.find("Ausschnitt"), std::string::npos);
    // The selection is given in blocks: block 10 at 0.5 s each starts at 5.0 s, the offset
    // expected below. An end of -1 in the call above means no selection.
    const std::string part = page([&](CHtmlWriter& w) { createReportSection_TimeRange(w, *logger, 10, 20); });
    EXPECT_NE(part.find("<h2>Es wurde ein Ausschnitt gewählt</h2>"), std::string::npos);
    EXPECT_NE(part.find("Start Offset " + std::string(FormatDuration(5.0).GetString())), std::string::npos) << part;
}

} // namespace

namespace {

// Splits the text at line ends. A single final line end adds no entry, but a doubled one adds an
// empty last entry, which the line counts below include.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

TEST_F(ReportSections, LevelTableOfTheReportFolder) {
    fill(600, 3, 1.0);
    const std::string path = dir.file("SPLvsTime.csv");
    writeSPLvsTimeCSV(path.c_str(), *logger);
    const std::string text = ReadFile(path);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 602u); // heading, 600 rows, the extra line end
    EXPECT_EQ(lines[0], "time [s];LEQ(A)[dB];LEQ(C)[dB];SPL F (A)[dB];LAFT5s[dB];");
    EXPECT_EQ(lines[301].rfind("300.000;70.0;70.0;70.0;", 0), 0u) << lines[301];
    EXPECT_EQ(lines[601], "");
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
}

TEST_F(ReportSections, LevelTableColumnsFollowTheInterval) {
    fill(60, 3, 10.0);
    const std::string path = dir.file("t.csv");
    writeSPLvsTimeCSV(path.c_str(), *logger);
    // This table drops the LAFT5s column when the clock maximum is not shown, whereas the rows
    // written below keep all their columns and fill the gaps with "--".
    EXPECT_EQ(Lines(ReadFile(path))[0], "time [s];LEQ(A)[dB];LEQ(C)[dB];SPL F (A)[dB];");
    FILE* f = std::fopen(dir.file("e.csv").c_str(), "w");
    writePegelZeitRows(f, *logger);
    // The file is closed before it is read back, so that buffered rows have reached it.
    std::fclose(f);
    const std::vector<std::string> rows = Lines(ReadFile(dir.file("e.csv")));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "Zeit [s];Datum_Uhrzeit;LEQ(Z)[dB];LEQ(A)[dB];LEQ(C)[dB];SPL F (Z)[dB];SPL F (A)[dB];"
                       "LAFT5s[dB];LEQ(AU)[dB];LEQ(US1)[dB];SPL F (AU)[dB];SPL F (US1)[dB];");
    // Clock maximum not shown at 10 s, and no AU or US1 channels with three widebands.
    EXPECT_NE(rows[1].find(";60.0;--;--;--;--;--;"), std::string::npos) << rows[1];

    fill(24, 3, 0.125);
    writeSPLvsTimeCSV(path.c_str(), *logger);
    std::vector<std::string> t = Lines(ReadFile(path));
    EXPECT_EQ(t[1].rfind("0.000;", 0), 0u);
    EXPECT_EQ(t[2].rfind("0.125;", 0), 0u);
    EXPECT_EQ(t[3].rfind("0.250;", 0), 0u);
    // The flag takes effect at the next write, with the same logger. The columns are separated by
    // semicolons, so a decimal comma does not split a value.
    g_bDecimalComma = 1;
    writeSPLvsTimeCSV(path.c_str(), *logger);
    t = Lines(ReadFile(path));
    EXPECT_EQ(t[2].rfind("0,125;", 0), 0u) << t[2];
}

TEST_F(ReportSections, DateColumnCountsFromTheObjectsOwnStart) {
    fill(4, 3, 1.0);
    // Two seconds before the new year, so block 2 must carry over into the next day, month and
    // year.
    logger->m_data.m_startTimeBlock = CTime(2024, 12, 31, 23, 59, 58);
    FILE* f = std::fopen(dir.file("e.csv").c_str(), "w");
    writePegelZeitRows(f, *logger);
    std::fclose(f);
    const std::vector<std::string> rows = Lines(ReadFile(dir.file("e.csv")));
    // The heading, four blocks and one more line, so rows[1] is block 0 and rows[3] is block 2.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1].rfind("0.000;31.12.2024 23:59:58;", 0), 0u) << rows[1];
    EXPECT_EQ(rows[3].rfind("2.000;01.01.2025 00:00:00;", 0), 0u) << rows[3];
}

TEST_F(ReportSections, BandTableOrItsAbsence) {
    fill(10, 3, 1.0);
    EXPECT_NE(page([&](CHtmlWriter& w) { createReportSection_Statistics(w, *logger); })
                  .find("<h1>Es sind keine Spektraldaten enthalten</h1>"),
              std::string::npos);
    logger = std::make_unique<CSPL_Statistics>();
    // Unlike in fill, the two counts after the widebands are not zero here, which gives the logger
    // band data to tabulate.
    logger_fixture::Build(*logger, 10, 3, 30, 3, 48000.0, 1.0, 48000);
    logger_fixture::SetAllBlocks(*logger, Amplitude(60.0));
    logger->evaluateRange(-1, -1);
    const std::string p = page([&](CHtmlWriter& w) { createReportSection_Statistics(w, *logger); });
    EXPECT_NE(p.find("<h1>Statistiken 1/3 Oktav</h1>"), std::string::npos);
    EXPECT_NE(p.find("<TD> frequency [Hz] </TD>\n<TD> LEQ(Z)[dB] </TD>\n<TD> LEQ(A)[dB] </TD>\n<TD> LEQ(C)[dB] </TD>\n"
                     "<TD> SPL FMAX(Z)[dB] </TD>"),
              std::string::npos)
        << p;
    // 1 kHz: A and C weightings are 0 dB there.
    EXPECT_NE(p.find("<TD>1000</TD>\n<TD>60.0</TD>\n<TD>60.0</TD>\n<TD>60.0</TD>\n<TD>60.0</TD>"), std::string::npos)
        << p;
}

} // namespace
