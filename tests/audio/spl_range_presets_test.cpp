#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "audio/spl_range_settings.h"
#include "platform/system/registry.h"
#include "platform/system/windows_version.h"
#include "tests/support/scoped_config_home.h"

namespace {

// The reported version for one test, with a ReleaseId in the test's own registry store.
class ReportedVersion {
public:
    ReportedVersion(int major, int minor, const char* releaseId = nullptr) {
        SetReportedWindowsVersion(major, minor);
        if (releaseId) {
            HKEY key = nullptr;
            RegCreateKeyEx(HKEY_LOCAL_MACHINE, kWindowsVersionKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                           nullptr);
            RegSetValueEx(key, "ReleaseId", 0, REG_SZ, reinterpret_cast<const BYTE*>(releaseId),
                          static_cast<DWORD>(std::strlen(releaseId) + 1));
            RegCloseKey(key);
        }
    }
    ~ReportedVersion() { SetReportedWindowsVersion(0, 0); }

private:
    ScopedConfigHome m_home;
};

enum Version { V5, V6, V62, V63, V63R };
struct VersionCase {
    Version v;
    int major, minor;
    const char* releaseId;
};
const VersionCase kVersions[] = {{V5, 5, 1, nullptr},
                                 {V6, 6, 1, nullptr},
                                 {V62, 6, 2, nullptr},
                                 {V63, 6, 3, nullptr},
                                 {V63R, 6, 3, "1903"}};

struct EntryExpect {
    const char *nameMin, *nameMax;
    double minLevel, maxLevel, scale, xp;
    int boost;
    double volume;
    int mode;
    double chOffset, rate;
    const char* unit;
};

void ExpectEntry(const CSPL_Range& r, const EntryExpect& e, const std::string& what) {
    EXPECT_EQ(r.m_strNameMin, e.nameMin) << what;
    EXPECT_EQ(r.m_strNameMax, e.nameMax) << what;
    EXPECT_NEAR(r.m_dMinLevel_dB, e.minLevel, 1e-9) << what;
    EXPECT_NEAR(r.m_dMaxLevel_dB, e.maxLevel, 0.005) << what;
    EXPECT_NEAR(r.m_dScaleOffset_dB, e.scale, 1e-9) << what;
    EXPECT_NEAR(r.m_dXPoffset_dB, e.xp, 1e-9) << what;
    EXPECT_EQ(r.m_nMicBoostOn, e.boost) << what;
    EXPECT_EQ(r.m_dMicVolumePercent, e.volume) << what;
    EXPECT_EQ(r.m_nChannelMode, e.mode) << what;
    EXPECT_EQ(r.m_dChannelOffset_dB, e.chOffset) << what;
    EXPECT_EQ(r.m_dSamplerate, e.rate) << what;
    EXPECT_EQ(r.m_strUnit, e.unit) << what;
    EXPECT_EQ(r.m_strName, "") << what;
    EXPECT_EQ(r.m_dMicVolumePercentCH2, -1.0) << what;
}

struct SettingsExpect {
    int vid, pid;
    const char *usbName, *mixerName, *description, *comment; // null: kept from before the preset
    int ranges, alternates, defaultRange;
    double defaultOffset, boostGain, sensitivity, refVoltage, refRms, refMic, xp; // NaN: kept
    int profile;                                                                  // 0 kept, 2 stereo, 1 mono
    double profileRate;
};

const double kKept = std::numeric_limits<double>::quiet_NaN();

void ExpectSettings(CSPL_Range_settings& s, const SettingsExpect& e, const std::string& what) {
    EXPECT_EQ(s.m_nUSB_VID, e.vid) << what;
    EXPECT_EQ(s.m_nUSB_PID, e.pid) << what;
    EXPECT_EQ(s.m_strUSBname, e.usbName ? e.usbName : "kept") << what;
    EXPECT_EQ(s.m_strMixerName, e.mixerName ? e.mixerName : "kept") << what;
    EXPECT_EQ(s.m_strDescription, e.description ? e.description : "kept") << what;
    EXPECT_EQ(s.m_strComment, e.comment ? e.comment : "kept") << what;
    EXPECT_EQ(s.m_nRanges, e.ranges) << what;
    EXPECT_EQ(s.m_nAlternates, e.alternates) << what;
    EXPECT_EQ(s.getEntryCount(), e.ranges * e.alternates) << what;
    EXPECT_EQ(s.m_nDefaultRange, e.defaultRange) << what;
    EXPECT_EQ(s.m_nCurrentRange, 0) << what;
    auto near = [&](double got, double want, const char* field) {
        if (std::isnan(want))
            EXPECT_EQ(got, 1234.5) << what << " " << field;
        else
            EXPECT_NEAR(got, want, 0.005) << what << " " << field;
    };
    near(s.m_dDefaultOffset_dB, e.defaultOffset, "default offset");
    near(s.m_dMicBoostGain_dB, e.boostGain, "boost gain");
    near(s.m_dSensitivity, e.sensitivity, "sensitivity");
    near(s.m_dRefVoltage, e.refVoltage, "ref voltage");
    near(s.m_dRefRMS_dB, e.refRms, "ref rms");
    near(s.m_dRefMicSensitivity, e.refMic, "ref mic");
    EXPECT_NEAR(s.m_dXPoffset_dB, e.xp, 1e-9) << what;
    if (e.profile == 0) {
        EXPECT_EQ(s.m_deviceInfo.m_nChannels, 9) << what;
    } else {
        EXPECT_EQ(s.m_deviceInfo.m_nChannels, e.profile) << what;
        EXPECT_EQ(s.m_deviceInfo.m_dMaxSampleRate, e.profileRate) << what;
        EXPECT_EQ(s.m_deviceInfo.m_nMaxBitsPerSample, 16) << what;
    }
}

// Settings that hold values a preset must keep where it sets none.
void Prefill(CSPL_Range_settings& s) {
    s.m_strUSBname = s.m_strMixerName = s.m_strDescription = s.m_strComment = "kept";
    s.m_dDefaultOffset_dB = s.m_dMicBoostGain_dB = s.m_dSensitivity = s.m_dRefVoltage = s.m_dRefRMS_dB =
        s.m_dRefMicSensitivity = 1234.5;
    s.m_dXPoffset_dB = 7;
    s.m_nCurrentRange = 2;
    s.m_deviceInfo.m_nChannels = 9;
}

struct PresetCase {
    const char* name;
    void (CSPL_Range_settings::*preset)();
    // Expectations per version (index by Version); the entries' list, in index order.
    std::function<SettingsExpect(Version)> settings;
    std::function<std::vector<EntryExpect>(Version)> entries;
};

constexpr double kAny = -1;

std::vector<PresetCase> Presets() {
    std::vector<PresetCase> p;
    p.push_back({"UsbHead", &CSPL_Range_settings::setPresetUsbHead,
                 [](Version) {
                     return SettingsExpect{0x0C76, 0x1607, "USB Head", nullptr, nullptr, nullptr, 2, 1, 1,
                                           127.8,  0,      14.5,       0.0145,  kKept,   14.5,    0, 0, 0};
                 },
                 [](Version) {
                     return std::vector<EntryExpect>{
                         {"55", "120", 55, 120, 0, 0, 0, 10, 0, 0, kAny, "dB"},
                         {"45", "105", 45, 105, 19.3, 0, 0, 100, 0, 0, kAny, "dB"}};
                 }});
    p.push_back({"UsbMic", &CSPL_Range_settings::setPresetUsbMic,
                 [](Version) {
                     return SettingsExpect{0x0D8C, 0x0008, "USB", nullptr, nullptr, nullptr, 3, 1, 0,
                                           144.2,  0,      50,    0.05,    kKept,   50,      0, 0, 0};
                 },
                 [](Version v) {
                     return std::vector<EntryExpect>{
                         {"55", "145", 55, 145, 0, 0, 0, v == V5 ? 10.0 : 3.0, 0, 0, kAny, "dB"},
                         {"44", "121", 44, 121, 19.8, 0, 0, 100, 0, 0, kAny, "dB"},
                         {"34", "102", 34, 102, 39.5, 0, 1, 100, 0, 0, kAny, "dB"}};
                 }});
    p.push_back({"Emu0202", &CSPL_Range_settings::setPresetEmu0202,
                 [](Version) {
                     return SettingsExpect{0x041E, 0x3F02, "E-MU 0202", nullptr, nullptr, nullptr, 1, 4, 0,
                                           0,      0,      50,          kKept,   kKept,   kKept,   0, 0, 0};
                 },
                 [](Version) {
                     return std::vector<EntryExpect>{
                         {"42", "139", 42, 139, 0, 0, 0, 100, 0, 0, 44100, "dB"},
                         {"42", "139", 42, 139, 0, 0, 0, 100, 0, 0, 48000, "dB"},
                         {"43", "139", 43.3, 139, 0, 0, 0, 100, 0, 0, 96000, "dB"},
                         {"59", "139", 58.8, 139, 0, 0, 0, 100, 0, 0, 192000, "dB"}};
                 }});
    p.push_back({"Spartan", &CSPL_Range_settings::setPresetSpartan,
                 [](Version) {
                     return SettingsExpect{0x2360, 0x7021, "Spartan", nullptr, nullptr, nullptr, 1, 4, 0,
                                           0,      0,      50,        kKept,   kKept,   kKept,   0, 0, 0};
                 },
                 [](Version) {
                     return std::vector<EntryExpect>{
                         {"42", "130", 42, 130, 0, 0, 0, 100, 0, 0, 44100, "dB"},
                         {"42", "130", 42, 130, 0, 0, 0, 100, 0, 0, 48000, "dB"},
                         {"44", "139", 44, 139, 0, 0, 0, 100, 0, 0, 96000, "dB"},
                         {"48", "130", 48, 130, 0, 0, 0, 100, 0, 0, 192000, "dB"}};
                 }});
    p.push_back(
        {"DT9847", &CSPL_Range_settings::setPresetDT9847,
         [](Version) {
             return SettingsExpect{0x0867, 0x9847, "DT9847", nullptr, nullptr, nullptr, 2, 4, 0,
                                   0,      0,      5,        kKept,   kKept,   kKept,   0, 0, 0};
         },
         [](Version) {
             std::vector<EntryExpect> e;
             const double mins[4] = {42, 42, 44, 48}, rates[4] = {44100, 48000, 96000, 192000};
             const char* lo[4] = {"62", "62", "64", "68"};
             const char* lo1[4] = {"42", "42", "44", "48"};
             for (int k = 0; k < 4; ++k) {
                 e.push_back({lo[k], "157", mins[k] + 20, 156.92, 0, 0, 0, 100, 0, 0, rates[k], "dB"});
                 e.push_back({lo1[k], "137", mins[k], 136.92, 0, 0, 0, 100, 0, 0, rates[k], "dB"});
             }
             return e;
         }});
    auto nerixSettings = [](Version v) {
        double ref = v == V5 ? -50.73 : v == V6 ? -48.6 : -48.63;
        double xp = v == V5 ? 0 : v == V6 ? -2.13 : 0.03;
        return SettingsExpect{0x0D8C,     0x0167,
                              "Nerix-4S", "VID_0D8C&PID_0167",
                              "Nerix-4S", "Single channel",
                              3,          1,
                              0,          0,
                              0,          25,
                              0.01,       ref,
                              50,         xp,
                              2,          48000};
    };
    auto nerixEntries = [](Version v) {
        bool later = v != V5, step2 = v >= V62;
        double vol0 = step2 ? 46 : 3;
        double s1 = v == V5 ? 38 : v == V6 ? 35.9 : 34.93, xp1 = v == V5 ? 0 : v == V6 ? 2.1 : 0.97;
        double vol1 = v == V5 || v == V6 ? 90 : v == V63 ? 98 : 99;
        double s2 = v == V5 ? 26.7 : v == V6 ? 30.6 : v == V62 ? 30.75 : 30.05;
        double xp2 = v == V5 ? 0 : v == V6 ? -3.9 : -0.15;
        double vol2 = v == V5 ? 3 : v == V6 ? 4 : v == V62 ? 46 : v == V63 ? 56 : 49;
        double max2 = v == V6 ? 97 : 101;
        return std::vector<EntryExpect>{
            {"45", later ? "105" : "121", 33, 122, 0, 0, 0, vol0, 0, 0, kAny, "dB"},
            {"20", "90", 22, 90, s1, xp1, 0, vol1, 0, 0, kAny, "dB"},
            {later ? "16" : "17", max2 == 97 ? "97" : "101", later ? 16.0 : 17.0, max2, s2, xp2, 0, vol2, 1,
             26.5, kAny, "dB"}};
    };
    p.push_back({"Nerix4S", &CSPL_Range_settings::setPresetNerix4S, nerixSettings, nerixEntries});
    p.push_back({"Nerix4S_CH2", &CSPL_Range_settings::setPresetNerix4S_CH2,
                 [nerixSettings](Version v) {
                     SettingsExpect e = nerixSettings(v);
                     e.pid = 0x0267;
                     e.usbName = "CH2Nerix-4S";
                     e.mixerName = "VID_0D8C&PID_0267";
                     e.description = "Nerix-4S CH2";
                     return e;
                 },
                 nerixEntries});
    p.push_back({"Nerix4S_V1SA", &CSPL_Range_settings::setPresetNerix4S_V1SA,
                 [nerixSettings](Version v) {
                     SettingsExpect e = nerixSettings(v);
                     e.mixerName = "VID_0D8D&PID_0167";
                     e.description = "Nerix-4S V1 SA";
                     return e;
                 },
                 nerixEntries});
    p.push_back({"Digiducer", &CSPL_Range_settings::setPresetDigiducer,
                 [](Version) {
                     return SettingsExpect{0x0D8C, 0x0167, "Digiducer", "", "Digiducer", "Single channel",
                                           2,      1,      0,           0,  0,           25,
                                           0.01,   -50.73, 50,          0,  2,           48000};
                 },
                 [](Version) {
                     return std::vector<EntryExpect>{{"", "20", 33, 122, 0, 0, 0, -1, 0, 0, kAny, "g"},
                                                     {"", "10", 17, 101, 26.7, 0, 0, -1, 1, 26.5, kAny, "g"}};
                 }});
    p.push_back({"Nerix5T", &CSPL_Range_settings::setPresetNerix5T,
                 [](Version) {
                     return SettingsExpect{0x0111, 0x1112, "1611", "", "Nerix5-T", "Dual channel",
                                           3,      1,      0,      83, 0,          50,
                                           0.05,   -94,    50,     0,  2,          48000};
                 },
                 [](Version) {
                     return std::vector<EntryExpect>{{"18", "100", 18, 100, 0, 0, 0, -1, 0, 0, kAny, "dB"},
                                                     {"55", "140", 55, 140, -40, 0, 0, -1, 1, 40, kAny, "dB"},
                                                     {"18", "140", 18, 140, 0, 0, 0, -1, 2, 0, kAny, "dB"}};
                 }});
    p.push_back({"Nerix2S", &CSPL_Range_settings::setPresetNerix2S,
                 [](Version v) {
                     return SettingsExpect{0x1111,     0x2222,
                                           "USB",      nullptr,
                                           "Nerix-2S", "Single channel",
                                           3,          1,
                                           1,          0,
                                           19.4,       23,
                                           0.01,       v == V5 ? -51.7 : -50.1,
                                           50,         v == V5 ? 0.0 : -1.6,
                                           0,          0};
                 },
                 [](Version v) {
                     bool later = v != V5;
                     return std::vector<EntryExpect>{
                         {later ? "44" : "45", "122", later ? 44.0 : 45.0, 122, 0, 0, 0, later ? 2.0 : 7.0, 0,
                          0, kAny, "dB"},
                         {"28", "105", 28, 105, later ? 21 : 22.4, later ? 1.4 : 0, 0, 100, 0, 0, kAny, "dB"},
                         {"20", "97", 20, 97, later ? 29.9 : 31.2, later ? 1.3 : 0, 1, later ? 25.0 : 30.0, 0,
                          0, kAny, "dB"}};
                 }});
    p.push_back(
        {"Ultramic192k", &CSPL_Range_settings::setPresetUltramic192k,
         [](Version) {
             return SettingsExpect{
                 0x0869, 0x0308, "ULTRAMIC 192K", nullptr, nullptr, nullptr, 1, 1,     0, 107.2,
                 0,      50,     kKept,           kKept,   kKept,   0,       1, 192000};
         },
         [](Version) {
             return std::vector<EntryExpect>{{"65", "106", 65, 106, 0, 0, 0, 100, 0, 0, 192000, "dB"}};
         }});
    p.push_back(
        {"Ultramic250k", &CSPL_Range_settings::setPresetUltramic250k,
         [](Version) {
             return SettingsExpect{
                 0x0869, 0x0306, "ULTRAMIC 250K", nullptr, nullptr, nullptr, 1, 1,     0, 107.2,
                 0,      50,     kKept,           kKept,   kKept,   0,       1, 250000};
         },
         [](Version) {
             return std::vector<EntryExpect>{{"65", "106", 65, 106, 0, 0, 0, 100, 0, 0, 250000, "dB"}};
         }});
    p.push_back({"BK4179", &CSPL_Range_settings::setPresetBK4179,
                 [](Version v) {
                     bool later = v == V6 || v == V63 || v == V63R;
                     return SettingsExpect{0x0D8C,
                                           0x0020,
                                           "B&K 4179 Interface",
                                           "VID_0D8C&PID_0020",
                                           "B&K 4179 Interface",
                                           "Nerix4s with unbalanced input",
                                           4,
                                           1,
                                           0,
                                           later ? 102.66 : 101.62,
                                           0,
                                           810,
                                           0.01,
                                           later ? -46.83 : -45.79,
                                           810,
                                           0,
                                           2,
                                           48000};
                 },
                 [](Version v) {
                     bool later = v == V6 || v == V63 || v == V63R, w8 = v == V62;
                     return std::vector<EntryExpect>{{"-", "-", 7, 98, 0, 0, 0,
                                                      w8      ? 58.0
                                                      : later ? 3.0
                                                              : 4.0,
                                                      0, 0, kAny, "dB"},
                                                     {"-", "-", -4.3, 75,
                                                      w8      ? 22.77
                                                      : later ? 23.81
                                                              : 22.77,
                                                      0, 0,
                                                      w8      ? 90.0
                                                      : later ? 22.0
                                                              : 25.0,
                                                      0, 0, kAny, "dB"},
                                                     {"-", "-", -22.4, 69,
                                                      w8      ? 29.71
                                                      : later ? 30.75
                                                              : 29.71,
                                                      0, 0,
                                                      w8      ? 60.0
                                                      : later ? 4.0
                                                              : 5.0,
                                                      1, 26.5, kAny, "dB"},
                                                     {"-", "-", -15.1, 72,
                                                      w8      ? 16.16
                                                      : later ? 23.28
                                                              : 19.29,
                                                      0, 0, w8 ? 25.0 : 2.0, 1, 26.5, kAny, "dB"}};
                 }});
    return p;
}

} // namespace

