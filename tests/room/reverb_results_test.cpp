#include "room/reverb_results.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/room/room_test_env.h"
#include "tests/support/file_contents.h"

class ReverbResults : public RoomTest {};

TEST_F(ReverbResults, ClearedRecordAndFileName) {
    CReverb_results r;
    r.stiDetail.STI = 0.4;
    r.T20 = 1.0;
    r.octaveBands = 3;
    r.oct3T20[10] = 2.0f;
    r.Clear();
    EXPECT_EQ(r.T20, -1.0);
    EXPECT_EQ(r.centreTime, -1.0);
    EXPECT_EQ(r.STIPA, -1.0);
    EXPECT_EQ(r.intercept, 0.0);
    EXPECT_EQ(r.octaveBands, 0);
    EXPECT_EQ(r.oct3T20[10], 0.0f);
    EXPECT_EQ(r.stiDetail.STI, 0.4); // the STI detail is kept
    EXPECT_STREQ(CReverb_results::GetFileName(0), "reverb_CH1.rt60");
    EXPECT_STREQ(CReverb_results::GetFileName(3), "reverb_CH4.rt60");
}

TEST_F(ReverbResults, SaveWritesTheStoredKeysInTheirOrder) {
    CReverb_results r;
    r.T20 = 0.81;
    r.STIPA = 0.55;
    r.RT60 = 0.9; // not stored
    r.octaveBands = 2;
    r.octFcenter[0] = 500;
    r.octFcenter[1] = 1000;
    r.octT20[1] = 0.75f;
    r.thirdOctaveBands = 1000; // more than the arrays hold: stored as their capacity
    const std::string path = Path(CReverb_results::GetFileName(0).GetString());
    r.Save(path.c_str(), "");
    const std::string text = ReadFile(path);
    const char* order[] = {"T20=0.81",
                           "T30=",
                           "EDT=",
                           "C50=",
                           "D50=",
                           "C80=",
                           "D80=",
                           "STI=",
                           "RASTI=",
                           "STIPA=0.55",
                           "Octave bands=2",
                           "Octave3 bands=256",
                           "Octave fcenter.Cnt=2",
                           "Octave3 fcenter.Cnt=256",
                           "Octave EDT.Cnt",
                           "Octave3 EDT.Cnt",
                           "Octave T20.Cnt",
                           "Octave T20.2=0.75",
                           "Octave3 T20.Cnt",
                           "Octave T30.Cnt",
                           "Octave3 T30.Cnt"};
    size_t at = 0;
    for (const char* key : order) {
        const size_t next = text.find(key, at);
        ASSERT_NE(next, std::string::npos) << key;
        at = next;
    }
    EXPECT_EQ(text.find("RT60"), std::string::npos);
}

namespace {

const float kThirds[] = {50,  63,  80,   100,  125,  160,  200,  250,  315,  400,  500,
                         630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300};
constexpr int kThirdCount = sizeof(kThirds) / sizeof(kThirds[0]);

// Third-octave centres of the table with T20 = t in every band, and three octaves.
CReverb_results Bands(double t) {
    CReverb_results r;
    r.T20 = t;
    r.thirdOctaveBands = kThirdCount;
    for (int i = 0; i < kThirdCount; i++) {
        r.oct3Fcenter[i] = kThirds[i];
        r.oct3T20[i] = static_cast<float>(t);
    }
    r.octaveBands = 3;
    const float octaves[] = {500, 1000, 2000};
    for (int i = 0; i < 3; i++) {
        r.octFcenter[i] = octaves[i];
        r.octT20[i] = static_cast<float>(t);
    }
    return r;
}

} // namespace

