// The page sections of the level, vibrometer and sound-power reports on loggers filled in memory.
#include "noise_reports/level_report_sections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "common/decimal_comma.h"
#include "common/html_writer.h"
#include "common/text_format.h"
#include "logging/spl_statistics.h"
#include "logging/spl_statistics_result.h"
#include "tests/logging/logger_fixture.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

double Amplitude(double db) {
    return std::pow(10.0, db / 20.0);
}

// Each test fills an in-memory logger, lets a section writer produce a page or file in the
// temporary folder, and looks for exact fragments in the text read back. The results array belongs
// to the logger state at the time of the last statistics() call, so a test that changes block
// levels after fill() has to call statistics() again before it writes.
class LevelReportSections : public ::testing::Test {
protected:
    void SetUp() override {
        GetLangString(1000120);
        // The decimal comma is a process-wide switch. It is saved here and put back in TearDown,
        // because some tests turn it on and the expected texts of the others contain decimal
        // points.
        m_comma = g_bDecimalComma;
        g_bDecimalComma = 0;
    }
    void TearDown() override { g_bDecimalComma = m_comma; }
    void fill(int64_t blocks, double interval, int bands, int bandsPerOctave, double rms) {
        logger = std::make_unique<CSPL_Statistics>();
        // The last argument follows the interval, 1000 for 1 s and 100 for 0.1 s, so its ratio to
        // the interval stays at 1000 per second.
        logger_fixture::Build(*logger, blocks, 3, bands, bandsPerOctave, 1000.0, interval,
                              static_cast<int64_t>(1000 * interval));
        logger_fixture::SetAllBlocks(*logger, rms);
        statistics();
    }
    void statistics() {
        // A new array each time: reset() frees the previous one, so no figures of an earlier fill
        // remain.
        results.reset(new CSPL_StatisticsResult[CSPL_Statistics::kResults]);
        logger->computeStatistics(results.get(), -1, -1, false);
    }
    // The writer is closed before the file is read back, so the returned text is the complete
    // page. Every call uses the same p.htm.
    std::string page(const std::function<void(CHtmlWriter&)>& write) {
        CHtmlWriter w;
        w.m_path = dir.file("p.htm").c_str();
        w.Open();
        write(w);
        w.Close();
        return ReadFile(dir.file("p.htm"));
    }
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    TempDir dir{"level_report"};
    std::unique_ptr<CSPL_Statistics> logger;
    std::unique_ptr<CSPL_StatisticsResult[]> results;
    int m_comma = 0;
};

// Both conditions matter: 100 blocks of 6 s last long enough but the interval is too long, while
// 119 blocks of 0.1 s make 11.9 s and just miss the twelve seconds. An interval of 5 s still
// counts.
TEST(LevelReportTaktmax, OnlyForShortIntervalsAndAtLeastTwelveSeconds) {
    const struct {
        double interval;
        int64_t blocks;
        bool expected;
    } cases[] = {{1.0, 20, true}, {6.0, 100, false}, {1.0, 11, false},
                 {1.0, 12, true}, {5.0, 3, true},    {0.1, 119, false}};
    for (const auto& c : cases)
        EXPECT_EQ(LevelReportTaktmax(c.interval, c.blocks), c.expected) << c.interval << " " << c.blocks;
}

TEST_F(LevelReportSections, TheLevelTimeTableStepsTheClockOverTheYearsEnd) {
    fill(3600, 1.0, 0, 3, 1.0);
    // Thirty seconds before midnight, so an offset of 30 s has to carry through minute, hour, day,
    // month and year. The texts have no leading zeros: 1.1.2025 and 0:0:0.
    logger->m_data.m_startTimeBlock = CTime(2024, 12, 31, 23, 59, 30);
    CString date, clock;
    BlockClockTexts(*logger, 1.0, date, clock);
    EXPECT_STREQ(date, "31.12.2024");
    EXPECT_STREQ(clock, "23:59:31");
    BlockClockTexts(*logger, 30.0, date, clock);
    EXPECT_STREQ(date, "1.1.2025");
    EXPECT_STREQ(clock, "0:0:0");
    // Without a curve the table leaves out the LAFT5s column.
    const std::string without = page([&](CHtmlWriter& w) { writeLevelTimeTable(w, *logger, nullptr); });
    EXPECT_FALSE(has(without, "LAFT5s[dB]"));
    EXPECT_TRUE(has(without, "<TD>1.000</TD>\n<TD>31.12.2024</TD>\n<TD>23:59:31</TD>\n<TD>0.0</TD>"));
    EXPECT_TRUE(has(without, "<TD>30.000</TD>\n<TD>1.1.2025</TD>\n<TD>0:0:0</TD>"));
}

