// The measuring-range presets of the known input devices. Some devices' audio paths behave differently
// on the later operating-system versions; those presets end with the changes for the reported version
// and keep what they changed as XP offsets (the value before the step minus the value after it).
#include <cmath>

#include "audio/spl_range_settings.h"
#include "platform/system/windows_version.h"

namespace {

struct EntryValues {
    const char* nameMin; // null: named from the levels afterwards
    const char* nameMax;
    double minLevel, maxLevel, scaleOffset;
    int micBoostOn;
    double micVolume;
    int channelMode;
    double channelOffset;
    double sampleRate;
    const char* unit;
};

void SetEntry(CSPL_Range& r, const EntryValues& v) {
    if (v.nameMin)
        r.m_strNameMin = v.nameMin;
    if (v.nameMax)
        r.m_strNameMax = v.nameMax;
    r.m_dMinLevel_dB = v.minLevel;
    r.m_dMaxLevel_dB = v.maxLevel;
    r.m_dScaleOffset_dB = v.scaleOffset;
    r.m_nMicBoostOn = v.micBoostOn;
    r.m_dMicVolumePercent = v.micVolume;
    r.m_nChannelMode = v.channelMode;
    r.m_dChannelOffset_dB = v.channelOffset;
    r.m_dSamplerate = v.sampleRate;
    r.m_strUnit = v.unit;
}

constexpr double kAny = -1.0;
const double kRates[4] = {44100.0, 48000.0, 96000.0, 192000.0};

bool LaterThanXP() {
    return GetWindowsMajorVersion() > 5;
}

} // namespace

void CSPL_Range_settings::setPresetUsbHead() {
    beginPreset(2, 1);
    m_nUSB_VID = 0x0C76;
    m_nUSB_PID = 0x1607;
    m_strUSBname = "USB Head";
    m_nDefaultRange = 1;
    m_dDefaultOffset_dB = 127.8;
    m_dMicBoostGain_dB = 0.0;
    m_dSensitivity = 14.5;
    m_dRefVoltage = 0.0145;
    m_dRefMicSensitivity = 14.5;
    SetEntry(m_ranges[0], {nullptr, nullptr, 55, 120, 0, 0, 10, 0, 0, kAny, "dB"});
    SetEntry(m_ranges[1], {nullptr, nullptr, 45, 105, 19.3, 0, 100, 0, 0, kAny, "dB"});
    updateNamesFromLevels();
}

void CSPL_Range_settings::setPresetUsbMic() {
    beginPreset(3, 1);
    m_nUSB_VID = 0x0D8C;
    m_nUSB_PID = 0x0008;
    m_strUSBname = "USB";
    m_nDefaultRange = 0;
    m_dDefaultOffset_dB = 144.2;
    m_dMicBoostGain_dB = 0.0;
    m_dSensitivity = 50;
    m_dRefVoltage = 0.05;
    m_dRefMicSensitivity = 50;
    SetEntry(m_ranges[0], {nullptr, nullptr, 55, 145, 0, 0, 10, 0, 0, kAny, "dB"});
    SetEntry(m_ranges[1], {nullptr, nullptr, 44, 121, 19.8, 0, 100, 0, 0, kAny, "dB"});
    SetEntry(m_ranges[2], {nullptr, nullptr, 34, 102, 39.5, 1, 100, 0, 0, kAny, "dB"});
    if (LaterThanXP())
        m_ranges[0].m_dMicVolumePercent = 3;
    updateNamesFromLevels();
}

void CSPL_Range_settings::setPresetEmu0202() {
    beginPreset(1, 4);
    m_nUSB_VID = 0x041E;
    m_nUSB_PID = 0x3F02;
    m_strUSBname = "E-MU 0202";
    m_nDefaultRange = 0;
    m_dDefaultOffset_dB = 0.0;
    m_dMicBoostGain_dB = 0.0;
    m_dSensitivity = 50;
    const double mins[4] = {42, 42, 43.3, 58.8};
    for (int k = 0; k < 4; ++k)
        SetEntry(m_ranges[k], {nullptr, nullptr, mins[k], 139, 0, 0, 100, 0, 0, kRates[k], "dB"});
    updateNamesFromLevels();
}

