// Band calculations, ratings and adaptation terms of the building-acoustics record, against figures
// worked out by hand from the defining formulas (A = 0.161 V / T, ISO 717 spectra No. 1 and 2).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "building/building_acoustics_record.h"
#include "building/iso717_ratings.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace {

typedef std::vector<double> Spectrum;

const Spectrum kStandard = {100, 125, 160,  200,  250,  315,  400,  500,
                            630, 800, 1000, 1250, 1600, 2000, 2500, 3150};
// Index 3 here is 100 Hz, the first band of the standard range: three bands are added below it and
// two above 3150 Hz.
const Spectrum kExtended = {50,  63,  80,   100,  125,  160,  200,  250,  315,  400, 500,
                            630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000};
// Level differences D in dB, one for each standard band; the airborne tests expect them back from
// the calculation.
const Spectrum kWallA = {36.2, 38.5, 40.1, 42.8, 44.0, 46.3, 48.9, 50.2,
                         52.7, 54.1, 56.0, 57.4, 58.3, 59.0, 58.1, 57.5};
// Impact sound levels in dB for the standard bands, as received below the floor.
const Spectrum kSlab = {63.5, 64.2, 65.0, 66.1, 66.8, 67.5, 68.2, 68.9,
                        69.4, 70.0, 70.3, 70.1, 69.6, 68.8, 67.9, 66.5};
// Levels of the bare floor, rising by 0.5 dB a band up to 72 dB at 1000 Hz and flat from there on.
const Spectrum kReferenceFloor = {67, 67.5, 68, 68.5, 69, 69.5, 70, 70.5, 71, 71.5, 72, 72, 72, 72, 72, 72};

// A level record with the levels (dB) at the centres, stored as amplitudes.
void SetLevels(CLevelResult& record, const Spectrum& centres, const Spectrum& dB) {
    // 60 dB becomes 10^(60 / 20) = 1000. The band count is taken from centres, so dB must have the
    // same length.
    Spectrum amplitudes;
    for (double v : dB)
        amplitudes.push_back(std::pow(10.0, v / 20));
    record.setBand3Values(static_cast<int>(centres.size()), centres.data(), amplitudes.data());
}

Spectrum Plus(const Spectrum& s, double offset) {
    Spectrum r;
    for (double v : s)
        r.push_back(v + offset);
    return r;
}

// Subtracts each element from level, not the other way round: Minus(95, D) turns level differences
// into receiving levels.
Spectrum Minus(double level, const Spectrum& s) {
    Spectrum r;
    for (double v : s)
        r.push_back(level - v);
    return r;
}

// Fixture around one record. A test sets the mode, calls Reset, fills in room data and band
// levels, and then runs Calculate; Airborne does these steps up to Calculate for a wall between
// two rooms.
class BuildingRecord : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        // One test switches the default language to German, so it is set afresh before each test.
        SetDefaultLanguageCode(LANG_CODE_ENGLISH);
    }
    // Mode 1 averaged records: TX 95 dB, RX 95 dB - D, wideband T.
    void Airborne(const Spectrum& centres, const Spectrum& D, double V, double S, double T) {
        // The mode must be set before Reset, which derives m_UsePositions from it. The room data
        // must follow Reset, which would otherwise overwrite them with its defaults (volume and
        // area 10, reverberation time -1).
        rec.m_Mode = 1;
        rec.Reset();
        // Reset turns the evaluation by positions on in mode 1; this helper fills only the
        // averaged records.
        rec.m_UsePositions = 0;
        rec.m_RXVolume = V;
        rec.m_WallArea = S;
        rec.m_RXReverbWideband = T;
        // A constant 95 dB on the source side makes the receiving level 95 - D, so the record has
        // to find D again.
        SetLevels(rec.m_TXLevel, centres, Spectrum(centres.size(), 95));
        SetLevels(rec.m_RXLevel, centres, Minus(95, D));
    }
    CBuildingAcousticsRecord rec;
};

} // namespace