TEST_F(LevelReportSections, TheClockMaximumColumnFollowsItsCurve) {
    fill(4, 1.0, 0, 3, 1.0);
    CFloatMatrix work;
    // The curve holds linear amplitudes over time: 10 would print as 20.0 dB, 100 prints as 40.0
    // dB.
    const float x[] = {0.0f, 2.0f};
    const float y[] = {10.0f, 100.0f};
    work.SetFromFloats(x, y, 2);
    const std::string text = page([&](CHtmlWriter& w) { writeLevelTimeTable(w, *logger, &work); });
    EXPECT_TRUE(has(text, "LAFT5s[dB]"));
    // t = 0 reaches the second point at once (its first point is not later), t = 2 and on stay there.
    size_t rows = 0;
    // The blocks themselves are at 0.0 dB, so a 40.0 cell can only come from the curve; one is
    // expected for each of the four blocks.
    for (size_t at = text.find("<TD>40.0</TD>"); at != std::string::npos;
         at = text.find("<TD>40.0</TD>", at + 1))
        ++rows;
    EXPECT_EQ(rows, 4u);
}

TEST_F(LevelReportSections, BandFileWithTheDecimalCommaAndTheOctaveName) {
    fill(10, 1.0, 1, 1, Amplitude(45.3));
    logger->m_data.m_bands.setCenter(0, 12.5);
    g_bDecimalComma = 1;
    // The file name joins the given value name and the bands per octave, here LEQ and 1. The
    // quotes around each cell keep the decimal comma apart from the separating one.
    ASSERT_EQ(writeBandLevelCsv(dir.path().c_str(), "LEQ", *logger, results.get()), 0);
    EXPECT_EQ(ReadFile(dir.file("statistic_LEQ_octave_1.csv")), "\"12,5Hz\",\"45,3\"\n");
    EXPECT_EQ(writeBandLevelCsv(dir.file("missing").c_str(), "LEQ", *logger, results.get()), -1);
}

TEST_F(LevelReportSections, BandTableWithWeightedLevelsAndSilentBands) {
    fill(10, 1.0, 31, 3, Amplitude(60.0));
    // Silences everything fill() set, then gives energy to band 17 alone, the 1000 Hz band when 31
    // third-octave bands start at 20 Hz. The statistics are computed again because those from
    // fill() still hold 60 dB.
    logger_fixture::SetAllBlocks(*logger, 0.0);
    for (int64_t k = 0; k < 10; ++k)
        logger->setBlockRecord(k, -1, 17,
                               logger_fixture::Steady(Amplitude(60.0), logger->getBlockSamples(k)));
    statistics();
    const std::string text =
        page([&](CHtmlWriter& w) { writeLevelReportBandTable(w, *logger, results.get()); });
    EXPECT_TRUE(has(text, "<h1>Statistiken 1/3 Oktav weighting:Z</h1>"));
    EXPECT_TRUE(has(text, "<TD> frequency [Hz] </TD>\n<TD> LEQ(Z)[dB] </TD>\n<TD> LEQ(A)[dB] </TD>"));
    // A and C weighting are 0 dB at 1 kHz; a band without energy has no level.
    EXPECT_TRUE(has(text, "<TD>1000</TD>\n<TD>60.0</TD>\n<TD>60.0</TD>\n<TD>60.0</TD>"));
    EXPECT_TRUE(has(text, "<TD>500</TD>\n<TD>--</TD>"));
    // With no bands the writer puts out a heading saying so in place of the table.
    fill(10, 1.0, 0, 3, 1.0);
    EXPECT_TRUE(has(page([&](CHtmlWriter& w) { writeLevelReportBandTable(w, *logger, results.get()); }),
                    "<h1>Es sind keine Spektraldaten enthalten</h1>"));
}