void CSPL_Range_settings::setPresetSpartan() {
    beginPreset(1, 4);
    m_nUSB_VID = 0x2360;
    m_nUSB_PID = 0x7021;
    m_strUSBname = "Spartan";
    m_nDefaultRange = 0;
    m_dDefaultOffset_dB = 0.0;
    m_dMicBoostGain_dB = 0.0;
    m_dSensitivity = 50;
    const double mins[4] = {42, 42, 44, 48};
    const double maxs[4] = {130, 130, 139, 130};
    for (int k = 0; k < 4; ++k)
        SetEntry(m_ranges[k], {nullptr, nullptr, mins[k], maxs[k], 0, 0, 100, 0, 0, kRates[k], "dB"});
    updateNamesFromLevels();
}

void CSPL_Range_settings::setPresetDT9847() {
    beginPreset(2, 4);
    m_nUSB_VID = 0x0867;
    m_nUSB_PID = 0x9847;
    m_strUSBname = "DT9847";
    m_nDefaultRange = 0;
    m_dDefaultOffset_dB = 0.0;
    m_dMicBoostGain_dB = 0.0;
    m_dSensitivity = 5;
    const double maxLevel = 20.0 * std::log10(700.0 / m_dSensitivity) + 94.0;
    const double mins[4] = {42, 42, 44, 48};
    for (int k = 0; k < 4; ++k)
        SetEntry(m_ranges[k * 2], {nullptr, nullptr, mins[k], maxLevel, 0, 0, 100, 0, 0, kRates[k], "dB"});
    // Range 1 of each alternate is range 0 as filled; range 0 then covers 20 dB more.
    for (int k = 0; k < 4; ++k) {
        CSPL_Range& r0 = m_ranges[k * 2];
        m_ranges[k * 2 + 1] = r0;
        r0.m_dMinLevel_dB += 20.0;
        r0.m_dMaxLevel_dB += 20.0;
    }
    updateNamesFromLevels();
}

void CSPL_Range_settings::setPresetNerix4S() {
    beginPreset(3, 1);
    m_nUSB_VID = 0x0D8C;
    m_nUSB_PID = 0x0167;
    m_strUSBname = "Nerix-4S";
    m_strMixerName = "VID_0D8C&PID_0167";
    m_strDescription = "Nerix-4S";
    m_strComment = "Single channel";
    m_nDefaultRange = 0;
    m_dDefaultOffset_dB = 0.0;
    m_dMicBoostGain_dB = 0.0;
    m_dSensitivity = 25;
    m_dRefVoltage = 0.01;
    m_dRefRMS_dB = -50.73;
    m_dRefMicSensitivity = 50;
    m_deviceInfo.setStereo48k();
    SetEntry(m_ranges[0], {"45", "121", 33, 122, 0, 0, 3, 0, 0, kAny, "dB"});
    SetEntry(m_ranges[1], {"20", "90", 22, 90, 38, 0, 90, 0, 0, kAny, "dB"});
    SetEntry(m_ranges[2], {"17", "101", 17, 101, 26.7, 0, 3, 1, 26.5, kAny, "dB"});
    CSPL_Range& e0 = m_ranges[0];
    CSPL_Range& e1 = m_ranges[1];
    CSPL_Range& e2 = m_ranges[2];
    if (!LaterThanXP())
        return;
    // Against the values of the oldest systems.
    double refBefore = m_dRefRMS_dB, s1Before = e1.m_dScaleOffset_dB, s2Before = e2.m_dScaleOffset_dB;
    m_dRefRMS_dB = -48.6;
    e0.m_strNameMax = "105";
    e1.m_dScaleOffset_dB = 35.9;
    e2.m_strNameMin = "16";
    e2.m_dMinLevel_dB = 16;
    e2.m_strNameMax = "97";
    e2.m_dMaxLevel_dB = 97;
    e2.m_dScaleOffset_dB = 30.6;
    e2.m_dMicVolumePercent = 4;
    m_dXPoffset_dB = refBefore - m_dRefRMS_dB;
    e1.m_dXPoffset_dB = s1Before - e1.m_dScaleOffset_dB;
    e2.m_dXPoffset_dB = s2Before - e2.m_dScaleOffset_dB;
    const bool v62 = IsWindows8() != 0, v63 = IsWindowsVersion63() != 0;
    if (!v62 && !v63)
        return;
    // Against the values of the step before.
    refBefore = m_dRefRMS_dB;
    s1Before = e1.m_dScaleOffset_dB;
    s2Before = e2.m_dScaleOffset_dB;
    m_dRefRMS_dB = -48.63;
    e0.m_dMicVolumePercent = 46;
    e1.m_dScaleOffset_dB = 34.93;
    e1.m_dMicVolumePercent = 99;
    e2.m_strNameMax = "101";
    e2.m_dMaxLevel_dB = 101;
    e2.m_dScaleOffset_dB = 30.75;
    e2.m_dMicVolumePercent = 46;
    m_dXPoffset_dB = refBefore - m_dRefRMS_dB;
    e1.m_dXPoffset_dB = s1Before - e1.m_dScaleOffset_dB;
    e2.m_dXPoffset_dB = s2Before - e2.m_dScaleOffset_dB;
    if (!v63)
        return;
    e1.m_dMicVolumePercent = 98;
    e2.m_dScaleOffset_dB -= 0.7; // the XP offsets stay those of the step before
    e2.m_dMicVolumePercent = 56;
    if (GetWindowsReleaseIdNumber() > 1802) {
        e1.m_dMicVolumePercent = 99;
        e2.m_dMicVolumePercent = 49;
    }
}