TEST_F(BuildingRecord, FieldQuantitiesOfTheAveragedRecords) {
    Airborne(kStandard, kWallA, 50, 12, 0.5); // A = 16.1 m2
    rec.Calculate();
    for (int i = 0; i < 16; i++) {
        EXPECT_NEAR(rec.GetQuantityBand(1, 0, i), kWallA[i], 1e-4) << i;
        // R' = D + 10 lg(S / A), with 10 lg(12 / 16.1) = -1.28 dB. The area counts as it is, being
        // above 10 m2.
        EXPECT_NEAR(rec.GetQuantityBand(0, 0, i), kWallA[i] + 10 * std::log10(12 / 16.1), 1e-4) << i;
        EXPECT_NEAR(rec.GetQuantityBand(0, 0, i) - kWallA[i], -1.28, 0.005);
        // Dn = D - 10 lg(A / 10), and 10 lg 1.61 = 2.07 dB.
        EXPECT_NEAR(rec.GetQuantityBand(2, 0, i) - kWallA[i], -2.07, 0.005);
        // DnT = D + 10 lg(T / 0.5). The term vanishes because T is exactly the reference time.
        EXPECT_NEAR(rec.GetQuantityBand(3, 0, i), kWallA[i], 1e-4);
        EXPECT_NEAR(rec.m_TXLevelDB[i], 95, 1e-4);
        EXPECT_NEAR(rec.m_RXLevelDB[i], 95 - kWallA[i], 1e-4);
        EXPECT_NEAR(rec.m_ResultLinear[i], std::pow(10.0, rec.m_Result[i] / 20),
                    1e-9 * rec.m_ResultLinear[i]);
    }
    // R'w 53, Dw 54, Dn,w 52, DnT,w 54 (fine 53.4, 54.7, 52.6, 54.7).
    const double ratings[4] = {53, 54, 52, 54}, fine[4] = {53.4, 54.7, 52.6, 54.7};
    // The whole-decibel rating is the fine one cut down, not rounded: 54.7 gives 54.
    for (int q = 0; q < 4; q++) {
        double band[16];
        for (int i = 0; i < 16; i++)
            band[i] = rec.GetQuantityBand(q, 0, i);
        EXPECT_EQ(RateAirborneSpectrum(band, 1), ratings[q]) << q;
        EXPECT_NEAR(RateAirborneSpectrumFine(band), fine[q], 1e-6) << q;
    }
    EXPECT_EQ(rec.m_Rating, 53);
    // The adaptation terms stay unrounded in the record, so they can be compared to hundredths.
    EXPECT_NEAR(rec.m_C, -1.53, 0.005);
    EXPECT_NEAR(rec.m_Ctr, -5.08, 0.005);
    EXPECT_EQ(rec.m_ExtBandCount, 0); // range mode 0 computes no extended range
    EXPECT_EQ(rec.m_CExt, 0);
}

TEST_F(BuildingRecord, ReportedQuantityFollowsTheReportingChoice) {
    // Same order as the first argument of GetQuantityBand: R', D, Dn, DnT. The offsets are -1.28,
    // 0, -2.07 and 0 dB.
    const double offsets[4] = {10 * std::log10(12 / 16.1), 0, -10 * std::log10(1.61), 0};
    // Choice 4 names no quantity and must give 0 in the bands, not a leftover of the previous
    // round.
    for (int reporting = 0; reporting < 5; reporting++) {
        Airborne(kStandard, kWallA, 50, 12, 0.5);
        rec.m_SubModeReporting = reporting;
        rec.Calculate();
        for (int i = 0; i < 16; i++)
            EXPECT_NEAR(rec.m_Result[i], reporting < 4 ? kWallA[i] + offsets[reporting] : 0, 1e-4)
                << reporting;
    }
}

TEST_F(BuildingRecord, ExtendedRangesAndTheirAdaptationTerms) {
    // Three low bands, the sixteen of wall A and two high ones make the 21 values that kExtended
    // needs.
    Spectrum D = {28.4, 30.1, 33.5};
    D.insert(D.end(), kWallA.begin(), kWallA.end());
    D.push_back(58.9);
    D.push_back(60.2);
    Airborne(kExtended, D, 50, 12, 0.5);
    rec.m_SubModeReporting = 1;
    rec.m_FrequencyRangeMode = 1;
    rec.Calculate();
    ASSERT_EQ(rec.m_ExtBandCount, 21);
    for (int u = 0; u < 21; u++) {
        EXPECT_EQ(rec.m_ExtFrequency[u], kExtended[u]);
        EXPECT_NEAR(rec.m_ExtResult[u], D[u], 1e-4);
        // The second argument picks the range: 0 for the standard bands, 1 for the extended ones,
        // each with its own index.
        EXPECT_NEAR(rec.GetQuantityBand(1, 1, u), D[u], 1e-4);
    }
    // The added bands do not touch the rating, which still rests on 100 to 3150 Hz.
    EXPECT_EQ(rec.m_Rating, 54);
    // C is a weighted level minus the rating. For D that level is 52.75, and 52.75 - 54 = -1.25;
    // for R' it lies 1.28 lower, at 51.47, and 51.47 - 53 = -1.53 as in the first test.
    EXPECT_NEAR(rec.m_C, -1.25, 0.005);
    EXPECT_NEAR(rec.m_CExt, -0.93, 0.005);
    EXPECT_NEAR(rec.m_CtrExt, -8.00, 0.005);

    // Range mode 2: 50 ... 3150 Hz, no C50-5000 terms.
    rec.m_CExt = 7;
    // Seeded with values that no calculation here would give, so the checks below prove that
    // Calculate left both terms alone.
    rec.m_CtrExt = 8;
    rec.m_FrequencyRangeMode = 2;
    rec.Calculate();
    // Three low bands plus the sixteen standard ones; the last index is therefore 18.
    EXPECT_EQ(rec.m_ExtBandCount, 19);
    EXPECT_EQ(rec.m_ExtFrequency[18], 3150);
    EXPECT_EQ(rec.m_CExt, 7);
    EXPECT_EQ(rec.m_CtrExt, 8);
    // Range mode 3: 100 ... 5000 Hz; range mode 0 leaves the count as it was.
    rec.m_FrequencyRangeMode = 3;
    rec.Calculate();
    // Sixteen standard bands plus 4000 and 5000 Hz.
    EXPECT_EQ(rec.m_ExtBandCount, 18);
    EXPECT_EQ(rec.m_ExtFrequency[0], 100);
    rec.m_FrequencyRangeMode = 0;
    rec.Calculate();
    // A record that has been calculated before can thus carry an old count, so code reading the
    // extended arrays has to look at the range mode as well.
    EXPECT_EQ(rec.m_ExtBandCount, 18);
}