TEST_F(LevelReportSections, VibrometerValuesInDecibelsAndLinear) {
    fill(10, 1.0, 31, 3, 2.0); // a mean square of 4.0
    const std::string text = page([&](CHtmlWriter& w) {
        writeVibrometerWidebandStatistics(w, *logger, results.get(), "mm/s\xC2\xB2");
    });
    // One quantity in two forms: 10 log10 4.0 = 6.02 dB, and the square root of 4.0 is 2.000.
    EXPECT_TRUE(has(text, "RMS:  6.0dB 2.000mm/s\xC2\xB2\n"));
    EXPECT_TRUE(has(text, "RMS (Fast): min: 2.000mm/s\xC2\xB2 max: 2.000mm/s\xC2\xB2"));
    EXPECT_EQ(text.find("weighting:A"), std::string::npos); // channel 0 only
    const std::string bands =
        page([&](CHtmlWriter& w) { writeVibrometerBandTable(w, *logger, results.get(), "mm/s\xC2\xB2"); });
    EXPECT_TRUE(has(
        bands, "<TD> frequency [Hz] </TD>\n<TD> RMS mm/s\xC2\xB2 [dB] </TD>\n<TD> RMS mm/s\xC2\xB2 </TD>"));
    EXPECT_TRUE(has(bands, "<TD>1000</TD>\n<TD>6.0</TD>\n<TD>2.000</TD>"));
}

TEST_F(LevelReportSections, TheVibrometerTableIgnoresTheDecimalComma) {
    fill(2, 0.5, 0, 3, 1.234e-3);
    g_bDecimalComma = 1;
    const std::string text =
        page([&](CHtmlWriter& w) { writeVibrometerLevelTimeTable(w, *logger, "mm/s\xC2\xB2"); });
    // The time column does follow the switch; the linear value in exponent notation keeps its
    // point.
    EXPECT_TRUE(has(text, "<TD>0,500</TD>"));
    EXPECT_TRUE(has(text, "<TD>1.234000e-03</TD>"));
}

TEST_F(LevelReportSections, SoundPowerSettingsAndStatistics) {
    // 6000 blocks of 0.1 s make the 600 s expected as the duration below.
    fill(6000, 0.1, 0, 3, Amplitude(70.0));
    const std::string text = page([&](CHtmlWriter& w) {
        writeSoundPowerSettings(w, *logger, 6, 25.0);
        writeSoundPowerStatistics(w, *logger, results.get());
    });
    EXPECT_TRUE(has(text, "Anzahl der Datenpunkte: 6000\n"));
    // The literals are split after the escapes because a hex escape takes in every hex digit that
    // follows: the d of "dauer" would otherwise become part of \x9F.
    EXPECT_TRUE(has(text, std::string("Me\xC3\x9F"
                                      "dauer: ") +
                              FormatDuration(600.0).GetString() + "\n"));
    EXPECT_TRUE(has(text, "Anzahl der Mikrofone: 6\n"));
    EXPECT_TRUE(has(text, "Me\xC3\x9F"
                          "fl\xC3\xA4"
                          "che: 25.0qm\n"));
    EXPECT_TRUE(has(text, "LEQ:  70.0dB\n"));
    // All blocks have the same level, so minimum, maximum and mean coincide at 70.0 dB.
    EXPECT_TRUE(has(text, "SPL (Fast):  70.0dB  min: 70.0dB max: 70.0dB\n"));
    // Without bands the table has its header row only.
    EXPECT_TRUE(has(text, "<TD> LEQ [dB] </TD>\n</TR>\n</TABLE>\n"));
}

} // namespace
