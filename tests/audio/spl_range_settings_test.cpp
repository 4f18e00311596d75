#include <gtest/gtest.h>

#include <cmath>

#include "audio/spl_range_settings.h"
#include "common/ini_writer.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

TEST(SPLRange, TextJoinsTheNamesAndTheUnitWithoutBlanks) {
    CSPL_Range r;
    EXPECT_EQ(r.m_strUnit, "dB");
    EXPECT_EQ(r.m_dSamplerate, -1.0);
    EXPECT_EQ(r.m_dMicVolumePercentCH2, -1.0);
    r.m_strNameMin = "45";
    r.m_strNameMax = "105";
    EXPECT_EQ(r.getText(), "45-105dB");
    r.m_strNameMin = "";
    r.m_strNameMax = "20";
    r.m_strUnit = "g";
    EXPECT_EQ(r.getText(), "-20g");
    CSPL_Range copy;
    copy = r;
    EXPECT_EQ(copy.getText(), "-20g");
}

TEST(SPLRangeSettings, WrittenFileRestoresEveryStoredField) {
    TempDir dir;
    CString path = dir.file("interface.cal").c_str();
    CSPL_Range_settings s;
    s.setPresetDT9847(); // a table of 2 x 4
    s.m_nDefaultRange = 1;
    s.m_nDefaultRangeRT60Chirp = 0;
    s.m_dMicBoostGain_dB = 19.4;
    s.m_strMixerName = "VID_0D8C&PID_0167";
    s.m_dRefVoltage = 0.01;
    s.m_dRefRMS_dB = -48.63;
    s.m_dRefMicSensitivity = 50;
    s.m_strComment = "Single channel";
    s.m_nKnownDeviceID = 16;
    s.m_strDescription = "Desc";
    s.m_dXPoffset_dB = 0.03;
    CSPL_Range* e = s.getEntry(5);
    e->m_strName = "five";
    e->m_nMicBoostOn = 1;
    e->m_dMicVolumePercentCH2 = 33;
    e->m_dChannelOffset_dB = 26.5;
    e->m_nChannelMode = 2;
    e->m_dScaleOffset_dB = 4.25;
    e->m_dXPoffset_dB = 1.5;
    e->m_strUnit = "g";
    s.m_deviceInfo.setStereo48k();
    s.m_deviceInfo.m_supportedSampleRates.Add(44100);
    s.m_deviceInfo.m_supportedBitsPerSample.Add(24);
    s.writeIni(path, "");

    CSPL_Range_settings r;
    r.readIni(path, "");
    EXPECT_EQ(r.m_nRanges, 2);
    EXPECT_EQ(r.m_nAlternates, 4);
    EXPECT_EQ(r.m_nDefaultRange, 1);
    EXPECT_EQ(r.m_nDefaultRangeRT60Chirp, 0);
    EXPECT_EQ(r.m_dMicBoostGain_dB, 19.4);
    EXPECT_EQ(r.m_strMixerName, "VID_0D8C&PID_0167");
    EXPECT_EQ(r.m_dRefVoltage, 0.01);
    EXPECT_EQ(r.m_dRefRMS_dB, -48.63);
    EXPECT_EQ(r.m_dRefMicSensitivity, 50);
    EXPECT_EQ(r.m_strComment, "Single channel");
    EXPECT_EQ(r.m_nUSB_VID, 0x0867);
    EXPECT_EQ(r.m_nUSB_PID, 0x9847);
    EXPECT_EQ(r.m_nKnownDeviceID, 16);
    EXPECT_EQ(r.m_strUSBname, "DT9847");
    EXPECT_EQ(r.m_strDescription, "Desc");
    EXPECT_EQ(r.m_dSensitivity, 5);
    EXPECT_EQ(r.m_dXPoffset_dB, 0.0); // written, never read
    ASSERT_EQ(r.getEntryCount(), 8);
    for (int i = 0; i < 8; ++i) {
        const CSPL_Range& a = *s.getEntry(i);
        const CSPL_Range& b = *r.getEntry(i);
        EXPECT_EQ(b.m_strName, a.m_strName);
        EXPECT_EQ(b.m_strNameMin, a.m_strNameMin);
        EXPECT_EQ(b.m_strNameMax, a.m_strNameMax);
        EXPECT_NEAR(b.m_dMinLevel_dB, a.m_dMinLevel_dB, 1e-9);
        EXPECT_NEAR(b.m_dMaxLevel_dB, a.m_dMaxLevel_dB, 1e-9);
        EXPECT_EQ(b.m_nMicBoostOn, a.m_nMicBoostOn);
        EXPECT_EQ(b.m_dMicVolumePercent, a.m_dMicVolumePercent);
        EXPECT_EQ(b.m_dMicVolumePercentCH2, a.m_dMicVolumePercentCH2);
        EXPECT_EQ(b.m_dChannelOffset_dB, a.m_dChannelOffset_dB);
        EXPECT_EQ(b.m_nChannelMode, a.m_nChannelMode);
        EXPECT_EQ(b.m_dScaleOffset_dB, a.m_dScaleOffset_dB);
        EXPECT_EQ(b.m_dSamplerate, a.m_dSamplerate);
        EXPECT_EQ(b.m_dXPoffset_dB, 0.0);
        EXPECT_EQ(b.m_strUnit, "dB");
    }
    EXPECT_EQ(r.m_deviceInfo.m_nChannels, 2);
    ASSERT_EQ(r.m_deviceInfo.m_supportedChannels.GetSize(), 2);
    EXPECT_EQ(r.m_deviceInfo.m_supportedChannels[1], 2u);
    ASSERT_EQ(r.m_deviceInfo.m_supportedSampleRates.GetSize(), 1);
    EXPECT_EQ(r.m_deviceInfo.m_supportedSampleRates[0], 44100.0);
    ASSERT_EQ(r.m_deviceInfo.m_supportedBitsPerSample.GetSize(), 1);
    EXPECT_EQ(r.m_deviceInfo.m_nMaxBitsPerSample, 16);
    EXPECT_EQ(r.m_deviceInfo.m_dPreferredSampleRate, 48000.0);

    // The file has the documented key order and forms.
    std::string text = ReadFile(path.GetString());
    size_t a = text.find("Number of ranges=2"), b = text.find("Number of alternate settings=4"),
           c = text.find("USB VID=867"), d = text.find("XP offset dB=0.030000000000"),
           e5 = text.find("[SPL Range settings.5]"), f = text.find("[Device Info]"),
           g = text.find("Supported sample rates.Cnt=1"), h = text.find("Supported sample rates.1=44100.0");
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_LT(c, d);
    EXPECT_LT(d, e5);
    EXPECT_LT(e5, f);
    EXPECT_LT(f, g);
    EXPECT_LT(g, h);
}

