// Measuring ranges of a front-end built from what its input plug-in reports.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/front_end_ranges.h"
#include "audio/input_dll.h"
#include "audio/spl_range_settings.h"
#include "platform/system/dynamic_library.h"
#include "tests/audio/plugin_files.h"
#include "tests/support/temp_dir.h"

namespace {

class FrontEndRanges : public ::testing::Test {
protected:
    void SetUp() override {
        CopyPlugin("qvx_input_full", m_dir.path(), "dll_input_DT9837.so");
        m_plugin.m_strDLLname = "dll_input_DT9837.dll";
        ASSERT_EQ(m_plugin.load(m_dir.path().c_str()), 0);
    }
    // The plug-in reports channel 0's range i as (i + 1) x the given voltages.
    void report(int channels, int ranges, double minVpp, double maxVpp, double sensitivity, int scaleMode) {
        auto configure = reinterpret_cast<void (*)(int, int, double, double, double, int)>(
            GetProcAddress(m_plugin.m_hinstLib_DLL_input, "TestPlugin_configure"));
        ASSERT_NE(configure, nullptr);
        configure(channels, ranges, minVpp, maxVpp, sensitivity, scaleMode);
    }

    TempDir m_dir{"frontend"};
    CInputDLL m_plugin;
    CSPL_Range_settings m_settings;
};

} // namespace

TEST(FrontEndRangesWithoutPlugin, BothVariantsEndWithNoRanges) {
    CInputDLL none;
    CSPL_Range_settings settings;
    settings.setPresetUsbMic(); // a table to replace
    SetupDTRanges(settings, none);
    EXPECT_EQ(settings.m_nRanges, 0);
    EXPECT_FALSE(settings.hasTable());
    settings.setPresetUsbMic();
    EXPECT_EQ(SetupPicoscopeRanges(settings, none), 0);
    EXPECT_EQ(settings.m_nRanges, 0);
    EXPECT_FALSE(settings.hasTable());
    EXPECT_EQ(settings.m_strDescription, "Picoscope 4000");
}

TEST_F(FrontEndRanges, SoundPressureModeGivesLevels) {
    report(1, 2, 0.1, 1.0, 50.0, 1);
    SetupDTRanges(m_settings, m_plugin);
    ASSERT_EQ(m_settings.m_nRanges, 2);
    ASSERT_EQ(m_settings.getEntryCount(), 2);
    EXPECT_EQ(m_settings.m_nAlternates, 1);
    EXPECT_EQ(m_settings.m_strDescription, "DT9837");
    EXPECT_EQ(m_settings.m_strComment, "");
    EXPECT_EQ(m_settings.m_dXPoffset_dB, 0.0);
    const CSPL_Range* r = m_settings.getEntry(0);
    EXPECT_EQ(r->m_strUnit, "dB");
    EXPECT_NEAR(r->m_dMaxLevel_dB, 116.9, 0.05);
    EXPECT_NEAR(r->m_dMaxLevel_dB, 20.0 * std::log10(0.7 * 1000.0 / 50.0) + 94.0, 1e-9);
    EXPECT_NEAR(r->m_dMinLevel_dB, 96.9, 0.05);
    EXPECT_EQ(r->m_strNameMax, "117");
    EXPECT_EQ(r->m_strNameMin, "");
    EXPECT_EQ(r->m_dMicVolumePercent, -1.0);
    EXPECT_EQ(r->m_dScaleOffset_dB, 0.0);
    EXPECT_EQ(r->m_nMicBoostOn, 0);
    EXPECT_EQ(m_settings.getEntry(1)->m_strNameMax, "123"); // 2 Vpp: 122.9 dB
}

TEST_F(FrontEndRanges, OtherScaleModesGiveVolts) {
    for (int mode : {0, 2}) {
        report(1, 2, 0.1, 1.0, 50.0, mode);
        EXPECT_EQ(SetupPicoscopeRanges(m_settings, m_plugin), 2);
        EXPECT_EQ(m_settings.m_strDescription, "Picoscope 4000");
        const CSPL_Range* r = m_settings.getEntry(1);
        EXPECT_EQ(r->m_strUnit, "V");
        EXPECT_DOUBLE_EQ(r->m_dMinLevel_dB, 0.2);
        EXPECT_DOUBLE_EQ(r->m_dMaxLevel_dB, 2.0);
        EXPECT_EQ(r->m_strNameMax, "2.00");
        EXPECT_EQ(m_settings.getEntry(0)->m_strNameMax, "1.00");
    }
}

TEST_F(FrontEndRanges, NoSensitivityKeepsVolts) {
    for (double sensitivity : {0.0, -5.0}) {
        report(1, 1, 0.1, 1.0, sensitivity, 1);
        SetupDTRanges(m_settings, m_plugin);
        ASSERT_EQ(m_settings.getEntryCount(), 1);
        EXPECT_EQ(m_settings.getEntry(0)->m_strUnit, "V");
        EXPECT_TRUE(std::isfinite(m_settings.getEntry(0)->m_dMaxLevel_dB));
        EXPECT_EQ(m_settings.getEntry(0)->m_strNameMax, "1.00");
    }
}

TEST_F(FrontEndRanges, DTNeedsAChannelWithRangesPicoscopeDoesNot) {
    report(0, 3, 0.1, 1.0, 50.0, 0);
    SetupDTRanges(m_settings, m_plugin);
    EXPECT_EQ(m_settings.m_nRanges, 0);
    EXPECT_FALSE(m_settings.hasTable());
    EXPECT_EQ(SetupPicoscopeRanges(m_settings, m_plugin), 3);
    EXPECT_EQ(m_settings.getEntryCount(), 3);
}

TEST_F(FrontEndRanges, AbsurdRangeCountsBuildNoTable) {
    for (int ranges : {-4, 1 << 30}) {
        report(1, ranges, 0.1, 1.0, 50.0, 0);
        EXPECT_EQ(SetupPicoscopeRanges(m_settings, m_plugin), 0) << ranges;
        EXPECT_EQ(m_settings.m_nRanges, 0);
        EXPECT_FALSE(m_settings.hasTable());
    }
}
