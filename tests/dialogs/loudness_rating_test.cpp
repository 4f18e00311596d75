/*
 * Checks the two loudness ratings that CLoudnessRating computes from four band records, the text
 * they are shown as, and their way through an ini file. Each test fills records through the two
 * helpers, asks for computeSLR or computeRLR and compares the number or its text. The sending
 * rating is driven through Pm and Vj, the receiving one through Ej and Pe. The file tests write or
 * read a section in a temporary directory and compare a freshly loaded object with what was saved.
 */
#include "dialogs/loudness_rating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/ini_reader.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

// The 14 rating bands (and one outside them) with a value per band from a function of the band index.
template <typename F> void Fill(CLevelResult& record, F value) {
    // The arrays have one place more than the rating has bands, because the extra 5000 Hz band
    // goes behind them at index kBands.
    float centres[CLoudnessRating::kBands + 1];
    float values[CLoudnessRating::kBands + 1];
    for (int i = 0; i < CLoudnessRating::kBands; ++i) {
        centres[i] = static_cast<float>(CLoudnessRating::kBandCentre[i]);
        values[i] = static_cast<float>(value(i));
    }
    centres[CLoudnessRating::kBands] = 5000.0f;
    // Fill gives this band the same value in whichever record it fills, so its ratio between two
    // records stays 1. Were it counted, raising the other bands by one decibel would not move the
    // rating by exactly one decibel.
    values[CLoudnessRating::kBands] = 1e6f; // outside the rating: never counts
    record.setBand3Values(CLoudnessRating::kBands + 1, centres, values);
}

// A record of the 14 bands without the 1 kHz band.
void FillWithout1k(CLevelResult& record) {
    float centres[CLoudnessRating::kBands], values[CLoudnessRating::kBands];
    // n counts the bands really stored, so the values after the gap close up and setBand3Values
    // gets no empty place for 1 kHz.
    int n = 0;
    for (int i = 0; i < CLoudnessRating::kBands; ++i)
        if (CLoudnessRating::kBandCentre[i] != 1000.0) {
            centres[n] = static_cast<float>(CLoudnessRating::kBandCentre[i]);
            values[n++] = 0.1f;
        }
    record.setBand3Values(n, centres, values);
}

} // namespace

TEST(LoudnessRating, EqualSendingSpectraAndHalfEmfAtTheEarGiveTheWeightedSums) {
    CLoudnessRating r;
    Fill(r.Pm, [](int i) { return 0.02 * (i + 1); });
    Fill(r.Vj, [](int i) { return 0.02 * (i + 1); });
    Fill(r.Ej, [](int i) { return 0.3 + 0.01 * i; });
    Fill(r.Pe, [](int i) { return 0.5 * (0.3 + 0.01 * i); });
    // -(10/m) log10 sum 10^(-m W / 10) over the weights of the sending and receiving tables.
    EXPECT_NEAR(r.computeSLR(), -5.549, 0.001);
    // Half the pressure is 6.02 dB less, and a loss in sensitivity raises the rating by as much,
    // so a ratio of 1 would give about 4.105 here.
    EXPECT_NEAR(r.computeRLR(), 10.126, 0.001);
}

// A gain common to the bands comes out of the weighted sum as one factor, and the m in the
// exponent cancels the 1/m before the logarithm. The shift is therefore exactly the gain, even
// with band values as uneven as these.
TEST(LoudnessRating, OneDecibelMoreSensitivityLowersTheRatingByOneDecibel) {
    CLoudnessRating r;
    Fill(r.Pm, [](int i) { return 0.5 + 0.1 * i; });
    Fill(r.Vj, [](int i) { return 0.01 * (i % 5 + 1); });
    Fill(r.Ej, [](int i) { return 1.0 + 0.05 * i; });
    Fill(r.Pe, [](int i) { return 0.2 / (i + 1); });
    const double slr = r.computeSLR();
    const double rlr = r.computeRLR();
    // One decibel as an amplitude ratio is 10^(1/20), about 1.122. Only Vj and Pe are raised by
    // it; Pm and Ej keep their values as the references.
    const double up = std::pow(10.0, 1.0 / 20.0);
    Fill(r.Vj, [&](int i) { return 0.01 * (i % 5 + 1) * up; });
    Fill(r.Pe, [&](int i) { return 0.2 / (i + 1) * up; });
    EXPECT_NEAR(r.computeSLR(), slr - 1.0, 1e-5);
    EXPECT_NEAR(r.computeRLR(), rlr - 1.0, 1e-5);
}