TEST(SPLRangeSettings, AlternatesAreFoundByTheirSampleRate) {
    TempDir dir;
    CString path = dir.file("r.ini").c_str();
    CIniWriter w(path);
    w.WriteInt("SPL Range settings", "Number of ranges", 2);
    w.WriteInt("SPL Range settings", "Number of alternate settings", 4);
    const double rates[4] = {44100, 48000, 96000, 192000};
    for (int i = 0; i < 8; ++i) {
        CString sec;
        sec.Format("SPL Range settings.%i", i);
        w.WriteDouble(sec, "Samplerate", rates[i / 2]);
        w.WriteString(sec, "Name", sec);
    }
    CSPL_Range_settings s;
    s.readIni(path, "");
    ASSERT_EQ(s.getEntryCount(), 8);
    EXPECT_EQ(s.getEntry(7)->m_strName, "SPL Range settings.7");
    EXPECT_EQ(s.findEntry(1, 96000), 5);
    EXPECT_EQ(s.findEntry(0, 44100.05), 0);
    EXPECT_EQ(s.findEntry(1, 48000.09), 3);
    EXPECT_EQ(s.findEntry(1, 0), 1);
    EXPECT_EQ(s.findEntry(1, 22050), 1);
    s.getEntry(1)->m_dSamplerate = -1;
    EXPECT_EQ(s.findEntry(1, 96000), 1);
    EXPECT_EQ(s.findEntry(8, 96000), -1); // outside the table
    EXPECT_EQ(s.findEntry(-1, 96000), -1);

    // A prefix moves the settings section but not the device section.
    s.writeIni(path, "X");
    CSPL_Range_settings p;
    p.readIni(path, "X");
    EXPECT_EQ(p.getEntryCount(), 8);
}

TEST(SPLRangeSettings, CountsFromAFileAreBounded) {
    TempDir dir;
    CString path = dir.file("r.ini").c_str();
    struct Case {
        int ranges, alternates;
        int entries;
    } cases[] = {{100000, 100000, 0}, {65536, 65537, 0}, {2147483647, 2, 0}, {4097, 1, 0},
                 {1024, 4, 4096},     {0, 4, 0},         {-3, 4, 0},         {3, -7, 3}};
    for (const Case& c : cases) {
        CIniWriter w(path);
        w.WriteInt("SPL Range settings", "Number of ranges", c.ranges);
        w.WriteInt("SPL Range settings", "Number of alternate settings", c.alternates);
        CSPL_Range_settings s;
        s.readIni(path, "");
        EXPECT_EQ(s.getEntryCount(), c.entries) << c.ranges << " x " << c.alternates;
        EXPECT_GE(s.m_nAlternates, 1);
        if (c.entries == 0) {
            EXPECT_EQ(s.m_nRanges, 0);
            EXPECT_EQ(s.getCurrentRange(), nullptr);
            EXPECT_EQ(s.getScaleOffset_dB(), 0.0);
            EXPECT_EQ(s.findEntry(0, 48000), -1);
            EXPECT_EQ(s.getRangeText(0, 48000), "");
            EXPECT_EQ(s.getCurrentRangeMin(), 0.0);
            EXPECT_EQ(s.getCurrentRangeMax(), 0.0);
        }
    }
}