TEST_F(ReverbResults, LookupsOnAClearedRecordAndOnBands) {
    CReverb_results r;
    EXPECT_EQ(r.GetValueAtFrequency(2, 1000), -1.0);
    EXPECT_EQ(r.GetT20AtFrequency(1000), -1e30f);
    EXPECT_EQ(r.GetLowestBandFrequency(), -1.0);
    EXPECT_EQ(r.GetHighestBandFrequency(), -1.0);

    r = Bands(0.7);
    EXPECT_EQ(r.FindBand(3, 1005), 13);
    EXPECT_EQ(r.FindBand(3, 1011), -1);
    EXPECT_EQ(r.FindBand(1, 1005), 1);
    EXPECT_EQ(r.FindBand(2, 1000), -1);
    EXPECT_FLOAT_EQ(r.GetT20AtFrequency(1000), 0.7f);
    EXPECT_EQ(r.GetLowestBandFrequency(), 50.0);
    EXPECT_EQ(r.GetHighestBandFrequency(), 6300.0);

    int start = -5, count = -5;
    r.GetBandRange(3, 100, 5000, start, count);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(count, 18);
    r.GetBandRange(3, 6301, 10000, start, count);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(count, 0);
    start = count = -5;
    r.GetBandRange(2, 100, 5000, start, count); // another kind leaves both as they are
    EXPECT_EQ(start, -5);
    EXPECT_EQ(count, -5);

    // Getters and the setter by kind, quantity and index.
    EXPECT_EQ(r.GetBandValue(3, -1, 0), 50.0);
    EXPECT_EQ(r.GetBandValue(1, -1, 2), 2000.0);
    EXPECT_EQ(r.GetBandValue(3, 2, kThirdCount), 0.0);
    EXPECT_EQ(r.GetBandValue(3, 2, -1), 0.0);
    EXPECT_EQ(r.GetBandValue(3, 4, 0), 0.0);
    EXPECT_EQ(r.GetBandValue(2, 2, 0), 0.0);
    r.SetThirdOctaveValue(3, 1, 1.5);
    r.SetThirdOctaveValue(3, kThirdCount, 9.0); // outside the count: ignored
    r.SetThirdOctaveValue(7, 1, 9.0);
    EXPECT_EQ(r.GetThirdOctaveValue(3, 1), 1.5);
    EXPECT_EQ(r.oct3T30[kThirdCount], 0.0f);
}

TEST_F(ReverbResults, SaveThenLoadReproducesTheStoredValues) {
    CReverb_results r = Bands(0.9);
    r.T30 = 1.1;
    r.EDT = 0.8;
    r.C50 = 1.25;
    r.D50 = 0.5;
    r.C80 = 2.5;
    r.D80 = 0.75;
    r.STI = 0.61;
    r.RASTI = 0.62;
    r.STIPA = 0.63;
    r.RT60 = 0.95;
    r.oct3EDT[4] = 0.125f;
    r.oct3T30[21] = 1.75f;
    r.octEDT[2] = 0.5f;
    r.octT30[0] = 1.5f;
    r.oct3RT60[3] = 2.0f; // not stored
    const std::string path = Path("reverb_CH1.rt60");
    r.Save(path.c_str(), "");
    CReverb_results back;
    back.T20 = 5;
    back.Load(path.c_str(), "");
    for (double CReverb_results::*field :
         {&CReverb_results::T20, &CReverb_results::T30, &CReverb_results::EDT, &CReverb_results::C50,
          &CReverb_results::D50, &CReverb_results::C80, &CReverb_results::D80, &CReverb_results::STI,
          &CReverb_results::RASTI, &CReverb_results::STIPA})
        EXPECT_DOUBLE_EQ(back.*field, r.*field);
    EXPECT_EQ(back.RT60, -1.0);
    EXPECT_EQ(back.octaveBands, 3);
    EXPECT_EQ(back.thirdOctaveBands, kThirdCount);
    for (int q = -1; q <= 3; q++) {
        if (q == 0)
            continue; // RT60 arrays are not stored
        for (int i = 0; i < kThirdCount; i++)
            EXPECT_EQ(back.GetThirdOctaveValue(q, i), r.GetThirdOctaveValue(q, i)) << q << " " << i;
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(back.GetOctaveValue(q, i), r.GetOctaveValue(q, i)) << q << " " << i;
    }
    EXPECT_EQ(back.oct3RT60[3], 0.0f);
}