TEST_F(BuildingRecord, ElementSubModesUseThePlainAreaWhateverIsReported) {
    for (int subMode : {1, 2, 3, 6}) {
        for (int reporting : {0, 1, 2, 3}) {
            // A = 0.161 * 58.2 / 0.5 = 18.74 m2, which makes S / A almost exactly 0.1. The 10 dB
            // added to D cancel against it, so the result must be wall A itself; had the reporting
            // choice been applied, D would come out 10 dB too high.
            Airborne(kStandard, Plus(kWallA, 10), 58.2, 1.875, 0.5); // 10 lg(S / A) = -10.00 dB
            rec.m_SubMode = subMode;
            rec.m_SubModeReporting = reporting;
            rec.Calculate();
            for (int i = 0; i < 16; i++)
                EXPECT_NEAR(rec.m_Result[i], kWallA[i], 0.005) << subMode << " " << reporting;
            // Same rating and terms as for the plain D of wall A, since the bands agree to within
            // 0.005 dB.
            EXPECT_EQ(rec.m_Rating, 54);
            EXPECT_NEAR(rec.m_C, -1.25, 0.01);
            EXPECT_NEAR(rec.m_Ctr, -4.81, 0.01);
            // The field quantities keep the room's values: R' uses S' = V / 7.5 = 7.76 m2.
            EXPECT_NEAR(rec.GetQuantityBand(0, 0, 0), kWallA[0] + 10 + 10 * std::log10(58.2 / 7.5 / 18.7404),
                        1e-3);
        }
    }
}

TEST_F(BuildingRecord, RatingsAcceptASumOfExactly32Decibels) {
    // Airborne: R = D with S = A = 10 m2; the bands 100 ... 800 Hz 3.2 dB below the reference curve, the
    // others 5 dB above: 10 x 3.2 = 32.0 dB at 52 dB, 42 dB at 53 dB.
    const Spectrum airborneReference = {33, 36, 39, 42, 45, 48, 51, 52, 53, 54, 55, 56, 56, 56, 56, 56};
    Spectrum D;
    // At 53 dB the ten low bands fall short by 4.2 each, 42 in sum, so 52 is the highest curve
    // allowed. The sum of 32.0 is built from values that passed through pow and log10, so rounding
    // may push it slightly over the limit, and the rating has to tolerate that.
    for (int j = 0; j < 16; j++)
        D.push_back(airborneReference[j] + (j < 10 ? -3.2 : 5));
    // A = 0.161 * 100 / 1.61 = 10 m2. With S = 10 the area term is 0 and R equals D, so the bands
    // reach the rating unchanged.
    Airborne(kStandard, D, 100, 10, 1.61);
    rec.Calculate();
    EXPECT_EQ(rec.m_Rating, 52);

    // Impact: the bands alternately 1.1 and 2.9 dB above the reference curve: 8 x 1.1 + 8 x 2.9 = 32.0 dB
    // at 60 dB, 48 dB at 59 dB.
    const Spectrum impactReference = {62, 62, 62, 62, 62, 62, 61, 60, 59, 58, 57, 54, 51, 48, 45, 42};
    Spectrum L;
    // For impact sound the unfavourable side is above the curve, and the search looks for the
    // lowest curve allowed. One decibel down adds 1 dB in each of 16 bands: 32 + 16 = 48.
    for (int j = 0; j < 16; j++)
        L.push_back(impactReference[j] + (j % 2 == 0 ? 1.1 : 2.9));
    // The same record goes on in another mode, so Reset has to run again before the new levels are
    // set.
    rec.m_Mode = 2;
    rec.Reset();
    rec.m_RXVolume = 100;
    rec.m_RXReverbWideband = 1.61; // A = 10 m2
    SetLevels(rec.m_RXLevel, kStandard, L);
    rec.Calculate();
    EXPECT_EQ(rec.m_Rating, 60);
}

TEST_F(BuildingRecord, PerPositionChoiceWithoutPositionsRatesTheAveragedRecords) {
    // The figures of the averaged wall A (R'w 53, C -1.53, Ctr -5.08) and slab (L'n,w 75, C -10.03)
    // worked out in the tests above.
    Airborne(kStandard, kWallA, 50, 12, 0.5);
    // Airborne switched the positions off. Switched on again with empty position arrays, the
    // record has to fall back on the averaged levels.
    rec.m_UsePositions = 1;
    rec.Calculate();
    EXPECT_EQ(rec.m_Rating, 53);
    EXPECT_NEAR(rec.m_C, -1.53, 0.005);
    EXPECT_NEAR(rec.m_Ctr, -5.08, 0.005);

    rec.m_Mode = 2;
    rec.Reset();
    // Needed in mode 2, where Reset leaves the evaluation by positions off.
    rec.m_UsePositions = 1;
    rec.m_RXVolume = 100;
    rec.m_RXReverbWideband = 1.61;
    SetLevels(rec.m_RXLevel, kStandard, kSlab);
    rec.Calculate();
    EXPECT_EQ(rec.m_Rating, 75);
    EXPECT_NEAR(rec.m_C, -10.03, 0.005);
}

