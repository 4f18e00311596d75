/*
 * Checks the single-number rating of a material sample and the text file that stores the sample.
 * The rating tests feed known band values into CalcSampleDeltaLw and CalcDeltaLwFromBands, and
 * compare one result with that of the building acoustics record. The file tests save a sample,
 * load it into a differently filled one and inspect the written keys, then load damaged input.
 * That last part fixes the rule that unusable values leave the record as it was, while the band
 * count is clamped.
 */
#include "building/material_sample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "building/building_acoustics_record.h"
#include "building/material_sample_rating.h"
#include "tests/support/config_home_test.h"
#include "tests/support/file_contents.h"

namespace {

// Improvement by the covering in dB for the 16 bands. The values are halves or whole numbers,
// which float holds exactly.
const float kCovering[16] = {0, 0.5f, 1.5f, 3, 5.5f, 8, 11, 14, 17.5f, 21, 24.5f, 28, 31, 33.5f, 35, 36};

class MaterialSampleFile : public ConfigHomeTest {};

// Whether the texts stand in the file in this order.
bool InOrder(const std::string& text, const std::vector<std::string>& parts) {
    size_t at = 0;
    for (const std::string& p : parts) {
        at = text.find(p, at);
        if (at == std::string::npos)
            return false;
        // Continuing behind the match lets a key that occurs in several sections, such as
        // "Frequency=", be matched once per section.
        at += p.size();
    }
    return true;
}

} // namespace

// The rating is 18 dB minus the upward shift of the reference curve. The default sample needs no
// shift, because 30.3 dB stays within the 32 dB the procedure allows and 39.3 dB does not. A flat
// ΔL of 10 dB needs a curve 8 dB higher, giving 18 - 8 = 10, and a flat ΔL of 0 needs 18 dB,
// giving 0.
TEST(MaterialSampleRating, ReferenceRatingsOfTheIso717Procedure) {
    CMaterialSample sample;
    EXPECT_EQ(sample.m_BandCount, 16);
    EXPECT_EQ(sample.m_Bands[10].m_Frequency, 1000.0);
    EXPECT_EQ(sample.m_Bands[15].m_DeltaLRef, 47.3);
    // ΔL = ΔL Ref: 18 dB (shift 0, 30.3 dB unfavourable; one step lower it would be 39.3 dB).
    EXPECT_EQ(CalcSampleDeltaLw(sample, kReferenceFloorLevels), 18.0);

    struct Case {
        double deltaL;
        double expected;
    } flat[] = {{0.0, 0.0}, {10.0, 10.0}};
    for (const Case& c : flat) {
        CMaterialSample s;
        for (int i = 0; i < 16; i++)
            s.m_Bands[i].m_DeltaLRef = c.deltaL;
        EXPECT_EQ(CalcSampleDeltaLw(s, kReferenceFloorLevels), c.expected) << c.deltaL;
    }

    // Levels 3 dB above the calibration lower every ΔL by 3 dB.
    CMaterialSample louder;
    // Raising m_RMS alone moves the measurement away from its calibration in m_RMSRef. A uniform 3
    // dB moves the rating by the same amount, from 18 to 15.
    for (int i = 0; i < 16; i++)
        louder.m_Bands[i].m_RMS += 3.0;
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(louder.GetDeltaL(i), sample.m_Bands[i].m_DeltaLRef - 3.0, 1e-9);
    EXPECT_EQ(CalcSampleDeltaLw(louder, kReferenceFloorLevels), 15.0);
}

