// The level read-out line of the band view: labels, numbers, weightings and warnings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/plot_engine.h"
#include "tests/support/gdi_test_util.h"
#include "texts/lang_string.h"

namespace {

struct LevelCase {
    const char* name;
    int dB;
    int timeWeighting;
    int frequencyWeighting;
    double z, w;
    const char* label;
    const char* suffix;
    int overload;
    int signalState;
    int lineOn;
    int curve;
    const char* expected;
};

} // namespace

TEST(LevelText, ReadOutLines) {
    ASSERT_EQ(std::string(GetLangString(1000673)), "OVERLOAD");
    const LevelCase cases[] = {
        {"dB with weighting", 1, 2, 1, 50119, 32359, "", "", 0, 0, 1, 0, "SPL[F] 94.0dB(Z) 90.2dB(A)"},
        {"dB without weighting", 1, 3, 0, 50119, 32359, "", "", 0, 0, 1, 0, "SPL[S] 94.0dB(Z)"},
        {"no time weighting name", 1, 0, 2, 1.0, 10.0, "", "", 0, 0, 1, 0, "SPL 0.0dB(Z) 20.0dB(C)"},
        {"zero level", 1, 2, 1, 0.0, 32359, "", "", 0, 0, 1, 0, "SPL[F] --dB(Z) 90.2dB(A)"},
        {"negative level", 1, 2, 1, 50119, -1.0, "", "", 0, 0, 1, 0, "SPL[F] 94.0dB(Z) --dB(A)"},
        {"linear", 0, 1, 1, 0.5, 0.25, "", "", 0, 0, 1, 0, "RMS[I] 0.500(Z) 0.250(A)"},
        {"linear without weighting", 0, 0, 0, 1.23456, 0.0, "", "", 0, 0, 1, 0, "RMS 1.235(Z)"},
        {"averaged", 1, 5, 1, 50119, 32359, "", "", 0, 0, 1, 0, "LEQ 94.0dB(Z) 90.2dB(A)"},
        {"custom label", 1, 2, 0, 50119, 0, "Lp", "/1", 0, 0, 1, 0, "Lp[F]/1 94.0dB(Z)"},
        {"custom averaged", 1, 5, 1, 50119, 32359, "Lp", "", 0, 0, 1, 0, "AVG-Lp 94.0dB(Z) 90.2dB(A)"},
        {"warnings", 1, 2, 1, 50119, 32359, "", "", 1, 1, 1, 0,
         "*** low signal level ****** OVERLOAD ***SPL[F] 94.0dB(Z) 90.2dB(A)"},
        {"low level", 1, 2, 0, 50119, 0, "", "", 0, 2, 1, 0, "Low! SPL[F] 94.0dB(Z)"},
        {"low", 1, 2, 0, 50119, 0, "", "", 1, 3, 1, 0, "Low *** OVERLOAD ***SPL[F] 94.0dB(Z)"},
        {"line off keeps warnings", 1, 2, 0, 50119, 0, "", "", 1, 0, 0, 0, "*** OVERLOAD ***"},
        {"curve without channel", 1, 2, 0, 50119, 0, "", "", 1, 0, 1, 5, "*** OVERLOAD ***"},
    };
    for (const LevelCase& c : cases) {
        CPlotEngine e;
        e.m_channelCount = 2;
        e.m_channelOn[0] = 0; // the first drawn curve is channel 1
        e.m_data.m_valueLogMode = c.dB;
        e.m_timeWeighting = c.timeWeighting;
        e.m_frequencyWeighting = c.frequencyWeighting;
        e.m_levelZ[1] = c.z;
        e.m_levelWeighted[1] = c.w;
        e.m_customLevelLabel = c.label;
        e.m_customLevelSuffix = c.suffix;
        e.m_overload = c.overload;
        e.m_signalState = c.signalState;
        e.m_levelLineOn = c.lineOn;
        e.m_levelCurve = c.curve;
        EXPECT_EQ(std::string(e.LevelReadoutText()), c.expected) << c.name;
    }
}

TEST(LevelText, DrawnInTheTopLeftCornerOnlyForADrawnCurve) {
    float data[4] = {1, 1, 1, 1};
    for (int curve : {0, 1, -1}) {
        CPlotEngine e;
        e.m_channelCount = 1;
        e.m_channelData[0] = data;
        e.m_data.m_valueLogMode = 1;
        e.m_levelZ[0] = 50119;
        e.m_levelCurve = curve;
        e.SetPlotRect(0, 0, 600, 300);
        Canvas c(600, 300);
        e.DrawLevelText(&c.dc);
        const RECT ink = c.Ink(RGB(255, 255, 255));
        if (curve == 0) {
            EXPECT_GE(ink.left, 140);
            EXPECT_LT(ink.left, 150);
            EXPECT_GE(ink.top, 20);
            EXPECT_LT(ink.bottom, 60) << "one line of the 30-pixel font";
        } else {
            EXPECT_EQ(ink.right, -1) << "curve " << curve << ": nothing";
        }
    }
}
