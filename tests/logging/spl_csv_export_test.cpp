/*
 * Runs the csv export on statistics built in memory and compares the text of the three files it
 * writes: report, spectrum and level over time. The fixture fixes the start time, because the file
 * names are made from it, and puts the files in a temporary folder next to the given statistics
 * path. The number of widebands and bands decides which lines appear, and a global option decides
 * between decimal comma and point. The rows of the level-over-time file come from an installed
 * neighbour object.
 */
#include "logging/spl_csv_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/decimal_comma.h"
#include "logging/logger_report_neighbour.h"
#include "logging/spl_statistics.h"
#include "tests/logging/logger_fixture.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

class SplCsvExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetLangString(1000031); // the text table before the decimal-comma option is set
        saved = g_bDecimalComma;
    }
    // The option is global, so the old value goes back for the tests that follow.
    void TearDown() override { g_bDecimalComma = saved; }

    std::string path(const char* prefix) const { return dir.path() + "/" + prefix + "2024-05-01_10-07-02.csv"; }
    // Sets the same start time that path() has in its names; change both together.
    void run(CSPL_Statistics& s) {
        s.m_data.m_startTime = CTime(2024, 5, 1, 10, 7, 2);
        CSPL_CsvExport e;
        e.run(s, CString((dir.path() + "/Autosave.spl").c_str()));
    }

    TempDir dir{"spl_csv"};
    int saved = 0;
};

// Matches whole lines only: the newline put in front lets the first line match too, and the one
// behind keeps "Blöcke;8" from matching "Blöcke;80".
bool HasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST_F(SplCsvExportTest, DecimalCommaInIntervalAndSpectrum) {
    g_bDecimalComma = 1;
    CSPL_Statistics s;
    // 6000 samples at 48000 Hz are the 0.125 s of a block.
    logger_fixture::Build(s, 8, 3, 20, 3, 48000.0, 0.125, 6000); // band 17 is 1000 Hz
    logger_fixture::SetAllBlocks(s, 1.0);
    for (int64_t k = 0; k < 8; ++k) {
        // 10^(45.3/20) is about 184, the amplitude of 45.3 dB, which has to come out as "45,3".
        s.setBlockRecord(k, -1, 17, logger_fixture::Steady(std::pow(10.0, 45.3 / 20.0), 6000));
        s.setBlockRecord(k, -1, 3, logger_fixture::Steady(0.0, 6000));
    }
    run(s);
    const std::string report = ReadFile(path("Bericht_"));
    EXPECT_TRUE(HasLine(report, "Dateiname;Bericht_2024-05-01_10-07-02.csv")) << report;
    EXPECT_TRUE(HasLine(report, "Datum;01.05.2024"));
    // The seconds are written without a leading zero.
    EXPECT_TRUE(HasLine(report, "Uhrzeit;10:07:2"));
    EXPECT_TRUE(HasLine(report, "Intervall;0,125"));
    EXPECT_TRUE(HasLine(report, "Blöcke;8"));
    EXPECT_TRUE(HasLine(report, "Samplingrate;48000"));
    EXPECT_TRUE(HasLine(report, "L_pA_eq;0,00"));
    // A steady level of 1 is 0 dB; its peak is higher by the factor sqrt(2), and 20 log10(1.414) =
    // 3.01.
    EXPECT_TRUE(HasLine(report, "L_pZ_peak;3,01"));
    EXPECT_EQ(report.find("L_pAU_eq"), std::string::npos);
    const std::string spectrum = ReadFile(path("Spektrum_"));
    EXPECT_TRUE(HasLine(spectrum, "Anzahl Terzspektrum;20")) << spectrum;
    EXPECT_TRUE(HasLine(spectrum, "Anzahl FFT;0"));
    EXPECT_TRUE(HasLine(spectrum, "1000;45,3"));
    // A band without energy has no level.
    EXPECT_NE(spectrum.find("\n" + std::to_string(static_cast<int>(std::lround(s.getBandCenter(3)))) + ";--\n"),
              std::string::npos);
}

TEST_F(SplCsvExportTest, OneWidebandReportsZeroForAAndC) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 4, 1, 0, 0, 4000.0, 0.1, 400);
    logger_fixture::SetAllBlocks(s, 1.0);
    run(s);
    const std::string report = ReadFile(path("Bericht_"));
    // The only wideband is Z. Its 0.00 is the real level of 1.0, while A and C have no data and
    // get 0.00 as a filler.
    EXPECT_TRUE(HasLine(report, "L_pA_eq;0.00")) << report;
    EXPECT_TRUE(HasLine(report, "L_pC_peak;0.00"));
    EXPECT_TRUE(HasLine(report, "L_pZ_eq;0.00"));
    // No bands: the spectrum file exists and is empty.
    EXPECT_EQ(ReadFile(path("Spektrum_")), "");
}

TEST_F(SplCsvExportTest, SixWidebandsAddTheirLevelLines) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 4, 6, 0, 0, 48000.0, 0.1, 4800);
    logger_fixture::SetAllBlocks(s, 10.0);
    run(s);
    const std::string report = ReadFile(path("Bericht_"));
    // The amplitude 10 is 20 dB, and its peak is 3.01 dB higher.
    const size_t a = report.find("L_pA_eq;20.00"), z = report.find("L_pZ_eq;20.00"),
                 au = report.find("L_pAU_eq;20.00"), us = report.find("L_pUS1_eq;20.00"),
                 c = report.find("L_pC_peak;23.01"), zp = report.find("L_pZ_peak;23.01");
    // A missing line gives npos, the largest size_t, which breaks the chain of comparisons below.
    // Only the last position needs a check of its own.
    ASSERT_NE(zp, std::string::npos) << report;
    EXPECT_TRUE(a < z && z < au && au < us && us < c && c < zp) << report;
}

TEST_F(SplCsvExportTest, LevelOverTimeWithoutReportsHoldsItsNameOnly) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 4, 3, 0, 0, 48000.0, 0.1, 4800);
    run(s);
    EXPECT_EQ(ReadFile(path("PegelZeit_")), "Dateiname;PegelZeit_2024-05-01_10-07-02.csv\n");

    struct Rows : CLoggerReportNeighbour {
        bool writePegelZeitRows(FILE* f, CSPL_Statistics& logger) override {
            std::fprintf(f, "rows;%lli\n", static_cast<long long>(logger.m_data.m_nDataBlocksCnt.load()));
            return true;
        }
    } rows;
    // The exporter reaches the rows through this pointer to a local object, so it is uninstalled
    // before the test ends.
    CLoggerReportNeighbour::Install(&rows);
    run(s);
    CLoggerReportNeighbour::Install(nullptr);
    EXPECT_EQ(ReadFile(path("PegelZeit_")), "Dateiname;PegelZeit_2024-05-01_10-07-02.csv\nrows;4\n");
}

TEST_F(SplCsvExportTest, UnwritableFolderWritesNothing) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 4, 3, 0, 0, 48000.0, 0.1, 4800);
    s.m_data.m_startTime = CTime(2024, 5, 1, 10, 7, 2);
    CSPL_CsvExport e;
    // The export must not create the missing folder, and must return without a file to write to.
    e.run(s, CString((dir.path() + "/missing/Autosave.spl").c_str()));
    EXPECT_EQ(ReadFile(dir.path() + "/missing/Bericht_2024-05-01_10-07-02.csv"), "");
}

} // namespace
