#include "common/cmd_line_options.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

CCmdLineOptions Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "vexmora");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    CCmdLineOptions o;
    o.parse(static_cast<int>(argv.size()), argv.data());
    return o;
}

} // namespace

TEST(CmdLineOptions, MarksAndCaseDoNotMatterButTheMarkIsNeeded) {
    for (const char* sw : {"/wav", "-WAV", "/Wav"}) {
        CCmdLineOptions o = Parse({sw, "a.wav"});
        EXPECT_EQ(o.m_waveInput, 1) << sw;
        EXPECT_EQ(o.m_waveFile, "a.wav") << sw;
    }
    CCmdLineOptions o = Parse({"WAV", "a.wav", "SLAVE"});
    EXPECT_EQ(o.m_waveInput, 0);
    EXPECT_EQ(o.m_slave, 0);
    EXPECT_EQ(Parse({"-slave"}).m_slave, 1);
    EXPECT_EQ(Parse({"/UNKNOWN", "-AUTOSTART"}).m_autostart, 1);
}

TEST(CmdLineOptions, APendingValueIsNeverASwitch) {
    CCmdLineOptions o = Parse({"-FREQ_MIN", "-5"});
    EXPECT_EQ(o.m_freqMin, -5.0);
    EXPECT_EQ(o.m_freqMinGiven, 1);
    o = Parse({"/OUT_CSV", "/SLAVE"});
    EXPECT_EQ(o.m_outCsv, "/SLAVE");
    EXPECT_EQ(o.m_slave, 0);
}

TEST(CmdLineOptions, ValueSwitchAsLastArgumentKeepsItsPreset) {
    struct Case {
        const char* sw;
        double CCmdLineOptions::*value;
        int CCmdLineOptions::*given;
        double preset;
    } cases[] = {
        {"/FREQ_MIN", &CCmdLineOptions::m_freqMin, &CCmdLineOptions::m_freqMinGiven, 1.0},
        {"/FREQ_MAX", &CCmdLineOptions::m_freqMax, &CCmdLineOptions::m_freqMaxGiven, 1.0},
        {"/LEVEL_MIN_DB", &CCmdLineOptions::m_levelMin, &CCmdLineOptions::m_levelMinGiven, 1.0},
        {"/FFTSIZE", &CCmdLineOptions::m_fftSize, &CCmdLineOptions::m_fftSizeGiven, 1.0},
        {"/LEVEL_MAX_DB", &CCmdLineOptions::m_levelMax, &CCmdLineOptions::m_levelMaxGiven, 100.0},
        {"/LOG_INTVL", &CCmdLineOptions::m_logInterval, &CCmdLineOptions::m_logIntervalGiven, 125.0},
        {"/FFT_OVERLAP", &CCmdLineOptions::m_fftOverlap, &CCmdLineOptions::m_fftOverlapGiven, 0.0},
    };
    for (const Case& c : cases) {
        CCmdLineOptions o = Parse({c.sw});
        EXPECT_EQ(o.*(c.value), c.preset) << c.sw;
        EXPECT_EQ(o.*(c.given), 1) << c.sw;
    }
}

TEST(CmdLineOptions, NumbersTextsAndClearedFields) {
    CCmdLineOptions o = Parse({"/SLAVE", "/NET_PORT", "50023", "/Nerix4S_CH", "2", "/WAV_GAIN", "6.5",
                               "/SPL_AF", "/SPL_CS", "/OUT_BIN", "x.bin", "/FFTSIZE", "4096"});
    EXPECT_EQ(o.m_slave, 1);
    EXPECT_EQ(o.m_netPort, 50023);
    EXPECT_EQ(o.m_interfaceChannel, 2);
    EXPECT_EQ(o.m_waveGain, 6.5);
    EXPECT_EQ(o.m_splAF, 1);
    EXPECT_EQ(o.m_splCS, 1);
    EXPECT_EQ(o.m_outBin, "x.bin");
    EXPECT_EQ(o.m_fftSize, 4096.0);
    // Without NET_PORT the port is -1; a huge number saturates.
    EXPECT_EQ(Parse({}).m_netPort, -1);
    EXPECT_EQ(Parse({"/NET_PORT", "99999999999999999999"}).m_netPort, 2147483647);
    // A second parse clears the analysis flags but keeps the others.
    o.parse(1, nullptr);
    EXPECT_EQ(o.m_splAF, 0);
    EXPECT_EQ(o.m_slave, 1);
}