TEST_F(BuildingRecord, ImpactSoundAndItsAdaptationTerm) {
    rec.m_Mode = 2;
    rec.Reset();
    // Impact measurements start out with the averaged record, unlike mode 1, where Reset sets this
    // to 1.
    EXPECT_EQ(rec.m_UsePositions, 0);
    rec.m_RXVolume = 100;
    rec.m_RXReverbWideband = 1.61; // A = 10 m2
    SetLevels(rec.m_RXLevel, kStandard, kSlab);
    rec.Calculate();
    // With A = 10 m2 the term 10 lg(A / 10) is 0, so the normalized level equals the measured one.
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(rec.m_Result[i], kSlab[i], 1e-4);
    // No source level is set in this mode; the empty record shows as -60 dB, an amplitude of
    // 0.001, rather than as minus infinity.
    EXPECT_NEAR(rec.m_TXLevelDB[0], -60, 1e-9);
    EXPECT_EQ(rec.m_Rating, 75);
    // Energy sum of the bands 100 to 2500 Hz, less 15 dB, less the rating: 79.97 - 15 - 75 =
    // -10.03.
    EXPECT_NEAR(rec.m_C, -10.03, 0.005);

    Spectrum centres = kExtended, levels = {58.2, 60.4, 62.1};
    levels.insert(levels.end(), kSlab.begin(), kSlab.end());
    levels.push_back(65.0);
    levels.push_back(63.2);
    SetLevels(rec.m_RXLevel, centres, levels);
    rec.m_FrequencyRangeMode = 1;
    rec.Calculate();
    EXPECT_EQ(rec.m_ExtBandCount, 21);
    // The three low bands raise the energy sum from 79.97 to 80.12 dB, and 80.12 - 15 - 75 =
    // -9.88. The bands above 2500 Hz do not enter.
    EXPECT_NEAR(rec.m_CExt, -9.88, 0.005);

    SetLevels(rec.m_RXLevel, kStandard, Spectrum(16, 60));
    rec.m_FrequencyRangeMode = 0;
    rec.Calculate();
    // Flat 60 dB exceeds the curve for 66 only from 1600 Hz up, by 3 + 6 + 9 + 12 = 30 dB. At 65
    // dB the sum is 1 + 4 + 7 + 10 + 13 = 35, over the limit of 32.
    EXPECT_EQ(rec.m_Rating, 66);
    // Fifteen equal bands sum to 60 + 10 lg 15 = 71.76 dB, and 71.76 - 15 - 66 = -9.24.
    EXPECT_NEAR(rec.m_C, -9.24, 0.005);
}

TEST_F(BuildingRecord, FloorCoveringImprovement) {
    rec.m_Mode = 3;
    rec.Reset();
    const Spectrum covered = {67,   67,   66.5, 65.5, 63.5, 61.5, 59, 56.5,
                              53.5, 50.5, 47.5, 44,   41,   38.5, 37, 36};
    // Bare level minus covered level, band by band: 68 - 66.5 = 1.5 at 160 Hz and 72 - 36 = 36 at
    // 3150 Hz.
    const Spectrum deltaL = {0, 0.5, 1.5, 3, 5.5, 8, 11, 14, 17.5, 21, 24.5, 28, 31, 33.5, 35, 36};
    SetLevels(rec.m_RXLevel, kStandard, kReferenceFloor);
    SetLevels(rec.m_RXLevelCovered, kStandard, covered);
    rec.m_SubMode = 5;
    // A value the calculation cannot leave behind by chance; the rating has to replace it.
    rec.m_Rating = -1;
    rec.m_C = 5; // mode 3 computes no adaptation terms
    rec.Calculate();
    for (int i = 0; i < 16; i++) {
        EXPECT_NEAR(rec.m_Result[i], deltaL[i], 1e-4);
        // In mode 3 the two level arrays change their meaning: m_TXLevelDB holds the covered floor
        // and m_RXLevelDB the bare one.
        EXPECT_NEAR(rec.m_TXLevelDB[i], kReferenceFloor[i] - deltaL[i], 1e-4);
        EXPECT_NEAR(rec.m_RXLevelDB[i], kReferenceFloor[i], 1e-4);
    }
    EXPECT_EQ(RateImpactSpectrum(rec.m_TXLevelDB, 1), 58);
    // The bare reference floor is rated 78 dB and the covered one 58, so the improvement is 78 -
    // 58 = 20.
    EXPECT_EQ(rec.m_Rating, 20);
    EXPECT_EQ(rec.m_DeltaIIC, 24); // 52 - 28
    EXPECT_EQ(rec.m_C, 5);
    EXPECT_EQ(rec.m_ExtBandCount, 0);

    // The floor-covering dialog's demonstration spectra.
    SetLevels(rec.m_RXLevelCovered, kStandard,
              {67, 67.5, 68, 66.5, 63, 59.5, 56, 52.5, 49, 45.5, 42, 42, 42, 42, 42, 42});
    rec.Calculate();
    EXPECT_EQ(rec.m_Rating, 19);
    EXPECT_EQ(rec.m_DeltaIIC, 23);

    // Covered equals bare, so the improvement has to be exactly 0.
    SetLevels(rec.m_RXLevelCovered, kStandard, kReferenceFloor);
    rec.m_SubMode = 0;
    rec.m_DeltaIIC = 99;
    rec.Calculate();
    EXPECT_EQ(rec.m_Rating, 0);
    EXPECT_EQ(rec.m_DeltaIIC, 99); // only sub mode 5 computes it
}

