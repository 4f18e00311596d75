// The two low-frequency noise reports on third-octave loggers filled in memory: the frame's checks and
// their messages, the band loading, the pages' figures and order, and both pages in a headless browser.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/decimal_comma.h"
#include "logging/spl_statistics.h"
#include "noise_reports/audio_file_report.h"
#include "platform/graphics/image_file.h"
#include "tests/file_evaluation/page_order.h"
#include "tests/noise_reports/low_frequency_logger.h"
#include "tests/noise_reports/page_screenshot.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

using namespace low_frequency_logger;

// run() hands these names to the report and reads the page back under the same name. As they
// differ, both reports can share one folder.
const char* const k2020 = "DIN45680_2020_index.html";
const char* const k1997 = "DIN45680_1997_index.html";

// Holds one logger and one temporary folder per test. A test calls build(), may change single
// records through the returned reference, and then calls run(), which evaluates the logger as it
// stands. Pages and charts of earlier runs in the same test stay in the folder until a later run
// overwrites them.
class LowFrequencyReports : public ::testing::Test {
protected:
    void SetUp() override {
        for (int id : {1000697, 1000865, 1000120, 1000694})
            GetLangString(id);
        // The setting is global, so its value is kept for TearDown. With 0 the figures carry a
        // decimal point, as in "33.4dB", which the expected texts rely on.
        m_comma = g_bDecimalComma;
        g_bDecimalComma = 0;
    }
    void TearDown() override { g_bDecimalComma = m_comma; }
    // from and to are indexes of third-octave centres counted from 1 Hz as 0, so 12 is 16 Hz and
    // 19 is 80 Hz. The new logger replaces the previous one, which makes a reference from an
    // earlier build() invalid.
    CSPL_Statistics& build(int64_t blocks, double interval, int from = k1Hz, int to = k100Hz,
                           double db = 50.0, int widebands = 3, int bandsPerOctave = 3) {
        logger = std::make_unique<CSPL_Statistics>();
        Build(*logger, blocks, interval, from, to, db, widebands, bandsPerOctave);
        return *logger;
    }
    // Runs one report into the temporary folder; the page's text ("" when none was written).
    std::string run(bool y2020, double start = -1.0, double stop = -1.0, int* result = nullptr) {
        // A new report object for each run, so no state of an earlier run carries over.
        CAudioFileReport report;
        report.m_reportFolder = dir.path().c_str();
        report.m_pageName = y2020 ? k2020 : k1997;
        // start and stop are seconds from the beginning of the measurement; the defaults of -1
        // evaluate all of it.
        const int r = y2020 ? report.createReport_DIN45680(logger.get(), start, stop)
                            : report.createReport_DIN45680_1997(logger.get(), start, stop);
        EXPECT_EQ(report.m_htmlPage, nullptr) << "the page is detached after the run";
        if (result)
            *result = r;
        const std::string path = dir.file(y2020 ? k2020 : k1997);
        // A page from an earlier run in the same test would be read here too if this run wrote
        // none, so a check for a missing page has to come before any run that writes one.
        return std::filesystem::exists(path) ? ReadFile(path) : std::string();
    }
    // A failed check still leaves a complete page: the message as its heading and the closing tag,
    // with a result of -1. The last chapter, "Terzspektren", must be missing, which shows that the
    // report stopped early. The tests of passing input look for the same chapter as proof that the
    // run got to its end.
    void expectFailure(bool y2020, const std::string& message) {
        int result = 0;
        const std::string page = run(y2020, -1.0, -1.0, &result);
        EXPECT_EQ(result, -1) << message;
        EXPECT_NE(page.find("<h1>" + message + "</h1>"), std::string::npos) << message << "\n" << page;
        EXPECT_NE(page.find("</HTML>"), std::string::npos) << "the page is closed";
        EXPECT_EQ(page.find("Terzspektren"), std::string::npos);
    }
    // Looks only for the file, so a chart left by an earlier run counts as well.
    bool picture(const char* name) { return std::filesystem::exists(dir.file(name)); }

    TempDir dir{"din45680"};
    // Null until build() or the test itself sets it; run() passes the bare pointer on, so the
    // logger stays owned here.
    std::unique_ptr<CSPL_Statistics> logger;
    int m_comma = 0;
};

} // namespace