TEST_F(ReverbResults, DamagedCountsAreLimitedToTheArrays) {
    struct Case {
        const char* text;
        int octaves, thirds;
        float firstCentre, lastThirdCentre;
    };
    // 70 octave bands with 70 stored elements; negative and huge counts; fewer elements than the count.
    std::string seventy = "[]\nOctave bands=70\nOctave fcenter.Cnt=70\n";
    for (int i = 1; i <= 70; i++)
        seventy += "Octave fcenter." + std::to_string(i) + "=" + std::to_string(i) + "\n";
    const Case cases[] = {
        {seventy.c_str(), 64, 0, 1.0f, 0.0f},
        {"[]\nOctave bands=-5\nOctave3 bands=1000000000\nOctave3 fcenter.Cnt=2\nOctave3 fcenter.1=50\n"
         "Octave3 fcenter.2=63\n",
         0, 256, 0.0f, 0.0f},
        {"[]\nOctave3 bands=3\nOctave3 fcenter.Cnt=3\nOctave3 fcenter.1=nan\nOctave3 fcenter.2=1e400\n", 0, 3,
         0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        std::ofstream(Path("bad.rt60")) << c.text;
        CReverb_results r;
        r.Load(Path("bad.rt60").c_str(), "");
        EXPECT_EQ(r.octaveBands, c.octaves);
        EXPECT_EQ(r.thirdOctaveBands, c.thirds);
        EXPECT_EQ(r.octFcenter[0], c.firstCentre);
        EXPECT_EQ(r.oct3Fcenter[255], c.lastThirdCentre); // elements the file lacks stay 0
        // Every index up to the count is answered without leaving the arrays.
        for (int i = -1; i <= r.thirdOctaveBands; i++)
            (void)r.GetBandValue(3, 2, i);
        CReverb_results avg;
        avg.ClearToZero();
        avg.AccumulateAverage(r, 1, 100, 5000);
        EXPECT_LE(avg.thirdOctaveBands, r.thirdOctaveBands);
    }
}

TEST_F(ReverbResults, AverageOfTwoRecords) {
    const CReverb_results a = Bands(0.8), b = Bands(1.2);
    CReverb_results avg;
    avg.T20 = 7;
    avg.ClearToZero();
    EXPECT_EQ(avg.T20, 0.0);
    EXPECT_EQ(avg.STIPA, 0.0);
    EXPECT_EQ(avg.centreTime, 0.0);
    avg.AccumulateAverage(a, 2, -1, -1);
    avg.AccumulateAverage(b, 2, -1, -1);
    EXPECT_DOUBLE_EQ(avg.T20, 1.0);
    ASSERT_EQ(avg.thirdOctaveBands, kThirdCount);
    for (int i = 0; i < kThirdCount; i++) {
        EXPECT_FLOAT_EQ(avg.oct3T20[i], 1.0f);
        EXPECT_EQ(avg.oct3Fcenter[i], kThirds[i]);
    }
    EXPECT_FLOAT_EQ(avg.octT20[2], 1.0f);
    EXPECT_EQ(avg.centreTime, 0.0); // C30 and the centre time are not averaged
    EXPECT_EQ(avg.C30, 0.0);

    CReverb_results ranged;
    ranged.ClearToZero();
    ranged.AccumulateAverage(a, 2, 100, 5000);
    ranged.AccumulateAverage(b, 2, 100, 5000);
    ASSERT_EQ(ranged.thirdOctaveBands, 18);
    EXPECT_EQ(ranged.oct3Fcenter[0], 100.0f);
    EXPECT_EQ(ranged.oct3Fcenter[17], 5000.0f);
    EXPECT_FLOAT_EQ(ranged.oct3T20[17], 1.0f);
    EXPECT_EQ(ranged.octaveBands, 3);
}

TEST_F(ReverbResults, FrequencyRangesOverFolders) {
    CReverb_results narrow;
    narrow.thirdOctaveBands = 2;
    narrow.oct3Fcenter[0] = 100;
    narrow.oct3Fcenter[1] = 5000;
    CReverb_results wide;
    wide.thirdOctaveBands = 3;
    wide.oct3Fcenter[0] = 50;
    wide.oct3Fcenter[1] = 1000;
    wide.oct3Fcenter[2] = 8000;
    for (const char* f : {"a", "b", "c"})
        std::filesystem::create_directories(Path(f));
    narrow.Save(Path("a/reverb_CH2.rt60").c_str(), "");
    wide.Save(Path("b/reverb_CH2.rt60").c_str(), "");
    CStringArray folders;
    for (const char* f : {"a", "b", "c"})
        folders.Add(Path(f).c_str());
    double lo = 0, hi = 0;
    EXPECT_EQ(CReverb_results::GetCommonFrequencyRange(folders, 1, lo, hi), 2);
    EXPECT_EQ(lo, 100.0);
    EXPECT_EQ(hi, 5000.0);
    EXPECT_EQ(CReverb_results::GetFrequencyRangeUnion(folders, 1, lo, hi), 2);
    EXPECT_EQ(lo, 50.0);
    EXPECT_EQ(hi, 8000.0);
    EXPECT_EQ(CReverb_results::GetCommonFrequencyRange(folders, 0, lo, hi), 0); // no channel-1 files
    EXPECT_EQ(lo, 1e99);
    EXPECT_EQ(hi, -1e99);
}