TEST_F(BuildingRecord, BackgroundNoiseCorrection) {
    // Three ranges: more than 10 dB above the noise nothing is corrected, from 10 down to 6 dB the
    // noise energy is subtracted, and below 6 dB a fixed 1.3 dB applies. For 8 dB, 10 lg(1 -
    // 10^-0.8) = -0.75. Exactly 10 and exactly 6 still belong to the subtraction.
    struct Case {
        double distance, lowered;
    } cases[] = {{12, 0}, {10.5, 0}, {10, 0.46}, {8, 0.75}, {6, 1.26}, {5.9, 1.3}, {4, 1.3}};
    for (const Case& c : cases) {
        // Signal and noise are amplitudes, not decibels, hence the division by 20.
        double s = 1.0, n = std::pow(10.0, -c.distance / 20);
        double corrected = CBuildingAcousticsRecord::CorrectForBackgroundNoise(s, n);
        EXPECT_NEAR(20 * std::log10(s) - 20 * std::log10(corrected), c.lowered, 0.005) << c.distance;
    }
}

TEST_F(BuildingRecord, NoiseBandsCorrectTheReceivingLevel) {
    Airborne(kStandard, kWallA, 50, 12, 0.5);
    SetLevels(rec.m_RXNoise, kStandard, Plus(Minus(95, kWallA), -8)); // 8 dB below: -0.75 dB
    rec.m_SubModeReporting = 1;
    rec.Calculate();
    // The correction lowers the receiving level, so the level difference grows by the same 0.75
    // dB.
    for (int i = 0; i < 16; i++) {
        EXPECT_NEAR(rec.m_RXLevelDB[i], 95 - kWallA[i] - 0.75, 0.005);
        EXPECT_NEAR(rec.m_Result[i], kWallA[i] + 0.75, 0.005);
    }
}

TEST_F(BuildingRecord, EffectivePartitionArea) {
    // From 10 m2 up the area counts as it is. Below that, the larger of S and V / 7.5 is taken, so
    // a small partition in a large room is not rated with its tiny area.
    EXPECT_EQ(CBuildingAcousticsRecord::GetEffectivePartitionArea(8, 30), 8);    // V / 7.5 = 4
    EXPECT_EQ(CBuildingAcousticsRecord::GetEffectivePartitionArea(8, 75), 10);   // V / 7.5 = 10
    EXPECT_EQ(CBuildingAcousticsRecord::GetEffectivePartitionArea(10, 300), 10); // S itself at 10 m2
    EXPECT_EQ(CBuildingAcousticsRecord::GetEffectivePartitionArea(12, 300), 12);
}

TEST_F(BuildingRecord, ReverberationBandsReplaceTheWidebandTime) {
    // The wideband time of 99 s would add about 23 dB to DnT, so a band that wrongly fell back on
    // it could not go unnoticed.
    Airborne(kStandard, kWallA, 50, 12, 99);
    rec.m_RXReverb.thirdOctaveBands = 16;
    for (int i = 0; i < 16; i++) {
        rec.m_RXReverb.oct3Fcenter[i] = static_cast<float>(kStandard[i]);
        // T20 is the decay time set for the bands; 1 s is twice the reference time of 0.5 s.
        rec.m_RXReverb.oct3T20[i] = 1.0f; // DnT = D + 3.01
    }
    rec.m_SubModeReporting = 3;
    rec.Calculate();
    EXPECT_NEAR(rec.m_Result[4], kWallA[4] + 10 * std::log10(2.0), 1e-4);
}