TEST_F(LowFrequencyReports, FlatSpectrum2020) {
    // 3600 records of 1 s make Te exactly 1 h, the same as Tr at night, so the night's time term
    // is 0. By day Tr is 16 h and the term is -12.04 dB: 33.38 + 4 + 10 - 12.04 = 35.34, shown as
    // 35.3.
    build(3600, 1.0);
    // Starts as neither 0 nor -1, the two results the tests expect, so a 0 afterwards can only
    // come from the run.
    int result = -2;
    const std::string page = run(true, -1.0, -1.0, &result);
    ASSERT_EQ(result, 0);
    // LpAeq 33.38 + Kf 4.0 + Kt 10.0 - 10 log10 16 by day; + 0 at night.
    ExpectInOrder(
        page, {"<h1>DIN45680:2020 (Entwurf) Messung und Beurteilung tieffrequenter Geräuschimmissionen</h1>",
               "<h2>DIN45680:2020 Auswertung</h2>",
               "<h1>Beurteilungspegel Lr(8Hz-100Hz)</h1>",
               "Lr(8Hz-100Hz)=Lp(8Hz-100Hz)Aeq+Kf+Kt+10*log10(Te/Tr)",
               "<h2>Beurteilungspegel Lr(8Hz-100Hz) tagsüber (6:00-22:00h)</h2>",
               "Gesamteinwirkungsdauer (Te)=1.0h",
               "<h3>Lr(8Hz-100Hz)=35.3dB</h3>",
               "<h2>Beurteilungspegel Lr(8Hz-100Hz) nachts (22:00h-6:00h)</h2>",
               "Die Beurteilungszeit (Tr) beträgt 1h",
               "<h3>Lr(8Hz-100Hz)=47.4dB</h3>",
               "<h2>Einzelne Parameter</h2>",
               "Lp(8Hz-100Hz)Aeq = 33.4dB",
               "Kf = 4.0dB",
               "Kt = 10.0dB",
               "<h2>Beurteilungsgröße für Maximalpegel von Geräuschen Lp(8Hz-100Hz)AFmax </h2>",
               "Lp(8Hz-100Hz)AFmax  = 33.4dB",
               "<h2>Lp8Hz_100HzAFmax_1s</h2>\n<IMG SRC=\"Lp8Hz_100HzAFmax_1s.png\"",
               "\"Lp8Hz_100HzAFT_5s.png\"",
               "\"DIN45680_RTA_Z.png\"",
               "<h3>Terzpegel über der Zeit (LEQ) unbewertet</h3>\n<IMG SRC=\"DIN45680_RTA_Z_vsTime1.png\"",
               "\"DIN45680_RTA_Z_vsTime2.png\"",
               "\"DIN45680_RTA_Fmax_vsTime1.png\"",
               "\"DIN45680_RTA_Fmax_vsTime2.png\"",
               "<h2>Auswertung im Bereich 1Hz bis 20Hz (informativ)</h2>",
               "Kt (1Hz_20Hz) = 10.0dB",
               "\"Lp1Hz_20HzGFmax_1s.png\"",
               "\"DIN45680_RTA_1_100_Z.png\"",
               "<h2>Hinweis: Eingangskriterium LCeq-LAeq</h2>",
               "LCeq=50.00dB",
               "LAeq=50.00dB",
               "LCeq - LAeq =0.00dB",
               "<h1>Pegel-Zeitverläufe</h1>",
               "<h2>SPL A Fast Intervall=1.0s</h2>\n<IMG SRC=\"SPL_A_Fast.png\"",
               "<h2>SPL C Fast</h2>\n<IMG SRC=\"SPL_C_fast.png\"",
               "<h1>Terzspektren</h1>",
               "\"RTA_Z.png\"",
               "\"RTA_Peak_Fast.png\"",
               "</HTML>"});
    // A level worked out from missing or invalid data would print as "nan" somewhere in the page.
    EXPECT_EQ(page.find("nan"), std::string::npos);
    // The bands start at 1 Hz here, so the note that replaces the infrasound section must not
    // appear.
    EXPECT_EQ(page.find("Hinweis: Die Messung enthält keine Daten ab 1.0Hz"), std::string::npos);
}