TEST(MaterialSampleRating, BandsRatingMatchesTheFloorCoveringRecord) {
    // The same array goes in three times, so the measured and the calibration levels cancel and
    // the rated ΔL is kCovering itself.
    EXPECT_EQ(CalcDeltaLwFromBands(kCovering, kCovering, kCovering, kReferenceFloorLevels), 20.0);

    CBuildingAcousticsRecord r;
    r.m_Mode = 3;
    r.Reset();
    std::vector<double> bare, covered;
    for (int i = 0; i < 16; i++) {
        // Levels are passed as amplitudes, 10^(L/20). The bare floor has 70 dB in every band and
        // the covered one 70 dB less the improvement, so band 10 gets 70 - 24.5 = 45.5 dB. The
        // record must then find the same ΔL curve and the same rating of 20.
        bare.push_back(std::pow(10.0, 70.0 / 20));
        covered.push_back(std::pow(10.0, (70.0 - kCovering[i]) / 20));
    }
    r.m_RXLevel.setBand3Values(16, r.m_Frequency, bare.data());
    r.m_RXLevelCovered.setBand3Values(16, r.m_Frequency, covered.data());
    r.Calculate();
    EXPECT_EQ(r.m_Rating, 20.0);
}

// A comparison with NaN is false, so a sum that holds one never passes the limit. Without bands
// there is nothing to stop the curve from moving down: 118 is the 18 dB of shift 0 plus 100 dB.
TEST(MaterialSampleRating, UnreadableBandsGiveTheNeutralShiftWithoutFault) {
    CMaterialSample s;
    s.m_Bands[3].m_RMS = std::nan("");
    EXPECT_EQ(CalcSampleDeltaLw(s, kReferenceFloorLevels), 18.0); // no shift accepted: s = 0
    s.m_BandCount = 0;                                            // nothing above the curve
    EXPECT_EQ(CalcSampleDeltaLw(s, kReferenceFloorLevels), 118.0);
}

// The scalar fields get differing values, so that two swapped keys would show. The fractions, such
// as 0.125 and 0.25, are exact in binary, which allows the exact comparison after the way through
// text.
TEST_F(MaterialSampleFile, SaveThenLoadRestoresEveryFieldInTheKeyOrder) {
    CMaterialSample a;
    a.m_Manufacturer = "Bodenwerk";
    a.m_Name = "Kork 4 mm";
    a.m_Type = "Trittschalldämmung";
    a.m_FreqMin = 125;
    a.m_FreqMax = 2500;
    a.m_DateRef = CTime(2026, 3, 4, 5, 6, 7);
    a.m_Date = CTime(2026, 11, 12, 13, 14, 15);
    a.m_Temperature = 21.5;
    a.m_Humidity = 41.25;
    a.m_TemperatureRef = 19.75;
    a.m_HumidityRef = 28.5;
    a.m_ReferenceDeltaLw = 17;
    a.m_DeltaLw = 16;
    for (int i = 0; i < 16; i++) {
        a.m_Bands[i].m_RMS = 50.0 + i * 0.125;
        a.m_Bands[i].m_RMSRef = 49.0 - i * 0.25;
        a.m_Bands[i].m_DeltaLRef = i * 1.5;
    }
    const std::string path = Path("Material_3.cfg");
    a.Save(path.c_str(), "");

    CMaterialSample b;
    // Wrong values on purpose, so that the checks below pass only if Load really overwrites the
    // count and the band.
    b.m_BandCount = 2;
    b.m_Bands[5].m_RMS = 0;
    b.Load(path.c_str(), "");
    EXPECT_EQ(b.m_BandCount, 16);
    EXPECT_EQ(b.m_Manufacturer, "Bodenwerk");
    EXPECT_EQ(b.m_Name, "Kork 4 mm");
    EXPECT_EQ(b.m_Type, "Trittschalldämmung");
    EXPECT_EQ(b.m_FreqMin, 125);
    EXPECT_EQ(b.m_FreqMax, 2500);
    EXPECT_EQ(b.m_DateRef.GetTime(), a.m_DateRef.GetTime());
    EXPECT_EQ(b.m_Date.GetTime(), a.m_Date.GetTime());
    EXPECT_EQ(b.m_Temperature, 21.5);
    EXPECT_EQ(b.m_Humidity, 41.25);
    EXPECT_EQ(b.m_TemperatureRef, 19.75);
    EXPECT_EQ(b.m_HumidityRef, 28.5);
    EXPECT_EQ(b.m_ReferenceDeltaLw, 17);
    EXPECT_EQ(b.m_DeltaLw, 16);
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(b.m_Bands[i].m_Frequency, a.m_Bands[i].m_Frequency) << i;
        EXPECT_EQ(b.m_Bands[i].m_RMS, a.m_Bands[i].m_RMS) << i;
        EXPECT_EQ(b.m_Bands[i].m_RMSRef, a.m_Bands[i].m_RMSRef) << i;
        EXPECT_EQ(b.m_Bands[i].m_DeltaLRef, a.m_Bands[i].m_DeltaLRef) << i;
    }

    const std::string text = ReadFile(path);
    // Fixes the layout of the file: general values first, then both dates, then one section per
    // band. Band 0 shows the loop's values for i = 0, with 49 before 50 because the reference
    // level is written first.
    EXPECT_TRUE(InOrder(text, {"Number of bands=16",
                               "Manufacturer=Bodenwerk",
                               "Name=Kork 4 mm",
                               "Type=",
                               "Freq min=125.000000000000",
                               "Freq max=",
                               "Reference Delta LW=17.000000000000",
                               "Delta LW=",
                               "Temperature=21.500000000000",
                               "Humidity=",
                               "Temperature Ref=",
                               "Humidity Ref=",
                               "Date.Year=2026",
                               "Date.Month=11",
                               "Date.Day=12",
                               "Date.Hour=13",
                               "Date.Minute=14",
                               "Date.Second=15",
                               "Date ref.Year=2026",
                               "Date ref.Month=3",
                               "Date ref.Second=7",
                               "[.Band_0]",
                               "Frequency=100.",
                               "Delta L Ref=0.",
                               "RMS Ref=49.",
                               "RMS=50.",
                               "[.Band_1]",
                               "[.Band_15]",
                               "Frequency=3150."}))
        << text;
    // The record has room for 64 bands, but sections are written only up to the band count.
    EXPECT_EQ(text.find("[.Band_16]"), std::string::npos);
}

