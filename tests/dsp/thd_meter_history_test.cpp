#include "dsp/thd_meter_history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "dsp/thd_meter_result.h"
#include "tests/settings/archive_util.h"
#include "texts/lang_string.h"

namespace {

Bytes Stored(CTHDmeterHistory& h) {
    return StoreBytes([&](CArchive& ar) { h.Serialize(ar); });
}

// Loads the bytes; false when the archive refused them.
bool Load(CTHDmeterHistory& h, const Bytes& bytes) {
    return LoadBytes(bytes, [&](CArchive& ar) { h.Serialize(ar); });
}

// Every value distinct, so that a wrong index shows.
std::unique_ptr<CTHDmeterResult> Result(int step) {
    auto r = std::make_unique<CTHDmeterResult>();
    r->m_phaseDifference = 10 + step;
    r->m_trackingFrequency = 1000 * (step + 1);
    r->m_trackingLevel = 0.5 + step;
    for (int k = 0; k < CTHDmeterResult::kMaxHarmonics; k++)
        r->m_harmonics[k] = 0.01f * (k + 1) + step;
    for (int c = 0; c < CTHDmeterResult::kMaxChannels; c++) {
        for (int j = 0; j < CTHDmeterResult::kSpectrumLength; j++)
            r->m_spectrum[c][j] = static_cast<float>(c * 10000 + j + step * 0.5);
        r->m_THD[c] = 0.001 * (c + 1) + step;
        r->m_THDN[c] = 0.002 * (c + 1) + step;
        r->m_peakLevel[c] = -10.0 - c - step;
        r->m_peakPosition[c] = 997.0 + c + step;
        r->m_inbandLevel[c] = -20.0 - c - step;
        r->m_RMS[c] = 1.5 + c + step;
        r->m_further[c] = 7.0 + c + step;
        r->m_RMStrack[c] = 1.25 + c + step;
    }
    for (int j = 0; j < CTHDmeterResult::kSpectrumLength; j++)
        r->m_spectrumFrequency[j] = 23.4375f * j;
    return r;
}

CTHDmeterHistory& Filled(CTHDmeterHistory& h, int S, int C, int H, int M) {
    h.m_nSteps = S;
    h.m_nChannels = C;
    h.m_nHarmonics = H;
    h.m_nSpectrumLength = M;
    h.m_dSampleRate = 48000;
    h.alloc();
    for (int s = 0; s < S; s++)
        h.store(s, *Result(s));
    return h;
}

TEST(THDmeterHistory, StoreCopiesEachValueToItsIndex) {
    CTHDmeterHistory h;
    Filled(h, 3, 2, 4, 8);
    EXPECT_EQ(h.m_trackingFrequency[2], 3000);
    EXPECT_EQ(h.m_phaseDifference[1], 11);
    EXPECT_EQ(h.m_spectrumFrequency[7], 23.4375 * 7);
    // value j of step s of channel c at j + s*M + c*M*S
    EXPECT_EQ(h.m_spectra[5 + 2 * 8 + 1 * 8 * 3], static_cast<float>(10000 + 5 + 1.0));
    EXPECT_EQ(h.m_harmonics[3 + 1 * 4], 0.04f + 1);
    EXPECT_EQ(h.m_RMS[2 + 1 * 3], 1.5 + 1 + 2);
    EXPECT_EQ(h.m_further[0 + 1 * 3], 8.0);
    struct {
        int type;
        double want; // step 1, channel 1
    } cases[] = {
        {THD_ITEM_RMS, 3.5},
        {THD_ITEM_THDN, 1.004},
        {THD_ITEM_THD, 1.002},
        {THD_ITEM_PHASE, 11},
        {THD_ITEM_RMS_TRACK, 3.25},
        {THD_ITEM_PEAK_LEVEL, -12},
        {THD_ITEM_INBAND_LEVEL, -22},
        {THD_ITEM_PEAK_POSITION, 999},
        {THD_ITEM_HARMONIC_FIRST + 2, 1.03},
        {THD_ITEM_OFF, 0},
        {6, 0},
        {THD_ITEM_HARMONIC_FIRST + 4, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(h.getValue(c.type, 1, 1), c.want, 1e-6) << c.type;
}

TEST(THDmeterHistory, StoreKeepsToTheRecordsCapacity) {
    // M and C from a loaded document may exceed what one meter result holds.
    CTHDmeterHistory h;
    Filled(h, 1, 65, 25, 1500);
    EXPECT_EQ(h.m_spectra[1023 + 63 * 1500], static_cast<float>(631023));
    EXPECT_EQ(h.m_spectra[1024 + 63 * 1500], 0.0);
    EXPECT_EQ(h.m_spectra[64 * 1500], 0.0);
    EXPECT_EQ(h.m_harmonics[19], Result(0)->m_harmonics[19]);
    EXPECT_EQ(h.m_harmonics[20], 0.0);
    EXPECT_EQ(h.m_RMS[64], 0.0);
}

TEST(THDmeterHistory, ValuesAreScaledAndThePowerItemDividesBySquaredRMSByR) {
    CTHDmeterHistory h;
    h.m_nSteps = 1;
    h.m_nChannels = 1;
    h.alloc();
    h.setValue(2.0, THD_ITEM_RMS, 0, 0);
    h.m_dLoadResistance = 8;
    EXPECT_EQ(h.getValue(THD_ITEM_RMS_WATT, 0, 0), 0.5);
    h.m_dScaleFactor = 3;
    h.m_dOffset = 0.25;
    EXPECT_EQ(h.getValue(THD_ITEM_RMS_WATT, 0, 0), 0.5 * 3 + 0.25);
    EXPECT_EQ(h.getValue(THD_ITEM_RMS, 0, 0), 6.25);
    EXPECT_EQ(h.getValue(99, 0, 0), 0.25) << "unknown type";
    EXPECT_EQ(h.getValue(THD_ITEM_RMS, 1, 0), 0.25) << "step outside";
    EXPECT_EQ(h.getValue(THD_ITEM_RMS, 0, 1), 0.25) << "channel outside";
    h.setValue(9.0, THD_ITEM_RMS_WATT, 0, 0); // not settable
    h.setValue(9.0, THD_ITEM_RMS, 0, 5);      // outside: ignored
    EXPECT_EQ(h.m_RMS[0], 2.0);
    h.setValue(45.0, THD_ITEM_PHASE, 0, 0);
    h.setValue(-3.0, THD_ITEM_PEAK_LEVEL, 0, 0);
    EXPECT_EQ(h.m_phaseDifference[0], 45.0);
    EXPECT_EQ(h.m_peakLevel[0], -3.0);
}

TEST(THDmeterHistory, UnitsAndLabelsFollowTheScale) {
    SetDefaultLanguageCode(LANG_CODE_ENGLISH);
    CTHDmeterHistory h;
    EXPECT_EQ(h.getScale(), -1);
    struct {
        int type, scale;
        const char *unit, *label;
    } cases[] = {
        {THD_ITEM_THD, 2, "%", "THD [%]"},
        {THD_ITEM_THD, 0, "", "THD"},
        {THD_ITEM_THD, 1, "dB", "THD [dB]"},
        {THD_ITEM_RMS, 0, "V", "RMS [V]"},
        {THD_ITEM_RMS_TRACK, 0, "V", "RMS track [V]"},
        {THD_ITEM_RMS_WATT, 0, "W", "RMS [W]"},
        {THD_ITEM_RMS_WATT, 1, "dB W", "RMS [dB W]"},
        {THD_ITEM_PHASE, 2, "\xC2\xB0", "phase [\xC2\xB0]"},
        {THD_ITEM_PHASE, 0, "\xC2\xB0", "phase [\xC2\xB0]"},
        {THD_ITEM_HARMONIC_FIRST + 1, 1, "dB", "THD K2 [dB]"},
        {THD_ITEM_PEAK_LEVEL, 1, "dB", "Peak level [dB]"},
        {THD_ITEM_INBAND_LEVEL, 0, "", "Inband level"},
    };
    for (const auto& c : cases) {
        h.m_nType = c.type;
        h.setScale(c.scale);
        EXPECT_EQ(h.getScale(), c.scale);
        EXPECT_STREQ(h.getUnit(), c.unit) << c.type << " " << c.scale;
        EXPECT_STREQ(h.getLabel(), c.label) << c.type << " " << c.scale;
    }
    h.setScale(2);
    EXPECT_EQ((h.m_nFlags >> 9) & 15, 3);
    h.m_nFlags |= 0x1FF;
    EXPECT_EQ(h.getScale(), 2) << "other flag bits do not count";
    h.m_nType = THD_ITEM_THDN;
    EXPECT_TRUE(h.isRatioItem());
    EXPECT_FALSE(h.isLevelItem());
    h.m_nType = THD_ITEM_HARMONIC_LAST;
    EXPECT_TRUE(h.isRatioItem());
    h.m_nType = THD_ITEM_RMS_WATT;
    EXPECT_FALSE(h.isRatioItem() || h.isLevelItem());
}

TEST(THDmeterHistory, ChoiceListNamesAndTypes) {
    SetDefaultLanguageCode(LANG_CODE_ENGLISH);
    EXPECT_EQ(GetTHDmeterItemCount(), 19);
    const int types[] = {0, 1, 7, 2, 3, 4, 5, 256, 257, 258, 259, 260, 261, 262, 263, 264, 265, 266, 267};
    for (int i = 0; i < 19; i++)
        EXPECT_EQ(GetTHDmeterItemType(i), types[i]) << i;
    EXPECT_EQ(GetTHDmeterItemType(18), 267);
    EXPECT_STREQ(GetTHDmeterItemName(18), "peak position");
    EXPECT_STREQ(GetTHDmeterItemName(7), "RMS Watt");
    EXPECT_STREQ(GetTHDmeterItemName(4), "phase difference");
    EXPECT_STREQ(GetTHDmeterItemName(5), "RMS at track. frequency");
    EXPECT_STREQ(GetTHDmeterItemName(17), "inband level");
    EXPECT_STREQ(GetTHDmeterItemName(256), "Harmonic #1");
    EXPECT_STREQ(GetTHDmeterItemName(267), "Harmonic #12");
    EXPECT_STREQ(GetTHDmeterItemName(8), "Off");
    SetDefaultLanguageCode(LANG_CODE_GERMAN);
    EXPECT_STREQ(GetTHDmeterItemName(8), "Aus");
    EXPECT_STREQ(GetTHDmeterItemName(260), "Harmonische #5");
    SetDefaultLanguageCode(LANG_CODE_ENGLISH);
}

TEST(THDmeterHistory, EmptyHistoryStoresCountsAndRateIn24Bytes) {
    CTHDmeterHistory h;
    h.m_nChannels = 2;
    h.m_nHarmonics = 3;
    h.m_dSampleRate = 44100;
    h.alloc();
    const Bytes b = Stored(h);
    ASSERT_EQ(b.size(), 24u);
    int32_t counts[4];
    double rate;
    std::memcpy(counts, b.data(), 16);
    std::memcpy(&rate, b.data() + 16, 8);
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[1], 2);
    EXPECT_EQ(counts[2], 3);
    EXPECT_EQ(counts[3], 0);
    EXPECT_EQ(rate, 44100);
}

TEST(THDmeterHistory, FilledHistoryReadsBackEqualAndCopiesEqual) {
    CTHDmeterHistory h;
    Filled(h, 3, 2, 4, 5);
    const Bytes b = Stored(h);
    // counts + rate + 3 S + S*C*M + M + S*C*H + 8 S*C doubles
    EXPECT_EQ(b.size(), 24u + 8u * (9 + 30 + 5 + 24 + 48));
    CTHDmeterHistory back;
    ASSERT_TRUE(Load(back, b));
    EXPECT_EQ(back.m_nSteps, 3);
    EXPECT_EQ(back.m_nChannels, 2);
    EXPECT_EQ(back.m_nHarmonics, 4);
    EXPECT_EQ(back.m_nSpectrumLength, 5);
    EXPECT_EQ(back.m_dSampleRate, 48000);
    EXPECT_EQ(back.m_spectra, h.m_spectra);
    EXPECT_EQ(back.m_RMStrack, h.m_RMStrack);
    EXPECT_EQ(Stored(back), b);
    CTHDmeterHistory copy;
    h.m_dLoadResistance = 4;
    copy.copyFrom(h);
    EXPECT_EQ(copy.m_dLoadResistance, 4);
    EXPECT_EQ(Stored(copy), b);
}

TEST(THDmeterHistory, CountsTheArchiveCannotHoldAreRefusedBeforeAllocating) {
    CTHDmeterHistory h;
    Filled(h, 2, 2, 2, 2);
    struct {
        int32_t S, C, H, M;
    } cases[] = {
        {1000000, 64, 20, 1024},                          // far more than the bytes left
        {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, // products beyond 64 bits
        {-1, 1, 1, 1},
        {1, 1, 1, -5},
        {1, 0, 0, 1}, // 3 + 1 doubles asked, 2 there
    };
    for (const auto& c : cases) {
        Bytes b;
        for (int32_t v : {c.S, c.C, c.H, c.M}) {
            const Bytes le = Le32(static_cast<uint32_t>(v));
            b.insert(b.end(), le.begin(), le.end());
        }
        b.resize(b.size() + 8 + 16, 0);
        EXPECT_FALSE(Load(h, b)) << c.S;
        EXPECT_EQ(h.m_nSteps, 0);
        EXPECT_EQ(h.m_nChannels, 0);
        EXPECT_TRUE(h.m_spectra.empty() && h.m_trackingFrequency.empty() && h.m_RMS.empty());
    }
    Bytes truncated = Stored(Filled(h, 2, 2, 2, 2));
    truncated.pop_back();
    EXPECT_FALSE(Load(h, truncated));
    EXPECT_EQ(h.m_nSteps, 0);
}

} // namespace