TEST_F(BuildingRecord, PositionEvaluationsAverageMicrophonesAsAmplitudesAndSourcesAsEnergy) {
    rec.m_Mode = 1;
    rec.Reset();
    EXPECT_EQ(rec.m_UsePositions, 1);
    rec.m_RXVolume = 50;
    rec.m_WallArea = 12;
    rec.m_RXReverbWideband = 0.5;
    rec.m_SubModeReporting = 1;
    // Source position 0: one TX and one RX measurement, D = 40; position 1: D = 50.
    rec.m_TXPositionCount = 2;
    // One count for each source position. The level arrays are flat and hold the measurements of
    // position 0 first, then those of position 1.
    rec.m_TXMicCounts.Add(1);
    rec.m_TXMicCounts.Add(1);
    rec.m_RXMicCounts.Add(1);
    rec.m_RXMicCounts.Add(1);
    rec.m_TXLevelArray.SetSize(2);
    rec.m_RXLevelArray.SetSize(2);
    for (int p = 0; p < 2; p++) {
        SetLevels(rec.m_TXLevelArray[p], kStandard, Spectrum(16, 100));
        SetLevels(rec.m_RXLevelArray[p], kStandard, Spectrum(16, p == 0 ? 60 : 50));
    }
    rec.Calculate();
    // Each source position gives its own D, and these are averaged as 10^(D / 10): (10^4 + 10^5) /
    // 2 = 55000, or 47.4 dB. A plain mean would give 45.
    EXPECT_NEAR(rec.m_Result[0], 10 * std::log10((1e4 + 1e5) / 2), 1e-4); // 47.4 dB
    EXPECT_NEAR(rec.m_Result[0], 47.4, 0.05);
    // The per-quantity arrays are overwritten at each position, so after Calculate they do not
    // hold the average; that is found in m_Result.
    EXPECT_NEAR(rec.GetQuantityBand(1, 0, 0), 50, 1e-4); // the last source position's values

    // Two microphones of one position at 60 and 70 dB count as their mean amplitude.
    rec.m_TXPositionCount = 1;
    rec.m_TXMicCounts.RemoveAll();
    rec.m_TXMicCounts.Add(1);
    rec.m_RXMicCounts.RemoveAll();
    rec.m_RXMicCounts.Add(2);
    SetLevels(rec.m_RXLevelArray[0], kStandard, Spectrum(16, 60));
    SetLevels(rec.m_RXLevelArray[1], kStandard, Spectrum(16, 70));
    rec.Calculate();
    // (1000 + 3162) / 2 = 2081, or 66.4 dB. An energy mean would give 67.4, so the check tells the
    // two ways apart.
    EXPECT_NEAR(100 - rec.m_Result[0], 20 * std::log10((std::pow(10.0, 3) + std::pow(10.0, 3.5)) / 2), 1e-4);
    EXPECT_NEAR(100 - rec.m_Result[0], 66.4, 0.05);
    EXPECT_EQ(CBuildingAcousticsRecord::GetPositionIndex(rec.m_RXMicCounts, 0, 1), 1);
}

TEST_F(BuildingRecord, ImpactPositionsAverageEnergetically) {
    rec.m_Mode = 2;
    rec.Reset();
    // Reset leaves this off in mode 2, so it has to be set afterwards.
    rec.m_UsePositions = 1;
    rec.m_RXVolume = 100;
    rec.m_RXReverbWideband = 1.61;
    rec.m_RXPositionCount = 2;
    rec.m_RXMicCounts.Add(1);
    // Element 0 belongs to the first position, elements 1 and 2 to the second.
    rec.m_RXMicCounts.Add(2);
    rec.m_RXLevelArray.SetSize(3);
    SetLevels(rec.m_RXLevelArray[0], kStandard, Spectrum(16, 60));
    SetLevels(rec.m_RXLevelArray[1], kStandard, Spectrum(16, 70));
    SetLevels(rec.m_RXLevelArray[2], kStandard, Spectrum(16, 70));
    rec.Calculate();
    // Positions weigh the same however many microphones they have: 60 and 70 dB give 67.4.
    // Averaging the energy of the three measurements directly would give 68.5.
    EXPECT_NEAR(rec.m_Result[3], 10 * std::log10((1e6 + 1e7) / 2), 1e-4);
    EXPECT_NEAR(rec.m_ResultLinear[3], std::pow(10.0, rec.m_Result[3] / 20), 1e-6);
}

TEST_F(BuildingRecord, CountsPastTheArraysGiveUndefinedBandsInsteadOfReadingOutside) {
    // Each row makes the counts disagree with the single level record that is present. The count
    // of 4000000000 does not fit a signed 32-bit integer, so an index computed with int could turn
    // negative and pass a check against the upper end.
    struct Case {
        const char* name;
        int positions;
        std::vector<unsigned> tx, rx;
        int elements;
    } cases[] = {
        {"no positions", 0, {1}, {1}, 1},
        {"more positions than counts", 3, {1}, {1}, 1},
        {"microphone past the level array", 1, {1}, {5}, 1},
        {"huge microphone count", 1, {1}, {4000000000u}, 1},
        {"position of no measurements", 1, {0}, {1}, 1},
    };
    for (const Case& c : cases) {
        for (int mode : {1, 2}) {
            rec.m_Mode = mode;
            rec.Reset();
            rec.m_UsePositions = 1;
            rec.m_RXReverbWideband = 0.5;
            rec.m_TXPositionCount = rec.m_RXPositionCount = c.positions;
            // Reset empties the level arrays but keeps the microphone counts, so those of the
            // previous case must be removed by hand.
            rec.m_TXMicCounts.RemoveAll();
            rec.m_RXMicCounts.RemoveAll();
            for (unsigned n : c.tx)
                rec.m_TXMicCounts.Add(n);
            for (unsigned n : c.rx)
                rec.m_RXMicCounts.Add(n);
            rec.m_TXLevelArray.SetSize(c.elements);
            rec.m_RXLevelArray.SetSize(c.elements);
            SetLevels(rec.m_TXLevelArray[0], kStandard, Spectrum(16, 90));
            SetLevels(rec.m_RXLevelArray[0], kStandard, Spectrum(16, 40));
            rec.Calculate();
            if (mode == 2 && std::string(c.name) == "position of no measurements") {
                EXPECT_FALSE(std::isnan(rec.m_Result[0])) << c.name; // impact reads RX only
                continue;
            }
            EXPECT_TRUE(std::isnan(rec.m_Result[0])) << c.name << " mode " << mode;
            // The undefined bands must not spread: the rating stays a finite number although its
            // input is NaN.
            EXPECT_TRUE(std::isfinite(rec.m_Rating)) << c.name;
        }
    }
}

