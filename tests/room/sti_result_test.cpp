#include "room/sti_result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "room/sti_rating.h"
#include "room/sti_snr.h"
#include "tests/room/room_test_env.h"

class STIResult : public RoomTest {};

TEST_F(STIResult, SaveAndLoadKeepTheNinetyEightValuesInTheirOrder) {
    CSTIResult r;
    for (int j = 0; j < 14; j++)
        for (int k = 0; k < 7; k++)
            r.MTF[j][k] = j + k / 10.0;
    r.STI = 0.61;
    r.STI_male = 0.62;
    r.STI_female = 0.63;
    r.RASTI = 0.64;
    const std::string path = Path(CSTIResult::GetFileName().GetString());
    r.Save(path.c_str(), "STI");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("MTF.Cnt=98"), std::string::npos);
    EXPECT_NE(text.str().find("MTF.2=0.1"), std::string::npos); // MTF[0][1]
    EXPECT_NE(text.str().find("MTF.8=1.0"), std::string::npos); // MTF[1][0]

    CSTIResult back;
    back.Load(path.c_str(), "STI");
    for (int j = 0; j < 14; j++)
        for (int k = 0; k < 7; k++)
            EXPECT_DOUBLE_EQ(back.MTF[j][k], r.MTF[j][k]);
    EXPECT_DOUBLE_EQ(back.STI_female, 0.63);
    EXPECT_DOUBLE_EQ(back.RASTI, 0.64);

    CSTIResult kept;
    kept.STI = 0.3;
    kept.Load(Path("missing.data").c_str(), "STI");
    EXPECT_EQ(kept.STI, 0.3);
}

TEST_F(STIResult, RecalculationFromStoredValues) {
    CSTIResult r;
    r.SetAllMTF(0.5);
    r.Recalculate(0);
    EXPECT_NEAR(r.STI, 0.5, 1e-12);
    EXPECT_NEAR(r.STI_male, 0.5, 1e-12);
    EXPECT_NEAR(r.STI_female, 0.5, 1e-12);
    for (double& s : r.snr)
        s = 0.0; // halves every value with the record's own noise
    r.RecalculateWithSNR();
    EXPECT_NEAR(r.STI, 0.5, 1e-12);
    EXPECT_NEAR(r.STI_withSNR, (10 * std::log10(0.25 / 0.75) + 15) / 30, 1e-12);
    // A stored 1 is infinite transmission (1), above 1 not a number (0).
    r.SetAllMTF(1.0);
    r.Recalculate(0);
    EXPECT_NEAR(r.STI, 1.0, 1e-12);
    r.SetAllMTF(1.2);
    r.Recalculate(0);
    EXPECT_EQ(r.STI, 0.0);

    CStringArray labels;
    CSTIResult::GetBandLabels(labels);
    ASSERT_EQ(labels.GetSize(), 7);
    EXPECT_STREQ(labels[0], "125Hz");
    EXPECT_STREQ(labels[6], "8000Hz");

    CSTIResultArray source, target;
    source.SetSize(2);
    source[1].STI = 0.7;
    CopySTIResults(source, target);
    ASSERT_EQ(target.GetSize(), 2);
    EXPECT_EQ(target[1].STI, 0.7);
}

TEST_F(STIResult, RatingWordsAndCategories) {
    const struct {
        double sti;
        const char* word;
        const char* category;
    } cases[] = {{0.30, "bad", "U"},        {0.3000001, "poor", "U"}, {0.3599, "poor", "U"},
                 {0.36, "poor", "J"},       {0.40, "poor", "I"},      {0.75, "good", "A"},
                 {0.76, "excellent", "A+"}, {1.0, "excellent", "A+"}, {1.0001, "--", "-"},
                 {-0.01, "--", "-"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(GetSTIRatingText(c.sti), c.word) << c.sti;
        EXPECT_STREQ(GetSTICategory(c.sti), c.category) << c.sti;
    }
    SetDefaultLanguageCode(LANG_CODE_GERMAN);
    EXPECT_STREQ(GetSTIRatingText(0.8), "ausgezeichnet");
}

TEST_F(STIResult, SignalToNoiseTableFiles) {
    const std::string path = Path("table.sti_snr");
    CSTI_SNR all;
    EXPECT_EQ(all.count, 8);
    EXPECT_EQ(all.value[7], 250.0);
    CSTI_SNR::SaveIni(path.c_str(), all, STI_SNR_KIND_SNR);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[STI Signal to Noise.SNR]"), std::string::npos);
    EXPECT_NE(text.str().find("125Hz=--"), std::string::npos);
    EXPECT_NE(text.str().find("8000Hz=--"), std::string::npos);

    CSTI_SNR loaded;
    loaded.SetAll(3.0);
    CSTI_SNR::LoadIni(path.c_str(), loaded, STI_SNR_KIND_SNR);
    for (int k = 0; k < 7; k++)
        EXPECT_EQ(loaded.value[k], 250.0);

    // A hand-edited file: "--" in a level table is the fill value, "12,5" reads as 12, empty keeps.
    {
        std::ofstream out(Path("edited.sti_snr"));
        out << "[STI Signal to Noise.NOISE]\n125Hz=--\n250Hz=12,5\n500Hz=\n1000Hz=-7.25\n";
    }
    CSTI_SNR noise;
    noise.SetAll(40.0);
    CSTI_SNR::LoadIni(Path("edited.sti_snr").c_str(), noise, STI_SNR_KIND_NOISE);
    EXPECT_EQ(noise.value[0], 250.0);
    EXPECT_EQ(noise.value[1], 12.0);
    EXPECT_EQ(noise.value[2], 40.0);
    EXPECT_EQ(noise.value[3], -7.25);
    EXPECT_EQ(noise.value[4], 40.0); // missing key: the value stays

    CSTI_SNR signal(8);
    signal.SetAll(60.0);
    CSTI_SNR diff = signal - noise;
    EXPECT_EQ(diff.value[3], 67.25);
    EXPECT_EQ(signal.value[3], 60.0);
    CSTI_SNR::CopyValues8(diff, signal);
    EXPECT_EQ(signal.value[3], 67.25);
    EXPECT_EQ(CSTI_SNR(1000).count, 256);
}