TEST(SPLRangePresets, EveryPresetAtEveryVersion) {
    for (const VersionCase& vc : kVersions) {
        ReportedVersion version(vc.major, vc.minor, vc.releaseId);
        for (const PresetCase& pc : Presets()) {
            std::string what = std::string(pc.name) + " at " + std::to_string(vc.major) + "." +
                               std::to_string(vc.minor) + (vc.releaseId ? " 1903" : "");
            CSPL_Range_settings s;
            Prefill(s);
            (s.*pc.preset)();
            ExpectSettings(s, pc.settings(vc.v), what);
            std::vector<EntryExpect> entries = pc.entries(vc.v);
            ASSERT_EQ(s.getEntryCount(), static_cast<int>(entries.size())) << what;
            for (size_t i = 0; i < entries.size(); ++i)
                ExpectEntry(*s.getEntry(static_cast<int>(i)), entries[i],
                            what + " entry " + std::to_string(i));
        }
    }
}

TEST(SPLRangePresets, RangeTextsForTheSampleRate) {
    ReportedVersion version(6, 3, "1903");
    CSPL_Range_settings s;
    s.setPresetEmu0202();
    EXPECT_EQ(s.getRangeText(0, 96000), "43-139dB");
    EXPECT_EQ(s.getRangeText(0, 22050), "42-139dB");
    s.setPresetDT9847();
    EXPECT_EQ(s.getEntryCount(), 8);
    EXPECT_EQ(s.getRangeText(0, 192000), "68-157dB");
    EXPECT_EQ(s.getRangeText(1, 48000), "42-137dB");
    s.setPresetNerix4S();
    EXPECT_EQ(s.getEntry(2)->m_dMicVolumePercent, 49);
    EXPECT_NEAR(s.getEntry(2)->m_dScaleOffset_dB, 30.05, 1e-9);
    s.setPresetDigiducer();
    EXPECT_EQ(s.getRangeText(0, 48000), "-20g");
    EXPECT_EQ(s.getRangeText(1, 48000), "-10g");
    s.setPresetUsbHead();
    EXPECT_EQ(s.m_strDescription, "Digiducer"); // kept: the preset sets none
}