void CSPL_Range_settings::setPresetNerix4S_CH2() {
    setPresetNerix4S();
    m_nUSB_VID = 0x0D8C;
    m_nUSB_PID = 0x0267;
    m_strUSBname = "CH2Nerix-4S";
    m_strMixerName = "VID_0D8C&PID_0267";
    m_strDescription = "Nerix-4S CH2";
    m_strComment = "Single channel";
}

void CSPL_Range_settings::setPresetNerix4S_V1SA() {
    setPresetNerix4S();
    m_nUSB_VID = 0x0D8C;
    m_nUSB_PID = 0x0167;
    m_strUSBname = "Nerix-4S";
    m_strMixerName = "VID_0D8D&PID_0167";
    m_strDescription = "Nerix-4S V1 SA";
    m_strComment = "Single channel";
}

void CSPL_Range_settings::setPresetDigiducer() {
    beginPreset(2, 1);
    m_nUSB_VID = 0x0D8C;
    m_nUSB_PID = 0x0167;
    m_strUSBname = "Digiducer";
    m_strMixerName.Empty();
    m_strDescription = "Digiducer";
    m_strComment = "Single channel";
    m_nDefaultRange = 0;
    m_dDefaultOffset_dB = 0.0;
    m_dMicBoostGain_dB = 0.0;
    m_dSensitivity = 25;
    m_dRefVoltage = 0.01;
    m_dRefRMS_dB = -50.73;
    m_dRefMicSensitivity = 50;
    m_deviceInfo.setStereo48k();
    SetEntry(m_ranges[0], {"", "20", 33, 122, 0, 0, -1, 0, 0, kAny, "g"});
    SetEntry(m_ranges[1], {"", "10", 17, 101, 26.7, 0, -1, 1, 26.5, kAny, "g"});
}

void CSPL_Range_settings::setPresetNerix5T() {
    beginPreset(3, 1);
    m_nUSB_VID = 0x0111;
    m_nUSB_PID = 0x1112;
    m_strUSBname = "1611";
    m_strMixerName.Empty();
    m_strDescription = "Nerix5-T";
    m_strComment = "Dual channel";
    m_nDefaultRange = 0;
    m_dDefaultOffset_dB = 83;
    m_dMicBoostGain_dB = 0.0;
    m_dSensitivity = 50;
    m_dRefVoltage = 0.05;
    m_dRefRMS_dB = -94;
    m_dRefMicSensitivity = 50;
    m_deviceInfo.setStereo48k();
    SetEntry(m_ranges[0], {nullptr, nullptr, 18, 100, 0, 0, -1, 0, 0, kAny, "dB"});
    SetEntry(m_ranges[1], {nullptr, nullptr, 55, 140, -40, 0, -1, 1, 40, kAny, "dB"});
    SetEntry(m_ranges[2], {nullptr, nullptr, 18, 140, 0, 0, -1, 2, 0, kAny, "dB"});
    updateNamesFromLevels();
}

void CSPL_Range_settings::setPresetNerix2S() {
    beginPreset(3, 1);
    m_nUSB_VID = 0x1111;
    m_nUSB_PID = 0x2222;
    m_strUSBname = "USB";
    m_strDescription = "Nerix-2S";
    m_strComment = "Single channel";
    m_nDefaultRange = 1;
    m_dDefaultOffset_dB = 0.0;
    m_dMicBoostGain_dB = 19.4;
    m_dSensitivity = 23;
    m_dRefVoltage = 0.01;
    m_dRefRMS_dB = -51.7;
    m_dRefMicSensitivity = 50;
    SetEntry(m_ranges[0], {"45", "122", 45, 122, 0, 0, 7, 0, 0, kAny, "dB"});
    SetEntry(m_ranges[1], {"28", "105", 28, 105, 22.4, 0, 100, 0, 0, kAny, "dB"});
    SetEntry(m_ranges[2], {"20", "97", 20, 97, 31.2, 1, 30, 0, 0, kAny, "dB"});
    if (!LaterThanXP())
        return;
    m_dRefRMS_dB = -50.1;
    m_dXPoffset_dB = -1.6;
    m_ranges[0].m_strNameMin = "44";
    m_ranges[0].m_dMinLevel_dB = 44;
    m_ranges[0].m_dMicVolumePercent = 2;
    m_ranges[1].m_dScaleOffset_dB = 21;
    m_ranges[1].m_dXPoffset_dB = 1.4;
    m_ranges[2].m_dScaleOffset_dB = 29.9;
    m_ranges[2].m_dXPoffset_dB = 1.3;
    m_ranges[2].m_dMicVolumePercent = 25;
}