TEST_F(BuildingRecord, MissingBandsLeaveTheOtherBandsRated) {
    Airborne(kStandard, kWallA, 50, 12, 0.5);
    // Receiving levels start at 125 Hz while the source record still has 100 Hz, so the first band
    // has just one of its two levels.
    SetLevels(rec.m_RXLevel, Spectrum(kStandard.begin() + 1, kStandard.end()),
              Minus(95, Spectrum(kWallA.begin() + 1, kWallA.end())));
    rec.m_SubModeReporting = 1;
    rec.Calculate();
    EXPECT_TRUE(std::isnan(rec.m_Result[0]));
    // The rating skips the undefined band and stays at the 54 dB of the full spectrum.
    EXPECT_EQ(rec.m_Rating, 54);
}

TEST_F(BuildingRecord, ResetKeepsModesAndSetsTheDefaults) {
    rec.m_Mode = 1;
    rec.m_SubMode = 6;
    rec.m_SubModeReporting = 2;
    rec.m_SetName = "SLW";
    rec.m_RXMicCounts.Add(3);
    rec.m_WallArea = 3;
    rec.m_RXLevelArray.SetSize(2);
    rec.m_Result[3] = 5;
    // Index 20 lies behind the 16 standard bands. Reset clears the bands in use and leaves the
    // rest of the array alone, as checked below.
    rec.m_Result[20] = 5;
    rec.Reset();
    EXPECT_EQ(rec.m_SubMode, 6);
    EXPECT_EQ(rec.m_SubModeReporting, 2);
    EXPECT_EQ(rec.m_SetName, "SLW");
    // The microphone counts survive although the level arrays are emptied, so the two can disagree
    // right after Reset.
    EXPECT_EQ(rec.m_RXMicCounts.GetSize(), 1);
    EXPECT_EQ(rec.m_WallArea, 10);
    EXPECT_EQ(rec.m_RXVolume, 10);
    EXPECT_EQ(rec.m_Radius, 1);
    EXPECT_EQ(rec.m_Temperature, 21);
    EXPECT_EQ(rec.m_StaticPressure, 1011);
    EXPECT_EQ(rec.m_RXReverbWideband, -1);
    EXPECT_EQ(rec.m_RXLevelArray.GetSize(), 0);
    EXPECT_EQ(rec.m_BandCount, 16);
    EXPECT_EQ(rec.m_Frequency[7], 500);
    EXPECT_EQ(rec.m_Result[3], 0);
    EXPECT_EQ(rec.m_Result[20], 5);
    EXPECT_EQ(rec.m_UsePositions, 1);
    // Compares with a new record, since rec keeps its set name through Reset.
    CBuildingAcousticsRecord fresh;
    EXPECT_EQ(fresh.m_SetName, "D140");
    EXPECT_EQ(fresh.m_ExtBandCount, 0);
    EXPECT_EQ(fresh.m_CExt, 0);
}

