// The DIN 45680:1997 evaluation, tone tests and page writers on band levels set by hand.
#include "noise_reports/din45680_1997.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "common/decimal_comma.h"
#include "common/html_writer.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

class DIN45680_1997 : public ::testing::Test {
protected:
    void SetUp() override {
        GetLangString(1000697);
        m_comma = g_bDecimalComma;
        g_bDecimalComma = 0;
    }
    void TearDown() override { g_bDecimalComma = m_comma; }
    void levels(const std::function<double(int)>& level) {
        for (int i = 0; i < CDIN45680_1997::kBands; ++i)
            din.bandLeq[i] = din.bandMax[i] = level(i);
    }
    std::string page(const std::function<void(CHtmlWriter&)>& write) {
        CHtmlWriter w;
        w.m_path = dir.file("p.htm").c_str();
        w.Open();
        write(w);
        w.Close();
        return ReadFile(dir.file("p.htm"));
    }
    CDIN45680_1997 din;
    TempDir dir{"din45680_1997"};
    int m_comma = 0;
};

std::string Cell(const char* text) {
    return std::string("<TD> ") + text + " </TD>";
}

} // namespace

TEST_F(DIN45680_1997, BandTables) {
    EXPECT_EQ(CDIN45680_1997::GetNumberOfBands(), 10);
    EXPECT_EQ(CDIN45680_1997::GetBandFreq(0), 10.0);
    EXPECT_EQ(CDIN45680_1997::GetBandFreq(10), 100.0);
    EXPECT_EQ(CDIN45680_1997::GetHearingThreshold(0), 95.0);
    EXPECT_EQ(CDIN45680_1997::GetHearingThreshold(5), 55.5);
    EXPECT_EQ(CDIN45680_1997::GetHearingThreshold(10), 23.5);
    EXPECT_EQ(CDIN45680_1997::GetAWeight(0), -70.4);
    EXPECT_EQ(CDIN45680_1997::GetAWeight(2), -56.7);
    EXPECT_EQ(CDIN45680_1997::GetAWeight(10), -19.1);
    EXPECT_EQ(CDIN45680_1997::GetExtBandFreq(0), 8.0);
    EXPECT_EQ(CDIN45680_1997::GetExtBandFreq(11), 100.0);
}

// 60 dB in every band for 1 h: by day s = 47.96 dB, so 10 .. 40 Hz fall under their thresholds
// (40 Hz: 48.0 > 47.96) and count as 0 dB; at night only 10 .. 25 Hz do.
TEST_F(DIN45680_1997, RatingLevelsOfOneHour) {
    levels([](int) { return 60.0; });
    din.SetDuration(1.0);
    EXPECT_NEAR(din.dayFactor, -12.04, 0.005);
    EXPECT_NEAR(din.nightFactor, 0.0, 1e-12);
    EXPECT_NEAR(din.RatingLevel(din.dayFactor), 27.49, 0.005);
    EXPECT_NEAR(din.RatingLevel(din.nightFactor), 39.75, 0.005);
    // Loud enough that no band falls under its threshold: night = day + 12.0.
    levels([](int) { return 120.0; });
    EXPECT_NEAR(din.RatingLevel(din.nightFactor) - din.RatingLevel(din.dayFactor), 12.04, 0.005);
    // Every band under its threshold contributes 10^(A/10).
    levels([](int) { return 0.0; });
    double sum = 0.0;
    for (int i = 0; i < 10; ++i)
        sum += std::pow(10.0, CDIN45680_1997::GetAWeight(i) / 10.0);
    EXPECT_NEAR(din.RatingLevel(0.0), 10.0 * std::log10(sum), 1e-9);
}

TEST_F(DIN45680_1997, SingleBandTones) {
    struct Case {
        double lower, upper;
        int tones;
        double diff;
    } cases[] = {{54.9, 50.0, 1, 10.0}, {55.0, 50.0, 0, 0.0}, {50.0, 54.9, 1, 10.0}, {50.0, 55.0, 0, 0.0}};
    for (const Case& c : cases) {
        levels([&](int i) { return i == 4 ? 60.0 : (i == 3 ? c.lower : (i == 5 ? c.upper : 20.0)); });
        din.FindTones();
        ASSERT_EQ(din.toneCount, c.tones) << c.lower << " " << c.upper;
        if (c.tones) {
            EXPECT_EQ(din.toneBand[0], 4);
            EXPECT_NEAR(din.toneDiff[0], c.diff, 1e-9);
            EXPECT_EQ(din.toneLevel[0], 60.0);
        }
    }
    // Never at 10 Hz or 100 Hz.
    levels([](int i) { return i == 0 || i == 10 ? 90.0 : 20.0; });
    din.FindTones();
    EXPECT_EQ(din.toneCount, 0);
}