void CSPL_Range_settings::setPresetUltramic192k() {
    beginPreset(1, 1);
    m_nUSB_VID = 0x0869;
    m_nUSB_PID = 0x0308;
    m_strUSBname = "ULTRAMIC 192K";
    m_nDefaultRange = 0;
    m_dDefaultOffset_dB = 107.2;
    m_dMicBoostGain_dB = 0.0;
    m_dSensitivity = 50;
    m_deviceInfo.setMono(192000);
    SetEntry(m_ranges[0], {nullptr, nullptr, 65, 106, 0, 0, 100, 0, 0, 192000, "dB"});
    updateNamesFromLevels();
}

void CSPL_Range_settings::setPresetUltramic250k() {
    beginPreset(1, 1);
    m_nUSB_VID = 0x0869;
    m_nUSB_PID = 0x0306;
    m_strUSBname = "ULTRAMIC 250K";
    m_nDefaultRange = 0;
    m_dDefaultOffset_dB = 107.2;
    m_dMicBoostGain_dB = 0.0;
    m_dSensitivity = 50;
    m_deviceInfo.setMono(250000);
    SetEntry(m_ranges[0], {nullptr, nullptr, 65, 106, 0, 0, 100, 0, 0, 250000, "dB"});
    updateNamesFromLevels();
}

void CSPL_Range_settings::setPresetBK4179() {
    beginPreset(4, 1);
    m_nUSB_VID = 0x0D8C;
    m_nUSB_PID = 0x0020;
    m_strUSBname = "B&K 4179 Interface";
    m_strMixerName = "VID_0D8C&PID_0020";
    m_strDescription = "B&K 4179 Interface";
    m_strComment = "Nerix4s with unbalanced input";
    m_nDefaultRange = 0;
    m_dMicBoostGain_dB = 0.0;
    m_dSensitivity = 810;
    m_dRefVoltage = 0.01;
    m_dRefRMS_dB = -45.79;
    m_dRefMicSensitivity = 810;
    m_deviceInfo.setStereo48k();
    SetEntry(m_ranges[0], {"-", "-", 7, 98, 0, 0, 4, 0, 0, kAny, "dB"});
    SetEntry(m_ranges[1], {"-", "-", -4.3, 75, 22.77, 0, 25, 0, 0, kAny, "dB"});
    SetEntry(m_ranges[2], {"-", "-", -22.4, 69, 29.71, 0, 5, 1, 26.5, kAny, "dB"});
    SetEntry(m_ranges[3], {"-", "-", -15.1, 72, 19.29, 0, 2, 1, 26.5, kAny, "dB"});
    if (LaterThanXP()) {
        struct Later {
            double refRms, vol0, scale1, vol1, scale2, vol2, scale3, vol3;
        };
        const Later v = IsWindows8() ? Later{-45.79, 58, 22.77, 90, 29.71, 60, 16.16, 25}
                                     : Later{-46.83, 3, 23.81, 22, 30.75, 4, 23.28, 2};
        m_dRefRMS_dB = v.refRms;
        m_ranges[0].m_dMicVolumePercent = v.vol0;
        m_ranges[1].m_dScaleOffset_dB = v.scale1;
        m_ranges[1].m_dMicVolumePercent = v.vol1;
        m_ranges[2].m_dScaleOffset_dB = v.scale2;
        m_ranges[2].m_dMicVolumePercent = v.vol2;
        m_ranges[3].m_dScaleOffset_dB = v.scale3;
        m_ranges[3].m_dMicVolumePercent = v.vol3;
    }
    m_dDefaultOffset_dB =
        (94.0 - m_dRefRMS_dB) - 20.0 * std::log10((m_dRefMicSensitivity / 1000.0) / m_dRefVoltage);
}