TEST_F(BuildingRecord, ModesFrequencyLimitsAndQuantityTexts) {
    rec.m_Mode = 1;
    // Sub mode 6 counts as an element and as a laboratory measurement, sub mode 3 as an element
    // alone; 0 is none of them.
    const struct {
        int sub;
        bool window, vent, element, lab;
    } modes[] = {{0, false, false, false, false},
                 {1, true, false, false, false},
                 {2, false, true, false, false},
                 {3, false, false, true, false},
                 {6, false, false, true, true}};
    for (const auto& m : modes) {
        rec.m_SubMode = m.sub;
        EXPECT_EQ(rec.IsWindowMode(), m.window);
        EXPECT_EQ(rec.IsVentMode(), m.vent);
        EXPECT_EQ(rec.IsElementMode(), m.element);
        EXPECT_EQ(rec.IsLabElementMode(), m.lab);
        EXPECT_EQ(IsElementSubMode(m.sub), m.element);
    }
    // Sub mode 6 means a laboratory element in mode 1; in mode 2 the same number must not be taken
    // for one.
    rec.m_Mode = 2;
    rec.m_SubMode = 6;
    EXPECT_FALSE(rec.IsLabElementMode());

    // The last row is an unknown range mode, which gives 0 for both limits.
    const double limits[5][2] = {{100, 3150}, {50, 5000}, {50, 3150}, {100, 5000}, {0, 0}};
    for (int m = 0; m < 5; m++) {
        rec.m_FrequencyRangeMode = m;
        EXPECT_EQ(rec.GetLowerFrequency(), limits[m][0]);
        EXPECT_EQ(rec.GetUpperFrequency(), limits[m][1]);
    }
    // The prime marks a field measurement. It is dropped for sub mode 6 and when the second
    // argument is 0.
    EXPECT_EQ(CBuildingAcousticsRecord::GetQuantityLabel(0, 1, 0), "R'");
    EXPECT_EQ(CBuildingAcousticsRecord::GetQuantityLabel(0, 1, 6), "R");
    EXPECT_EQ(CBuildingAcousticsRecord::GetQuantityLabel(0, 0, 0), "R");
    EXPECT_EQ(CBuildingAcousticsRecord::GetQuantityLabel(3, 1, 0), "DnT");
    EXPECT_EQ(CBuildingAcousticsRecord::GetQuantitySymbol(4), "");
    EXPECT_EQ(CBuildingAcousticsRecord::GetImpactQuantitySymbol(1), "L'nT");
    EXPECT_EQ(CBuildingAcousticsRecord::GetImpactQuantitySymbol(2), "");
    EXPECT_EQ(CBuildingAcousticsRecord::GetQuantityName(0, 6), "Sound reduction index");
    EXPECT_EQ(CBuildingAcousticsRecord::GetQuantityName(2, 0), "Normalized sound level difference");
    // Names are looked up at the time of the call, so the change takes effect at once; SetUp
    // restores English for the next test.
    SetDefaultLanguageCode(LANG_CODE_GERMAN);
    EXPECT_EQ(CBuildingAcousticsRecord::GetQuantityName(0, 6), "Schalldämmmaß");
    EXPECT_EQ(CBuildingAcousticsRecord::GetQuantityName(0, 0), "Bau-Schalldämmmaß");
    EXPECT_EQ(CBuildingAcousticsRecord::GetQuantityName(3, 0), "Standard-Schallpegeldifferenz");
    EXPECT_EQ(CBuildingAcousticsRecord::GetQuantityName(4, 0), "");
    // Band, quantity or range outside the arrays gives 0, so callers cannot tell it from a band
    // whose value is 0.
    EXPECT_EQ(rec.GetQuantityBand(0, 0, 256), 0);
    EXPECT_EQ(rec.GetQuantityBand(0, 0, -1), 0);
    EXPECT_EQ(rec.GetQuantityBand(4, 0, 0), 0);
    EXPECT_EQ(rec.GetQuantityBand(0, 2, 0), 0);
    // A meter file that cannot be found is reported by the return value 1.
    EXPECT_EQ(rec.ImportMeterFile("/nonexistent/meter.xls"), 1);
}

TEST_F(BuildingRecord, ExtendedBandsAreEvaluatedLikeStandardBandsOfTheSameEvaluation) {
    rec.m_Mode = 1;
    rec.Reset();
    rec.m_RXVolume = 50;
    rec.m_WallArea = 12;
    rec.m_RXReverbWideband = 0.5;
    rec.m_SubModeReporting = 1;
    rec.m_FrequencyRangeMode = 2;
    rec.m_TXPositionCount = 2;
    for (int p = 0; p < 2; p++) {
        rec.m_TXMicCounts.Add(1);
        rec.m_RXMicCounts.Add(1);
    }
    rec.m_TXLevelArray.SetSize(2);
    rec.m_RXLevelArray.SetSize(2);
    for (int p = 0; p < 2; p++) {
        SetLevels(rec.m_TXLevelArray[p], kExtended, Spectrum(21, 100));
        SetLevels(rec.m_RXLevelArray[p], kExtended, Spectrum(21, p == 0 ? 60 : 50));
    }
    // Noise at 42 dB lies 18 dB below position 0, where nothing is corrected, so the correction
    // has to be made for each position and not on the average.
    SetLevels(rec.m_RXNoise, kExtended, Spectrum(21, 42)); // 8 dB below position 1: -0.75 dB there
    rec.Calculate();
    ASSERT_EQ(rec.m_ExtBandCount, 19);
    // 50 - 0.75 = 49.25 dB, so position 1 has D = 50.75. Averaged as energy with the 40 dB of
    // position 0, that gives about 48.1 dB.
    const double d1 = 50 + 10 * std::log10(1 - std::pow(10.0, -0.8)); // corrected RX level of position 1
    const double expected = 10 * std::log10((1e4 + std::pow(10.0, (100 - d1) / 10)) / 2);
    EXPECT_NEAR(rec.m_ExtResult[0], expected, 1e-4);        // 50 Hz
    // Extended index 3 and standard index 0 are the same band, so both ways through the
    // calculation must agree almost to the last digit.
    EXPECT_NEAR(rec.m_ExtResult[3], rec.m_Result[0], 1e-9); // 100 Hz in both ranges
    EXPECT_NEAR(rec.m_ExtResultLinear[0], std::pow(10.0, expected / 20), 1e-6 * rec.m_ExtResultLinear[0]);
}
