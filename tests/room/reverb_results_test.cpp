#include "room/reverb_results.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/room/room_test_env.h"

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
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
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