TEST_F(DIN45680_1997, BandPairTones) {
    // 50 + 50 dB = 53.0 dB at 25 and 31.5 Hz between 47.9 dB neighbours.
    levels([](int i) { return i == 4 || i == 5 ? 50.0 : 47.9; });
    din.FindTones();
    din.FindBandPairTones();
    EXPECT_EQ(din.toneCount, 0);
    ASSERT_EQ(din.pairCount, 1);
    EXPECT_NEAR(din.pairFreq[0], 25.0 * std::sqrt(1.25), 1e-9);
    EXPECT_NEAR(din.pairLevel[0], 53.01, 0.005);
    EXPECT_NEAR(din.pairDiff[0], 5.11, 0.005);
    // Neighbours of 48.1 dB: no longer 5 dB below the sum.
    levels([](int i) { return i == 4 || i == 5 ? 50.0 : 48.1; });
    din.FindBandPairTones();
    EXPECT_EQ(din.pairCount, 0);
    // The outermost pairs: 12.5/16 Hz and 63/80 Hz.
    levels([](int i) { return i == 1 || i == 2 || i == 8 || i == 9 ? 70.0 : 20.0; });
    din.FindBandPairTones();
    ASSERT_EQ(din.pairCount, 2);
    EXPECT_NEAR(din.pairFreq[0], 12.5 * std::sqrt(1.25), 1e-9);
    EXPECT_NEAR(din.pairFreq[1], 63.0 * std::sqrt(1.25), 1e-9);
}

TEST_F(DIN45680_1997, ToneGuideValues) {
    struct Case {
        int band;
        double dL1, dL2;
    } cases[] = {{8, 5.0, 15.0}, {9, 10.0, 20.0}, {1, 5.0, 15.0}};
    for (const Case& c : cases) {
        double a = 0.0, b = 0.0;
        CDIN45680_1997::ToneGuideValues(c.band, a, b);
        EXPECT_EQ(a, c.dL1) << c.band;
        EXPECT_EQ(b, c.dL2) << c.band;
    }
}

TEST_F(DIN45680_1997, ToneCheckAndSupplementPages) {
    // A tone at 80 Hz: ΔL1 = 50 - 12.04 - 28 = 9.96 within 10 dB, ΔL2 = 60 - 28 = 32 above 20 dB.
    levels([](int i) { return i == 9 ? 50.0 : 20.0; });
    din.bandMax[9] = 60.0;
    din.SetDuration(1.0);
    din.LAFmax = 44.44;
    const std::string p = page([&](CHtmlWriter& w) {
        din.writeToneCheck(w);
        din.writeSupplementRating(w);
    });
    EXPECT_NE(p.find("Es sind deutlich hervortretenden Einzeltöne vorhanden"), std::string::npos);
    EXPECT_NE(p.find("Ton #1 Frequenz 80.0 Pegeldifferenz zum Nachbarband 30.0dB"), std::string::npos) << p;
    // 63 + 80 Hz together lie 25 dB above 50 and 100 Hz: a possible tone of the pair test as well.
    EXPECT_NE(p.find("Es sind mögliche Einzeltöne vorhanden"), std::string::npos);
    EXPECT_NE(p.find("<h2>Beurteilung bei deutlich hervortretenden Einzeltönen tagsüber</h2>"), std::string::npos);
    for (const char* cell : {"&Delta;L1=L_Terz,r-L_HS [dB]", "1", "80.0", "10.0", "32.0"})
        EXPECT_NE(p.find(Cell(cell)), std::string::npos) << cell;
    EXPECT_NE(p.find("Es sollten die Werte für &Delta;L1 10.0dB      und für &Delta;L2 20.0dB nicht überschritten "
                     "werden"),
              std::string::npos);
    EXPECT_NE(p.find("Hinweis: Die Anhaltswerte wurden überschritten"), std::string::npos);
    EXPECT_NE(p.find("<h3>Beurteilung tagsüber (6.00 bis 22.00</h3>"), std::string::npos);
    EXPECT_NE(p.find(Cell("Spitzenwert LAFMAX") + "\n" + Cell("44.4") + "\n" + Cell("45.0")), std::string::npos);
    EXPECT_NE(p.find(Cell("Spitzenwert LAFMAX") + "\n" + Cell("44.4") + "\n" + Cell("35.0")), std::string::npos);
    // The same tone with ΔL2 = 18 dB stays within its guide values.
    din.bandMax[9] = 46.0;
    const std::string within = page([&](CHtmlWriter& w) {
        din.writeToneCheck(w);
        din.writeSupplementRating(w);
    });
    EXPECT_NE(within.find("Hinweis: Die Anhaltswerte wurden nicht überschritten"), std::string::npos);
}

