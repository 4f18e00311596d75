/*
 * Checks which measured positions a measurement set loads and averages, and what the HTML report
 * of a material sample then contains. The fixture prepares a place with three microphone positions
 * and one loudspeaker, and the tests write level files into the position folders. Load opens the
 * positions dialog, so a script that answers it has to be queued first. Report writes the page,
 * with or without the set, and returns its text for searching.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "building/material_sample.h"
#include "building/material_sample_rating.h"
#include "building/measurement_set.h"
#include "common/decimal_comma.h"
#include "tests/building/level_place_fixture.h"
#include "tests/support/file_contents.h"

namespace fs = std::filesystem;

namespace {

class MaterialSampleReport : public LevelPlaceTest {
protected:
    // The position counts are set before SaveSection so that they are stored with the section. The
    // set keeps a pointer to m_place, which the fixture owns. The sample's own rating is computed
    // from its default bands, while the rating of the reference sample is simply given as 18.
    void SetUp() override {
        LevelPlaceTest::SetUp();
        m_place.m_nMicrophonePositions = 3;
        m_place.m_nLoudspeakerPositions = 1;
        m_place.SaveSection();
        m_set.m_pLevelWizard = &m_place;
        m_sample.m_Manufacturer = "Bodenwerk";
        m_sample.m_Name = "Kork";
        m_sample.m_DeltaLw = CalcSampleDeltaLw(m_sample, kReferenceFloorLevels);
        m_sample.m_ReferenceDeltaLw = 18;
    }
    void TearDown() override {
        // The decimal comma is a global switch and would otherwise stay on for later tests.
        g_bDecimalComma = 0;
        LevelPlaceTest::TearDown();
    }
    // The page is rewritten under the same name on each call. The names of its pictures start with
    // the same stem, so tests can look for them in the page and on disk.
    std::string Report(const CMeasurementSet* set) {
        m_sample.WriteReport(Path("2026_12_17_9_5_0.htm").c_str(), kReferenceFloorLevels, set);
        return ReadFile(Path("2026_12_17_9_5_0.htm"));
    }
    static bool Has(const std::string& page, const std::string& text) {
        return page.find(text) != std::string::npos;
    }
    CMeasurementSet m_set;
    CMaterialSample m_sample;
};

} // namespace

// Position 0 has a measurement list but no level file. It therefore counts among the 3 folders but
// not among the 2 records. Indices start at 0 and names at 1, so positions 1 and 2 appear as MIC_2
// and MIC_3.
TEST_F(MaterialSampleReport, OnlyPositionsWithALevelFileAreLoadedAndAveraged) {
    MarkPosition(0);
    WriteLevel(1, {60.0});
    WriteLevel(2, {66.0});
    ConfirmPositions();
    EXPECT_EQ(m_set.Load(), 1);
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(m_set.m_Folders.GetSize(), 3);
    ASSERT_EQ(m_set.m_Records.GetSize(), 2);
    EXPECT_EQ(m_set.m_Records[0].name, "MIC_2_LS_1");
    EXPECT_EQ(m_set.m_Records[1].name, "MIC_3_LS_1");
    EXPECT_EQ(m_set.m_PositionCount, 1);
    // Energetic mean of 60 and 66 dB: 10 lg((10^6 + 10^6.6) / 2) = 63.97 dB.
    EXPECT_NEAR(20 * std::log10(m_set.m_Average.getBand3Leq(1000)), 63.97, 0.01);

    const std::string page = Report(&m_set);
    EXPECT_TRUE(Has(page, "<h3>Dieser Pegel wurde räumlich gemittelt. Der Pegel an den einzelnen "
                          "Messpositionen beträgt:</h3>"));
    EXPECT_TRUE(Has(page, "<IMG SRC=\"2026_12_17_9_5_0_TXlevel.png\""));
    EXPECT_TRUE(fs::exists(Path("2026_12_17_9_5_0_TXlevel.png")));
    EXPECT_TRUE(fs::exists(Path("2026_12_17_9_5_0_NormSchallpegeldiffernz.png")));

    m_set.Clear();
    EXPECT_EQ(m_set.m_Records.GetSize(), 0);
    EXPECT_EQ(m_set.m_Loaded, 0);
}

// Differing band ranges are not an error: Load still returns 1 and shows a single message with the
// widest range, 50 to 5000 Hz, and the narrowest, 100 to 3150 Hz. The second Load answers the
// dialog with Cancel and returns 0.
TEST_F(MaterialSampleReport, DifferentRangesAreReportedAndCancelLoadsNothing) {
    WriteLevel(0, {60.0}, 100, 3150);
    WriteLevel(1, {60.0}, 50, 5000);
    ConfirmPositions();
    EXPECT_EQ(m_set.Load(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Die 2 Messungen wurden mit unterschiedlichen Grenzfrequenzen durchgeführt\n"
                        "Max. 50.0-5000 Hz und Min. 100.0-3150Hz ");

    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    EXPECT_EQ(m_set.Load(), 0);
}

TEST_F(MaterialSampleReport, PageHoldsTheSampleInTheOrderOfItsParts) {
    const std::string page = Report(nullptr);
    EXPECT_TRUE(Has(page, "<TITLE>Messbericht Trittschalldämpfung</TITLE>"));
    const std::string parts[] = {"<h1>Konfiguration</h1>",
                                 "Hersteller der Probe: Bodenwerk",
                                 "Name der Probe: Kork",
                                 "Zeitpunkt der Messung: ",
                                 "Zeitpunkt der Kalibrierung: ",
                                 "<h1>Delta LW: 18dB</h1>",
                                 "Delta LW der Referenzprobe: 18dB",
                                 "Temperatur 20.0°C  rel. Luftfeuchtigkeit 30.0%",
                                 "<h1>Ergebnisse in Terzen von 100Hz bis 3150Hz</h1>",
                                 "<h2>Delta L der Probe</h2>",
                                 "Delta L [dB]",
                                 "47.3",
                                 "2026_12_17_9_5_0_NormSchallpegeldiffernz.png",
                                 "<h2>Pegel</h2>",
                                 "Pegel Ref [dB]",
                                 "<h2>Delta L Referenzprobe</h2>",
                                 "Bezugsdecke [dB]",
                                 "72.0",
                                 "</BODY></HTML>"};
    size_t at = 0;
    for (const std::string& p : parts) {
        // The search resumes behind the previous match, so a text that stands only before its
        // predecessor fails here. The loop thus checks the order as well as the presence.
        const size_t found = page.find(p, at);
        ASSERT_NE(found, std::string::npos) << p << "\n" << page;
        at = found + p.size();
    }
    // The type line is left out while m_Type is unset, and without a set there is neither the
    // averaging sentence nor the level picture.
    EXPECT_FALSE(Has(page, "Typ der Probe: "));
    EXPECT_FALSE(Has(page, "gemittelt"));
    EXPECT_FALSE(Has(page, "_TXlevel.png"));

    // Angle brackets in the type must reach the page as entities, or a browser would take them for
    // a tag.
    m_sample.m_Type = "Kork <gepresst>";
    EXPECT_TRUE(Has(Report(nullptr), "Typ der Probe: Kork &lt;gepresst&gt;"));
}

TEST_F(MaterialSampleReport, DecimalCommaReachesTheTablesButNotTheFrequencies) {
    g_bDecimalComma = 1;
    // Band 10 is the 1000 Hz band. With equal measured and calibration levels the difference
    // between them is 0, so ΔL stays at the reference value of 25.3 dB. The level 55.3 is there to
    // be found with a comma and not with a point.
    m_sample.m_Bands[10].m_RMS = 55.3;
    m_sample.m_Bands[10].m_RMSRef = 55.3;
    const std::string page = Report(nullptr);
    EXPECT_TRUE(Has(page, "55,3"));
    EXPECT_FALSE(Has(page, "55.3"));
    EXPECT_TRUE(Has(page, "<TD> 1000 </TD>"));
    EXPECT_FALSE(Has(page, "1000,"));
    EXPECT_TRUE(Has(page, "25,3")); // ΔL at 1000 Hz
}

// Averaging needs at least two records. With one, the page has neither the sentence nor the
// picture that two loaded positions produce.
TEST_F(MaterialSampleReport, OneLoadedPositionIsNotReportedAsAveraged) {
    WriteLevel(0, {60.0});
    ConfirmPositions();
    EXPECT_EQ(m_set.Load(), 1);
    ASSERT_EQ(m_set.m_Records.GetSize(), 1);
    const std::string page = Report(&m_set);
    EXPECT_FALSE(Has(page, "gemittelt"));
    EXPECT_FALSE(Has(page, "_TXlevel.png"));
}

// The day and the time are padded to two digits, as in "March 01" and "08:05:09", and the weekday
// and month names stay English although the other texts are German.
TEST_F(MaterialSampleReport, MeasurementAndCalibrationTimesAreWrittenApartWithEnglishNames) {
    m_sample.m_Date = CTime(2026, 11, 12, 13, 14, 15);
    m_sample.m_DateRef = CTime(2026, 3, 1, 8, 5, 9);
    const std::string page = Report(nullptr);
    EXPECT_TRUE(Has(page, "Zeitpunkt der Messung: Thursday, November 12, 2026 13:14:15")) << page;
    EXPECT_TRUE(Has(page, "Zeitpunkt der Kalibrierung: Sunday, March 01, 2026 08:05:09")) << page;
}

TEST_F(MaterialSampleReport, WithoutTheRoomManagerTheChoiceNamesNoFoldersAndNothingIsLoaded) {
    // Written while the manager is still on, so the level file exists and the empty result comes
    // from the switch below. The dialog still opens, since TearDown expects the queued script to
    // have been used.
    WriteLevel(0, {60.0});
    m_place.m_bUseManager = 0;
    ConfirmPositions();
    EXPECT_EQ(m_set.Load(), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(m_set.m_Folders.GetSize(), 0);
    EXPECT_EQ(m_set.m_Records.GetSize(), 0);
}
