#include <gtest/gtest.h>

#include "audio/sensor_calibration.h"
#include "audio/spl_range_settings.h"
#include "platform/system/windows_version.h"

namespace {
// Three ranges with XP offsets of their own.
void ThreeRanges(CSPL_Range_settings& s) {
    s.m_nRanges = 3;
    s.m_nAlternates = 1;
    s.makeTable(3, 1);
    s.m_dXPoffset_dB = 1.0;
    for (int i = 0; i < 3; ++i)
        s.getEntry(i)->m_dXPoffset_dB = 0.5 * (i + 1);
}
} // namespace

TEST(SensorCalibration, RecordGoesIntoTheRangesLessTheXPOffsetsAfterVersion5) {
    CMicCalRecord r;
    r.m_fSensitivity = 40.0f;
    r.m_fRefVoltage = 0.25f;
    r.m_fRefRMS_dB = -20.0f;
    r.m_fScaleOffset2_dB = 10.0f;
    r.m_fScaleOffset3_dB = 20.0f;
    for (int major : {5, 6}) {
        SetReportedWindowsVersion(major, 1);
        CSPL_Range_settings s;
        ThreeRanges(s);
        CSPL_Range_settings reference;
        ThreeRanges(reference);
        reference.m_dRefVoltage = 0.25;
        reference.m_dRefRMS_dB = major > 5 ? -21.0 : -20.0;
        const double offset = ApplyMicCalibration(s, r);
        EXPECT_EQ(s.m_dRefVoltage, 0.25);
        EXPECT_EQ(s.m_dRefRMS_dB, major > 5 ? -21.0 : -20.0) << major;
        EXPECT_EQ(s.getEntry(0)->m_dScaleOffset_dB, 0.0);
        EXPECT_EQ(s.getEntry(1)->m_dScaleOffset_dB, major > 5 ? 9.0 : 10.0) << major;
        EXPECT_EQ(s.getEntry(2)->m_dScaleOffset_dB, major > 5 ? 18.5 : 20.0) << major;
        EXPECT_EQ(s.m_dSensitivity, 40.0);
        EXPECT_EQ(offset, reference.setSensitivity(40.0));
    }
    SetReportedWindowsVersion(0, 0);
}

TEST(SensorCalibration, OnlyTheRangesThereAreGetOffsets) {
    CMicCalRecord r;
    r.m_fScaleOffset2_dB = 10.0f;
    r.m_fScaleOffset3_dB = 20.0f;
    CSPL_Range_settings s;
    ThreeRanges(s);
    s.m_nRanges = 2;
    ApplyMicCalibration(s, r);
    EXPECT_EQ(s.getEntry(1)->m_dScaleOffset_dB, 10.0 - 1.0);
    EXPECT_EQ(s.getEntry(2)->m_dScaleOffset_dB, 0.0);
    CSPL_Range_settings none; // ranges counted but no table: nothing to write into
    none.m_nRanges = 3;
    ApplyMicCalibration(none, r);
    EXPECT_FALSE(none.hasTable());
}