TEST_F(DIN45680_1997, OnlyPairTonesWriteTheHeadingWithoutEntries) {
    levels([](int i) { return i == 4 || i == 5 ? 50.0 : 47.9; });
    din.SetDuration(1.0);
    const std::string p = page([&](CHtmlWriter& w) {
        din.writeToneCheck(w);
        din.writeSupplementRating(w);
    });
    EXPECT_NE(p.find("Es sind keine deutlich hervortretenden Einzeltöne vorhanden"), std::string::npos);
    EXPECT_NE(p.find("Es sind mögliche Einzeltöne vorhanden"), std::string::npos);
    EXPECT_NE(p.find("Ton #1 Frequenz 28.0 Pegeldifferenz zum Nachbarband 5.1dB"), std::string::npos) << p;
    EXPECT_NE(p.find("<h2>Beurteilung bei deutlich hervortretenden Einzeltönen tagsüber</h2>\n<h2>Beurteilung ohne"),
              std::string::npos)
        << p;
    EXPECT_EQ(p.find("Es sollten die Werte"), std::string::npos);
    // No tone at all: no heading.
    levels([](int) { return 40.0; });
    const std::string none = page([&](CHtmlWriter& w) {
        din.writeToneCheck(w);
        din.writeSupplementRating(w);
    });
    EXPECT_EQ(none.find("Einzeltönen tagsüber"), std::string::npos);
}

TEST_F(DIN45680_1997, ThresholdTablesWithTheDecimalComma) {
    levels([](int) { return 60.0; });
    din.SetDuration(1.0);
    const std::string p = page([&](CHtmlWriter& w) { din.writeThresholdTables(w); });
    // 10 Hz: 47.96 dB by day lies under 95 dB; 80 Hz: 60 - 28 = 32 at night.
    EXPECT_NE(p.find(Cell("10.0") + "\n" + Cell("48.0") + "\n" + Cell("95.0") + "\n" + Cell("<0")), std::string::npos);
    EXPECT_NE(p.find(Cell("80.0") + "\n" + Cell("60.0") + "\n" + Cell("28.0") + "\n" + Cell("32.0")), std::string::npos);
    EXPECT_NE(p.find(Cell("31.5") + "\n" + Cell("55.5") + "\n" + Cell("60.0") + "\n" + Cell("48.0") + "\n" +
                     Cell("60.0") + "\n" + Cell("60.0")),
              std::string::npos)
        << p;
    g_bDecimalComma = 1;
    levels([](int i) { return i == 9 ? 50.0 : 20.0; });
    const std::string comma = page([&](CHtmlWriter& w) {
        din.writeToneCheck(w);
        din.writeThresholdTables(w);
        din.writeSupplementRating(w);
    });
    EXPECT_NE(comma.find(Cell("31,5") + "\n" + Cell("55,5")), std::string::npos);
    EXPECT_NE(comma.find("Ton #1 Frequenz 80.0 Pegeldifferenz"), std::string::npos) << "lines keep the point";
    EXPECT_NE(comma.find("&Delta;L1 10.0dB"), std::string::npos);
    EXPECT_NE(comma.find(Cell("80,0")), std::string::npos);
    EXPECT_EQ(comma.find(Cell("80.0")), std::string::npos);
}