TEST_F(LowFrequencyReports, FiguresOf2020FromTheLogger) {
    // 40 dB in every band but 60 dB at 63 Hz: LpAeq 34.1, LpZeq 60.5, Kf 16.6; a tone that stands out
    // over its maxima: 52 dB above in each 5-s block's third second gives LAFTeq = LpAeq + 12 at 63 Hz.
    CSPL_Statistics& s = build(20, 1.0, k1Hz, k100Hz, 40.0);
    // Looked up by frequency, because a band's index in the logger depends on the band it starts
    // with.
    const int b63 = s.findNearestBandIndex(63.0);
    for (int64_t k = 0; k < 20; ++k)
        SetBand(s, k, b63, 60.0, 60.0);
    std::string page = run(true);
    // A weighting takes 26.2 dB off at 63 Hz, so that band alone gives 33.8 dB; the eleven other
    // bands from 8 to 100 Hz, at 40 dB each, lift the sum to 34.1 dB.
    EXPECT_NE(page.find("Lp(8Hz-100Hz)Aeq = 34.1dB"), std::string::npos) << page;
    // The correction follows the spectrum: the flat one in the test above gives 4.0 dB, the raised
    // 63 Hz band 16.6 dB.
    EXPECT_NE(page.find("Kf = 16.6dB"), std::string::npos);
    EXPECT_NE(page.find("Kt = 10.0dB"), std::string::npos);
    // LpAeq of the maxima 12 dB above: every band's maximum 12 dB up.
    for (int64_t k = 0; k < 20; ++k)
        for (int b = 0; b < s.getNumberOfBands(); ++b)
            SetBand(s, k, b, b == b63 ? 60.0 : 40.0, b == b63 ? 72.0 : 52.0);
    // Same logger, same page name: the second run overwrites the first page. The mean levels are
    // unchanged, so a different Kt can only come from the maxima.
    page = run(true);
    EXPECT_NE(page.find("Kt = 12.0dB"), std::string::npos) << page;
    // All maxima lie 12 dB above the mean levels, so the A-weighted sum moves by the same amount:
    // 34.1 + 12 = 46.1.
    EXPECT_NE(page.find("Lp(8Hz-100Hz)AFmax  = 46.1dB"), std::string::npos);
}

// Each case breaks one condition and keeps the others valid, so the message names the check that
// failed. Some wordings differ between the two reports, hence two texts per case.
TEST_F(LowFrequencyReports, InputChecksOfBothReports) {
    struct Case {
        // A range from 12 starts at 16 Hz and lacks both the 8 Hz that the 2020 report needs and
        // the 10 Hz of the 1997 one. A range up to 19 ends at 80 Hz, one band short of 100 Hz.
        int from, to, bandsPerOctave;
        int64_t blocks;
        // Seconds per record; times blocks it gives the measuring time. 109 records of 0.1 s are
        // 10.9 s, just under the limit of 11 s, and 1.01 s is just over the longest interval
        // allowed.
        double interval;
        const char* message2020;
        const char* message1997;
    } cases[] = {
        {k1Hz, k100Hz, 1, 20, 1.0,
         "Fehler: Die Messung muss mit 1/3 Oktave=Terz Auflösung durchgeführt werden",
         "Fehler: Die Messung muss mit 1/3 Oktave (Terz) Auflösung durchgeführt werden"},
        {12, k100Hz, 3, 20, 1.0, "Fehler: Die Messung enthält keine Daten ab 8.0Hz.",
         "Fehler: Die Messung enthält keine Daten ab 10Hz."},
        {k1Hz, k100Hz, 3, 20, 1.01,
         "Fehler: Das Messintervall (die zeitliche Auflösung) muss kleiner oder gleich 1s sein.",
         "Fehler: Das Messintervall (die zeitliche Auflösung) muss kleiner oder gleich 1s sein."},
        {k1Hz, k100Hz, 3, 109, 0.1, "Fehler: Die Messzeit muss länger als 11s sein",
         "Fehler: Die Messzeit muss länger als 11s sein"},
        {k1Hz, 19, 3, 20, 1.0, "Fehler: Die Messung enthält keine Daten für 100.0Hz.",
         "Fehler: Die Messung enthält keine Daten für 100.0Hz."},
    };
    for (const Case& c : cases) {
        build(c.blocks, c.interval, c.from, c.to, 50.0, 3, c.bandsPerOctave);
        // Both reports read the same logger, and as each has a page name of its own, neither check
        // can see the other's page.
        expectFailure(true, c.message2020);
        expectFailure(false, c.message1997);
    }
    // No band table at all.
    logger = std::make_unique<CSPL_Statistics>();
    // build() takes a range of bands, so a logger without any is filled through the general
    // fixture directly.
    logger_fixture::Build(*logger, 20, 3, 0, 3, 8000.0, 1.0, 8000);
    expectFailure(true, "Fehler: Die Messung enthält keine Spektral-Daten (Terzmessung)");
    expectFailure(false, "Fehler: Die Messung enthält keine Spektral-Daten (Terzmessung)");
}