TEST(SPLRangeSettings, ACurrentRangeOutsideTheTableGivesNone) {
    CSPL_Range_settings s;
    s.setPresetNerix4S();
    s.m_dDefaultOffset_dB = 5;
    s.m_nCurrentRange = 1;
    EXPECT_NEAR(s.getScaleOffset_dB(), s.getEntry(1)->m_dScaleOffset_dB + 5, 1e-12);
    EXPECT_EQ(s.getCurrentRangeMax(), 90.0);
    for (int cur : {3, -1, 1000}) {
        s.m_nCurrentRange = cur;
        EXPECT_EQ(s.getCurrentRange(), nullptr);
        EXPECT_EQ(s.getScaleOffset_dB(), 0.0);
        EXPECT_EQ(s.getCurrentRangeMin(), 0.0);
    }
}

TEST(SPLRangeSettings, SensitivityGivesTheCalibrationOffsetAndRenamesTheRanges) {
    CSPL_Range_settings s;
    s.setPresetUsbHead();
    s.m_dRefVoltage = 0.05;
    s.m_dRefRMS_dB = 0;
    s.m_dDefaultOffset_dB = 0;
    s.getEntry(0)->m_dScaleOffset_dB = 0;
    s.m_dRefMicSensitivity = 0;
    EXPECT_NEAR(s.setSensitivity(50), 94.0, 1e-9);
    EXPECT_EQ(s.m_dSensitivity, 50);

    s.m_dRefMicSensitivity = 50;
    CSPL_Range* e = s.getEntry(1);
    e->m_dMinLevel_dB = 45;
    e->m_dMaxLevel_dB = 105;
    s.setSensitivity(25);
    EXPECT_EQ(e->m_strNameMin, "51");
    EXPECT_EQ(e->m_strNameMax, "111");
    s.updateNamesFromLevels();
    EXPECT_EQ(e->m_strNameMax, "105");

    // Zeros leave everything finite.
    struct Case {
        double sens, refMic, refV;
    } cases[] = {{0, 50, 0.05}, {25, 0, 0.05}, {25, 50, 0}, {0, 0, 0}, {-5, 50, 0.05}};
    for (const Case& c : cases) {
        s.m_dRefMicSensitivity = c.refMic;
        s.m_dRefVoltage = c.refV;
        double off = s.setSensitivity(c.sens);
        EXPECT_TRUE(std::isfinite(off)) << c.sens << " " << c.refMic << " " << c.refV;
        EXPECT_TRUE(std::isfinite(std::strtod(e->m_strNameMin.GetString(), nullptr)));
        EXPECT_NE(e->m_strNameMin.Find("nan"), 0);
        EXPECT_NE(e->m_strNameMax.Find("inf"), 0);
    }
}

TEST(SPLRangeSettings, WritingRaisesTheAlternatesToOneAndTheServerFormLeavesKeysOut) {
    TempDir dir;
    CString path = dir.file("s.ini").c_str();
    CSPL_Range_settings s;
    s.m_nAlternates = 0;
    s.writeIni(path, "");
    EXPECT_EQ(s.m_nAlternates, 1);
    EXPECT_NE(ReadFile(path.GetString()).find("Number of alternate settings=1"), std::string::npos);

    CString server = dir.file("SPL_RANGE_con1.tmp").c_str();
    CSPL_Range_settings srv;
    srv.setPresetUltramic192k();
    srv.m_nDefaultRangeRT60Chirp = 0;
    srv.m_nKnownDeviceID = 7;
    srv.writeServerIni(server, "");
    std::string text = ReadFile(server.GetString());
    EXPECT_EQ(text.find("Default range RT60 Chirp"), std::string::npos);
    EXPECT_EQ(text.find("Known device ID"), std::string::npos);
    EXPECT_EQ(text.find("Max bits per sample"), std::string::npos);
    EXPECT_NE(text.find("Number of physical channels=1"), std::string::npos);

    CSPL_Range_settings client;
    client.m_deviceInfo.m_nMaxBitsPerSample = 24;
    client.readIni(server, "");
    EXPECT_EQ(client.m_nDefaultRangeRT60Chirp, 1);
    EXPECT_EQ(client.m_nKnownDeviceID, -1);
    EXPECT_EQ(client.m_deviceInfo.m_nMaxBitsPerSample, 24); // not in the file: stays
    EXPECT_EQ(client.m_deviceInfo.m_dMaxSampleRate, 192000.0);
    EXPECT_EQ(client.getRangeText(0, 192000), "65-106dB");
}