// One bad band at 1 kHz is enough to leave the whole sending rating without a finite value, while
// a zero there leaves the other 13 bands to form it. Ej and Pe stay empty because computeSLR does
// not need them.
TEST(LoudnessRating, MissingNegativeOrZeroBandsAndTheirTexts) {
    struct Case {
        const char* what;
        double vj1k; // Vj at 1 kHz; -1 means the band is missing from Vj
        bool finite;
    };
    const Case cases[] = {
        {"band missing", -1.0, false},
        {"negative value", -0.5, false},
        {"not a number", NAN, false},
        {"exactly zero adds nothing", 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLoudnessRating r;
        Fill(r.Pm, [](int) { return 1.0; });
        // The marker is compared exactly, so the negative case has to use another number, -0.5.
        // NAN equals nothing and therefore takes the else branch as a real band value.
        if (c.vj1k == -1.0)
            FillWithout1k(r.Vj);
        else
            Fill(r.Vj, [&](int i) { return CLoudnessRating::kBandCentre[i] == 1000.0 ? c.vj1k : 1.0; });
        const double slr = r.computeSLR();
        EXPECT_EQ(std::isfinite(slr), c.finite);
        const CString text = CLoudnessRating::FormatRating("SLR", slr);
        if (c.finite)
            EXPECT_NE(text.Find("SLR="), -1);
        else
            EXPECT_STREQ(text, "SLR=--");
    }
    EXPECT_STREQ(CLoudnessRating::FormatRating("RLR", 10.126), "RLR=10.13dB");
    // The limit itself still counts as a rating: 200.0 is printed, while 200.5 and -200.5 become
    // dashes just as an infinite value does.
    EXPECT_STREQ(CLoudnessRating::FormatRating("RLR", 200.0), "RLR=200.00dB");
    EXPECT_STREQ(CLoudnessRating::FormatRating("RLR", 200.5), "RLR=--");
    EXPECT_STREQ(CLoudnessRating::FormatRating("RLR", -200.5), "RLR=--");
    EXPECT_STREQ(CLoudnessRating::FormatRating("SLR", -INFINITY), "SLR=--");
}

TEST(LoudnessRating, SavedFileHoldsTheRatingsAndTheRecordsUnderTheSection) {
    TempDir dir;
    const std::string path = dir.path() + "/phone.slr";
    CLoudnessRating r;
    r.referenceVoltage = 0.775;
    Fill(r.Pm, [](int) { return 1.0; });
    Fill(r.Vj, [](int) { return 1.0; });
    Fill(r.Ej, [](int) { return 2.0; });
    Fill(r.Pe, [](int) { return 1.0; });
    r.save(path.c_str(), "SLR");

    const std::string text = ReadFile(path);
    const size_t section = text.find("[SLR]");
    ASSERT_NE(section, std::string::npos);
    const size_t slr = text.find("SLR=", section);
    const size_t ref = text.find("Reference voltage=", section);
    const size_t rlr = text.find("RLR=", section);
    // Only this position needs its own check. npos is the largest size_t, so a missing "SLR=" or
    // "Reference voltage=" makes one of the two comparisons below fail by itself, but a missing
    // "RLR=" would pass as the greatest position.
    ASSERT_NE(rlr, std::string::npos);
    EXPECT_LT(slr, ref);
    EXPECT_LT(ref, rlr);
    for (const char* name : {"[SLR.Vj]", "[SLR.Pm]", "[SLR.Ej]", "[SLR.Pe]"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    CIniReader ini(path.c_str());
    // The ratings must be stored with more digits than FormatRating shows: a stored 10.13 would
    // miss 10.126 by 0.004, which is outside the tolerance.
    EXPECT_NEAR(ini.ReadDouble("SLR", "SLR", 0.0), -5.549, 0.001);
    EXPECT_NEAR(ini.ReadDouble("SLR", "RLR", 0.0), 10.126, 0.001);
    EXPECT_DOUBLE_EQ(ini.ReadDouble("SLR", "Reference voltage", 0.0), 0.775);

    CLoudnessRating back;
    back.load(path.c_str(), "SLR");
    EXPECT_DOUBLE_EQ(back.referenceVoltage, 0.775);
    EXPECT_NEAR(back.computeSLR(), r.computeSLR(), 1e-9);
    EXPECT_NEAR(back.computeRLR(), r.computeRLR(), 1e-9);
    // The ratings alone would not notice Ej and Pe both coming back scaled by the same factor, so
    // one raw band value is compared too.
    EXPECT_DOUBLE_EQ(back.Ej.getBand3Leq(1000.0), 2.0);
}

// The member is set to 0.5 before the load, and only a number under "Reference voltage" may
// replace it. A missing key and the word "volts" both leave 0.5, while 0.25 is taken over.
TEST(LoudnessRating, LoadKeepsThePresentReferenceVoltageWithoutAUsableOne) {
    TempDir dir;
    const struct {
        const char* file;
        double expected;
    } cases[] = {
        {"[RLR]\nRLR=3.0\n", 0.5},
        {"[RLR]\nReference voltage=volts\n", 0.5},
        {"[RLR]\nReference voltage=0.25\n", 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.path() + "/phone.rlr";
        WriteFile(path, c.file);
        CLoudnessRating r;
        r.referenceVoltage = 0.5;
        r.load(path.c_str(), "RLR");
        EXPECT_DOUBLE_EQ(r.referenceVoltage, c.expected);
        // No records in the file: no bands, so no rating.
        EXPECT_STREQ(CLoudnessRating::FormatRating("RLR", r.computeRLR()), "RLR=--");
    }
}