// The counterpart of the input checks: values right on a limit, and measurements that start too
// high for one section but not for the report. A missing extended range costs a section and adds a
// note, with the result still 0.
TEST_F(LowFrequencyReports, LimitsThatPass) {
    // 11 records of 1.0 s: an interval of exactly 1 s and exactly 11 s pass.
    build(11, 1.0);
    int result = -2;
    EXPECT_NE(run(true, -1, -1, &result).find("<h1>Terzspektren</h1>"), std::string::npos);
    EXPECT_EQ(result, 0);
    EXPECT_NE(run(false, -1, -1, &result).find("<h1>Terzspektren</h1>"), std::string::npos);
    EXPECT_EQ(result, 0);
    // From 10 Hz: the 2020 report fails (above), the 1997 one notes the missing 8 Hz band and goes on.
    build(20, 1.0, k10Hz, k100Hz);
    const std::string page = run(false, -1, -1, &result);
    EXPECT_EQ(result, 0);
    // The order matters: the note on the missing range stands ahead of the first chapter, and the
    // report then runs on to the end of the page.
    ExpectInOrder(page,
                  {"<h1>Hinweis: Die Messung enthält keine Daten ab 8Hz. Der erweiterte Bereich wird nicht "
                   "ausgewertet.</h1>",
                   "<h1>Vorerhebung als Eingangskriterium", "</HTML>"});
    // From 8 Hz: the 2020 report without its infrasound section.
    build(20, 1.0, k8Hz, k100Hz);
    // The first run of this test had data from 1 Hz and saved this chart into the same folder.
    // Without the removal the check below would find that old file.
    std::filesystem::remove(dir.file("DIN45680_RTA_1_100_Z.png"));
    const std::string p2020 = run(true, -1, -1, &result);
    EXPECT_EQ(result, 0);
    EXPECT_NE(
        p2020.find("<h1>Hinweis: Die Messung enthält keine Daten ab 1.0Hz. Der erweiterte (Infraschall) "
                   "Bereich) wird nicht ausgewertet.</h1>"),
        std::string::npos);
    // The note alone would not show that the section is gone, so its heading and its chart are
    // checked as well.
    EXPECT_EQ(p2020.find("Auswertung im Bereich 1Hz bis 20Hz"), std::string::npos);
    EXPECT_FALSE(picture("DIN45680_RTA_1_100_Z.png"));
}