// Text and "nan" in a number field keep the old value, and absent keys such as Type keep what the
// caller had set. The impossible month and year are not checked afterwards; Load just has to get
// past them.
TEST_F(MaterialSampleFile, MissingKeysKeepTheRecordAndABandCountIsClamped) {
    const std::string path = Path("damaged.cfg");
    WriteFile(path, "[]\nNumber of bands=1000\nName=Probe\nTemperature=warm\nHumidity=nan\n"
                    "Date.Month=99\nDate ref.Year=99999999999\n[.Band_63]\nRMS=12.5\n");
    CMaterialSample s;
    s.m_Type = "Estrich";
    const double temperature = s.m_Temperature;
    s.Load(path.c_str(), "");
    EXPECT_EQ(s.m_BandCount, 64);
    EXPECT_EQ(s.m_Name, "Probe");
    EXPECT_EQ(s.m_Type, "Estrich");
    EXPECT_EQ(s.m_Temperature, temperature);
    EXPECT_EQ(s.m_Humidity, 30.0);
    // Index 63 is the last band that the clamped count of 64 covers, so its section must still be
    // read.
    EXPECT_EQ(s.m_Bands[63].m_RMS, 12.5);
    EXPECT_EQ(s.m_Bands[2].m_DeltaLRef, 1.5); // no section: the default band stays
    // The defaults fill 16 bands. Raising the count to 64 brings in bands without a frequency.
    EXPECT_EQ(s.m_Bands[20].m_Frequency, 0.0);

    // A negative count is clamped to 0, even though the record still holds 64 from the first load.
    WriteFile(path, "[]\nNumber of bands=-7\n");
    s.Load(path.c_str(), "");
    EXPECT_EQ(s.m_BandCount, 0);
}