// A logger without records is not treated as an error: the result is 0, and there is neither a
// page nor a message. A result of 0 therefore doesn't tell a caller that a page exists.
TEST_F(LowFrequencyReports, MeasurementWithoutRecordsWritesNoPage) {
    logger = std::make_unique<CSPL_Statistics>();
    int result = -2;
    EXPECT_EQ(run(true, -1, -1, &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(run(false, -1, -1, &result), "");
    EXPECT_EQ(result, 0);
    // run() returns an empty text for an empty page file too, so the file itself is looked for.
    EXPECT_FALSE(std::filesystem::exists(dir.file(k2020)));
}

// Start and stop are fitted to the measurement rather than refused: a stop past the end becomes
// the end, and a stop before the start selects everything. The length check applies to what is
// left after that.
TEST_F(LowFrequencyReports, EvaluatedRange) {
    build(40, 1.0);
    int result = -2;
    // From 10 s to beyond the end: records 10 .. 39, 30 s; the head names the offsets.
    std::string page = run(true, 10.0, 1000.0, &result);
    EXPECT_EQ(result, 0);
    // This sentence appears only when a part was selected; the last case below checks that it is
    // absent for the whole measurement.
    EXPECT_NE(page.find("Es wurde ein Ausschnitt gewählt"), std::string::npos);
    // 30 / 3600 is 0.0083 h, which prints as 0.01h. The 1997 page is used for this figure because
    // it shows two decimals; the 2020 page shows one, where so short a time would read 0.0h.
    const double te = 30.0 / 3600.0;
    CString line;
    line.Format("Gesamteinwirkungsdauer (Te)=%.2fh", te);
    EXPECT_NE(run(false, 10.0, 1000.0).find(line.GetString()), std::string::npos);
    // A start beyond the end shrinks to the last record: too short.
    page = run(true, 500.0, 600.0, &result);
    // One record of 1 s is left, far below the 11 s needed, so the shortened range fails like a
    // measurement that is too short.
    EXPECT_EQ(result, -1);
    EXPECT_NE(page.find("<h1>Fehler: Die Messzeit muss länger als 11s sein</h1>"), std::string::npos);
    // A stop before the start: the whole measurement.
    page = run(false, 30.0, 20.0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(page.find("Es wurde ein Ausschnitt gewählt"), std::string::npos);
    // All 40 records count again: 40 / 3600 is 0.011 h, shown as 0.01h.
    EXPECT_NE(page.find("Gesamteinwirkungsdauer (Te)=0.01h"), std::string::npos);
}

// One bad record in one band of an otherwise flat measurement is enough to decide the outcome.
// Whether it stops the report or is replaced by a very low level depends on the kind of value and
// on the list of bands it belongs to.
TEST_F(LowFrequencyReports, InvalidBandValues) {
    struct Case {
        bool y2020;
        int from; // the lowest band of the measurement
        int band; // index of the nominal centre
        // Levels in dB, turned into amplitudes below as 10^(dB/20): 50 gives 316.2 and 200 gives
        // 10^10, the number quoted in the messages. NAN goes through the power function unchanged
        // and so reaches the record as it is.
        double leq, max;
        const char* message; // null: the report passes
    } cases[] = {
        {true, k1Hz, 19, NAN, 50.0,
         "Fehler: Die Messung enthält keine LEQ Daten für die einzelnen Terzbänder"},
        {false, k1Hz, 19, NAN, 50.0,
         "Fehler: Die Messung enthält keine LEQ Daten für die einzelnen Terzbänder"},
        {true, k1Hz, 12, 200.0, 50.0,
         "Fehler: Die Messung enthält ungültige LEQ Daten für die einzelnen Terzbänder"},
        {true, k1Hz, 12, 50.0, NAN,
         "Fehler: Die Messung enthält keine Maximaldaten für die einzelnen Terzbänder"},
        // A maximum above 10^9 in the 2020 infrasound list (2 Hz: band 3 of it and of the table) and in
        // the 1997 extension list (8 Hz).
        {true, k1Hz, 3, 50.0, 200.0,
         "Fehler: Die Messung enthält ungültige Maximaldaten für die einzelnen Terzbänder (Band 2.0Hz 7 "
         "(sample "
         "idx) :10000000000.000000  bandIDX 3)"},
        {false, k1Hz, k8Hz, 50.0, 200.0,
         "Fehler: Die Messung enthält ungültige Maximaldaten für die einzelnen Terzbänder (Band 8.0Hz 7 "
         "(sample "
         "idx) :10000000000.000000  bandIDX 9)"},
        // The same in the main lists only (40 Hz; the 1997 report without its 8 Hz extension) is stored
        // as -200 dB; so is a LEQ of zero.
        {true, k1Hz, 16, 50.0, 200.0, nullptr},
        {false, k10Hz, 16, 50.0, 200.0, nullptr},
        {true, k1Hz, 12, -1000.0, 50.0, nullptr},
    };
    for (const Case& c : cases) {
        // A new logger for each case, so the bad record of the case before is gone.
        CSPL_Statistics& s = build(20, 1.0, c.from);
        // The table counts bands from 1 Hz, the logger from its own lowest band. For 40 Hz in a
        // measurement from 10 Hz that is 16 - 10 = 6.
        const int band = c.band - c.from;
        // dB values 200 and -1000 stand for 10^10 and 0.
        const double leq = c.leq == -1000.0 ? 0.0 : std::pow(10.0, c.leq / 20.0);
        // Starts from a consistent record for a constant level, over as many samples as the logger
        // holds in that block.
        CSPL_BlockLevels r = logger_fixture::Steady(leq, s.getBlockSamples(7));
        // Set on its own after Steady(), so that a case can have a bad maximum beside a good mean
        // level, or the reverse.
        r.fastStats.maximum = std::pow(10.0, c.max / 20.0);
        // Record 7 lies inside the 20 records evaluated, and the messages on invalid maxima name
        // this index.
        s.setBlockRecord(7, -1, band, r);
        int result = -2;
        const std::string page = run(c.y2020, -1, -1, &result);
        if (c.message) {
            EXPECT_EQ(result, -1) << c.message;
            EXPECT_NE(page.find(std::string("<h1>") + c.message + "</h1>"), std::string::npos) << page;
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_NE(page.find("<h1>Terzspektren</h1>"), std::string::npos);
        }
        // Holds for failing and passing cases alike: a bad value may raise a message or be
        // replaced, but is not printed as a number.
        EXPECT_EQ(page.find("nan"), std::string::npos) << c.band;
    }
}

// Wideband channel 2 carries the C-weighted level, so a logger with two widebands has channels 0
// and 1 and lacks it. The charts over time drop out, while the spectra, which come from the bands,
// stay.
TEST_F(LowFrequencyReports, TwoWidebandsLeaveOutTheLevelCharts) {
    build(20, 1.0, k1Hz, k100Hz, 50.0, 2);
    const std::string page = run(false);
    EXPECT_EQ(page.find("Pegel-Zeitverläufe"), std::string::npos);
    ExpectInOrder(page, {"<h1>Terzspektren</h1>", "\"RTA_Z.png\"", "\"RTA_Peak_Fast.png\"", "</HTML>"});
    EXPECT_FALSE(picture("SPL_A_Fast.png"));
    EXPECT_EQ(page.find("nan"), std::string::npos) << page;
    // No C-weighted channel: its levels and the differences show as not measured, and a missing level
    // raises no low-frequency flag.
    for (bool y2020 : {false, true}) {
        // The 1997 page is already at hand from above, so only the 2020 report is run here.
        const std::string p = y2020 ? run(true) : page;
        // The logarithm of a level of zero, or a difference with it, would print as an infinity
        // after the equals sign.
        for (const char* infinite : {"=-inf", "=inf"})
            EXPECT_EQ(p.find(infinite), std::string::npos) << p;
        // The A-weighted level between the two dashes is still measured and keeps its line.
        ExpectInOrder(p, {"LCeq=--", "LAeq=", "LCeq - LAeq =--"});
    }
    EXPECT_EQ(page.find("Die Differenz ist größer als 20 dB."), std::string::npos);
    // Checked on the 1997 page, whose preliminary survey compares the maxima as well as the mean
    // levels.
    ExpectInOrder(page, {"LCFmax=--", "LAFmax=", "LCFmax - LAFmax =--"});
}

// 60 dB in every band for one hour: Lr 27.5 by day (the 40 Hz band under its threshold) and 39.7 at
// night; the C wideband 20.0 dB above the A wideband.
TEST_F(LowFrequencyReports, FiguresOf1997) {
    // By day the time term takes 12.0 dB off each band, and the 40 Hz band then no longer counts.
    // That is why the day's figure is 27.5 and not 39.7 - 12.0 = 27.7.
    CSPL_Statistics& s = build(3600, 1.0, k8Hz, k100Hz, 60.0);
    for (int64_t k = 0; k < 3600; ++k) {
        // Amplitudes, not dB: 0.01 is -40 dB on the A channel and 0.1 is -20 dB on the C channel.
        // The difference is 20.00 dB, right at the limit, where the flag is already raised. The
        // -40 dB also show up as the LAFMAX peak in the rating table.
        SetWideband(s, k, 1, 0.01);
        SetWideband(s, k, 2, 0.1);
    }
    int result = -2;
    const std::string page = run(false, -1, -1, &result);
    ASSERT_EQ(result, 0);
    // Builds three neighbouring table cells, so that a level is matched together with its name and
    // its guide value. The bare number could also be found elsewhere on the page.
    auto row = [](const char* name, const char* value, const char* guide) {
        return std::string("<TD> ") + name + " </TD>\n<TD> " + value + " </TD>\n<TD> " + guide + " </TD>";
    };
    ExpectInOrder(page, {"<h1>DIN45680:1997 Messung und Beurteilung tieffrequenter Geräuschimmissionen</h1>",
                         "<h1>Vorerhebung als Eingangskriterium ob tieffrequente Signale vorhanden sind</h1>",
                         "<h2>Vorerhebung mit Eingangskriterium LCeq-LAeq</h2>",
                         "LCeq=-20.00dB",
                         "LAeq=-40.00dB",
                         "LCeq - LAeq =20.00dB",
                         "<h3>Die Differenz ist größer als 20 dB.</h3>",
                         "<h2>Vorerhebung Eingangskriterium LCFmax-LAFmax für kurzfristige Ereignisse</h2>",
                         "LCFmax - LAFmax =20.00dB",
                         "<h3>Die Differenz ist größer als 20 dB.</h3>",
                         "<h2>Ergebnis der Vorerhebung</h2>",
                         "<h3>Mindestens eine der beiden Differnzen ist größer als 20 dB.",
                         "<h2>Hinweise tieffrequenter Schall</h2>",
                         "<h1>Beurteilungspegel</h1>",
                         "<h2>Beurteilungspegel Lr tagsüber (6:00-22:00h)</h2>",
                         "Gesamteinwirkungsdauer (Te)=1.00h",
                         "<h3>Zeitfaktor 10*log10(Te/Tr) =-12.0dB</h3>",
                         "<h2>Beurteilungspegel Lr nachts (22:00h-6:00h)</h2>",
                         "<h3>Zeitfaktor 10*log10(Te/Tr) =0.0dB</h3>",
                         "<h2>Hinweise Meßorte</h2>",
                         "innerhalb des\tGebäudes",
                         "<h2>Hinweise Fremdgeräusche</h2>",
                         "<h1>DIN45680:1997 Auswertung Terzanalyse</h1>",
                         "Frequenzbereich 10Hz bis 80Hz.",
                         "<h2>Die Berechnung erfolgt ohne Beurteilung der Tag/Nachtzeiten</h2>\n<IMG "
                         "SRC=\"DIN45680_RTA_LEQ_vs_HS.png\"",
                         "<h1>Prüfung auf deutlich hervortretende Einzeltöne</h1>",
                         "Es sind keine deutlich hervortretenden Einzeltöne vorhanden",
                         "Es sind keine Einzeltöne nach diesem Kriterium vorhanden",
                         "<h1>Terzpegel vs. Hörschwelle mit Bewertung Tag/Nacht</h1>",
                         "<h1>Auswertung gemessenes Terzspektrum Tag (6.00-22.00)</h1>",
                         "<h1>Auswertung gemessenes Terzspektrum Nacht (22.00-6.00)</h1>",
                         "<h1>Beiblatt 1: Hinweise zur Beurteilung gewerblicher Anlagen</h1>",
                         "<h2>Beurteilung ohne deutlich hervortretende Einzeltöne</h2>",
                         row("Beurteilungspegel Lr", "27.5", "35.0"),
                         row("Spitzenwert LAFMAX", "-40.0", "45.0"),
                         "<h3>Beurteilung nachts ( 22.00 bis 6.00)</h3>",
                         row("Beurteilungspegel Lr", "39.7", "25.0"),
                         "<h1>Pegel-Zeitverläufe</h1>",
                         "<h1>Terzspektren</h1>",
                         "</HTML>"});
    // In a flat spectrum no band stands out from its neighbours, so the rating for prominent tones
    // must be left out.
    EXPECT_EQ(page.find("Beurteilung bei deutlich hervortretenden"), std::string::npos);
    // Just below 20 dB: no flag.
    for (int64_t k = 0; k < 3600; ++k)
        SetWideband(s, k, 2, 0.0999);
    // 0.0999 against 0.01 is 19.99 dB. The bands are untouched, so the changed outcome comes from
    // the widebands alone.
    const std::string below = run(false);
    EXPECT_EQ(below.find("Die Differenz ist größer als 20 dB."), std::string::npos);
    EXPECT_NE(below.find("<h3>Beide Differenzen sind kleiner als 20 dB."), std::string::npos);
}

// Both pages in a headless browser, one screenshot each: every picture that the page names shows as saved.
TEST_F(LowFrequencyReports, BothPagesInAHeadlessBrowser) {
    // The skip leaves the test at once, so a machine without the browser reports it as skipped,
    // not failed.
    if (!HeadlessBrowserInstalled())
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps installs it)";
    CSPL_Statistics& s = build(60, 1.0);
    // Some movement in the curves: a 63 Hz tone in the second half.
    for (int64_t k = 30; k < 60; ++k)
        SetBand(s, k, s.findNearestBandIndex(63.0), 65.0, 68.0);
    const struct {
        bool y2020;
        const char* page;
        // In the order in which the page shows them; the search below relies on it.
        std::vector<const char*> pictures;
    } reports[] = {
        {true,
         k2020,
         {"Lp8Hz_100HzAFmax_1s.png", "Lp8Hz_100HzAFT_5s.png", "DIN45680_RTA_Z.png",
          "DIN45680_RTA_Z_vsTime1.png", "DIN45680_RTA_Z_vsTime2.png", "DIN45680_RTA_Fmax_vsTime1.png",
          "DIN45680_RTA_Fmax_vsTime2.png", "Lp1Hz_20HzGFmax_1s.png", "DIN45680_RTA_1_100_Z.png",
          "SPL_A_Fast.png", "SPL_C_fast.png", "RTA_Z.png", "RTA_Peak_Fast.png"}},
        {false,
         k1997,
         {"DIN45680_RTA_LEQ_vs_HS.png", "SPL_A_Fast.png", "SPL_C_fast.png", "RTA_Z.png",
          "RTA_Peak_Fast.png"}},
    };
    const std::filesystem::path folder = dir.path();
    for (const auto& r : reports) {
        const std::string text = run(r.y2020);
        const std::string html = dir.file(r.page);
        const std::string shot = (folder / (std::string(r.page) + ".png")).string();
        // The 2020 page gets the larger size, as it shows 13 pictures against 5. Without a
        // screenshot nothing below can be checked, hence the assertion.
        ASSERT_EQ(ScreenshotPage(html, shot, folder, 1000, r.y2020 ? 12000 : 10000), 0u);
        CImageFile screen;
        ASSERT_TRUE(screen.Load(shot.c_str()));
        // Position of the last picture found. Each search starts there, so a picture that comes
        // too early on the page is not found.
        size_t at = 0;
        for (const char* name : r.pictures) {
            // The quotes around the name keep RTA_Z.png from matching inside DIN45680_RTA_Z.png.
            const size_t found = text.find(std::string("<IMG SRC=\"") + name + "\"", at);
            ASSERT_NE(found, std::string::npos) << name << " in its place on " << r.page;
            at = found;
            CImageFile png;
            ASSERT_TRUE(png.Load((folder / name).string().c_str())) << name;
            // Compares the saved file with what the browser drew, which also catches a picture
            // that is named correctly but not displayed.
            EXPECT_TRUE(findPicture(screen, png)) << name << " on " << r.page;
        }
    }
}

// A page that cannot be created: the run goes on and still saves its charts.
TEST_F(LowFrequencyReports, ChartsWithoutAPage) {
    build(20, 1.0);
    // Set up by hand, because run() would put in its own page name.
    CAudioFileReport report;
    report.m_reportFolder = dir.path().c_str();
    // The folder "missing" does not exist, so the page file cannot be opened there.
    report.m_pageName = "missing/DIN45680_2020_index.html";
    EXPECT_EQ(report.createReport_DIN45680(logger.get(), -1, -1), 0);
    // The run must not create the folder to make the page fit; the charts below go straight into
    // the report folder and are saved all the same.
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
    for (const char* name : {"Lp8Hz_100HzAFmax_1s.png", "DIN45680_RTA_Z.png", "RTA_Peak_Fast.png"})
        EXPECT_TRUE(picture(name)) << name;
}
