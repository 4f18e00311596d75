#include "settings/level_monitor_settings.h"

#include <cmath>

#include "common/byte_order.h"
#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/path_helpers.h"

namespace {
// Offsets of the LAN form.
enum : size_t {
    kActive = 0,
    kFullSpan = 4,
    kAverageTime = 8,
    kMaxFrequency = 16,
    kMinFrequency = 24,
    kSamples = 32,
    kWeightType = 36,
    kWaveRecorder = 40,
    kWaveMp3 = 44,
    kWaveDecimate4 = 48,
    kWaveBits = 52,
    kFilterbank = 56,
    kWaveLength = 64,
    kLongtermLength = 72,
    kLongtermEnable = 80,
    kTriggerEnable = 84,
    kTriggerLevel = 88,
    kTriggerMode = 96,
};

// An int key: the field keeps its value when the key is missing or its value fails the check.
template <typename Check>
void ReadCheckedInt(const CIniReader& ini, const char* section, const char* key, int32_t& field, Check ok) {
    const int v = ini.ReadIntOrDefault(section, key, field);
    if (ok(v))
        field = v;
}

template <typename Check>
void ReadCheckedDouble(const CIniReader& ini, const char* section, const char* key, double& field, Check ok) {
    const double v = ini.ReadDoubleOrDefault(section, key, field);
    if (ok(v))
        field = v;
}

bool AnyInt(long long) {
    return true;
}
bool AnyFinite(double v) {
    return std::isfinite(v);
}
} // namespace

CLevelMonitor_settings::CLevelMonitor_settings()
    : m_strPath(JoinPath(GetAppFolderTree().GetPath(FOLDER_CONFIG), "levelmon.cfg")) {}

bool CLevelMonitor_settings::IsValidAverageTime(double t) {
    return std::isfinite(t) && t > 0.0 && t <= 1e9;
}
bool CLevelMonitor_settings::IsValidSampleCount(long long n) {
    return n >= 1 && n <= kMaxSamples;
}
bool CLevelMonitor_settings::IsValidFrequency(double f) {
    return std::isfinite(f) && f >= 0.0;
}
bool CLevelMonitor_settings::IsValidWeightType(long long w) {
    return w >= 0 && w <= 2;
}
bool CLevelMonitor_settings::IsValidBits(long long bits) {
    return bits >= 8 && bits <= 32;
}

void CLevelMonitor_settings::save(const CString& path, const CString& section) const {
    CIniWriter ini(path);
    const char* s = section;
    ini.WriteInt(s, "Full span", fullSpan);
    ini.WriteDouble(s, "Average time", averageTime);
    ini.WriteDouble(s, "Max frequency", maxFrequency);
    ini.WriteDouble(s, "Min frequency", minFrequency);
    ini.WriteInt64(s, "Number of samples", numberOfSamples);
    ini.WriteInt(s, "Weight type", weightType);
    ini.WriteInt(s, "Wave recorder", waveRecorder);
    ini.WriteInt(s, "Wave convert MP3", waveConvertMp3);
    ini.WriteInt(s, "Wave decimate4", waveDecimate4);
    ini.WriteInt(s, "Wave recorder bits", waveRecorderBits);
    ini.WriteInt(s, "Filterbank enable", filterbankEnable);
    ini.WriteDouble(s, "Wave length minutes", waveLengthMinutes);
    ini.WriteDouble(s, "Longterm length seconds", longtermLengthSeconds);
    ini.WriteInt(s, "Longterm enable", longtermEnable);
    ini.WriteBool(s, "Trigger enable", triggerEnable ? TRUE : FALSE);
    ini.WriteDouble(s, "Trigger level dB", triggerLevel_dB);
    ini.WriteInt(s, "Trigger mode", triggerMode);
}

void CLevelMonitor_settings::load(const CString& path, const CString& section) {
    const CIniReader ini(path);
    const char* s = section;
    ReadCheckedInt(ini, s, "Full span", fullSpan, AnyInt);
    ReadCheckedDouble(ini, s, "Average time", averageTime, IsValidAverageTime);
    ReadCheckedDouble(ini, s, "Max frequency", maxFrequency, IsValidFrequency);
    ReadCheckedDouble(ini, s, "Min frequency", minFrequency, IsValidFrequency);
    const long long samples = ini.ReadInt64(s, "Number of samples", numberOfSamples);
    if (IsValidSampleCount(samples))
        numberOfSamples = static_cast<int32_t>(samples);
    ReadCheckedInt(ini, s, "Weight type", weightType, IsValidWeightType);
    ReadCheckedInt(ini, s, "Wave recorder", waveRecorder, AnyInt);
    ReadCheckedInt(ini, s, "Wave convert MP3", waveConvertMp3, AnyInt);
    ReadCheckedInt(ini, s, "Wave decimate4", waveDecimate4, AnyInt);
    ReadCheckedInt(ini, s, "Wave recorder bits", waveRecorderBits, IsValidBits);
    ReadCheckedInt(ini, s, "Filterbank enable", filterbankEnable, AnyInt);
    ReadCheckedDouble(ini, s, "Wave length minutes", waveLengthMinutes, AnyFinite);
    ReadCheckedDouble(ini, s, "Longterm length seconds", longtermLengthSeconds, AnyFinite);
    ReadCheckedInt(ini, s, "Longterm enable", longtermEnable, AnyInt);
    triggerEnable = ini.ReadBool(s, "Trigger enable", triggerEnable ? TRUE : FALSE) ? 1 : 0;
    ReadCheckedDouble(ini, s, "Trigger level dB", triggerLevel_dB, AnyFinite);
    ReadCheckedInt(ini, s, "Trigger mode", triggerMode, AnyInt);
}

void CLevelMonitor_settings::writeLAN(unsigned char out[kLANSize]) const {
    for (int i = 0; i < kLANSize; ++i)
        out[i] = 0;
    PutLEInt32(out + kActive, active);
    PutLEInt32(out + kFullSpan, fullSpan);
    PutLEDouble(out + kAverageTime, averageTime);
    PutLEDouble(out + kMaxFrequency, maxFrequency);
    PutLEDouble(out + kMinFrequency, minFrequency);
    PutLEInt32(out + kSamples, numberOfSamples);
    PutLEInt32(out + kWeightType, weightType);
    PutLEInt32(out + kWaveRecorder, waveRecorder);
    PutLEInt32(out + kWaveMp3, waveConvertMp3);
    PutLEInt32(out + kWaveDecimate4, waveDecimate4);
    PutLEInt32(out + kWaveBits, waveRecorderBits);
    PutLEInt32(out + kFilterbank, filterbankEnable);
    PutLEDouble(out + kWaveLength, waveLengthMinutes);
    PutLEDouble(out + kLongtermLength, longtermLengthSeconds);
    PutLEInt32(out + kLongtermEnable, longtermEnable);
    PutLEInt32(out + kTriggerEnable, triggerEnable);
    PutLEDouble(out + kTriggerLevel, triggerLevel_dB);
    PutLEInt32(out + kTriggerMode, triggerMode);
}

bool CLevelMonitor_settings::readLAN(const unsigned char* data, size_t size) {
    if (!data || size < static_cast<size_t>(kLANSize))
        return false;
    CLevelMonitor_settings r = *this;
    r.active = GetLEInt32(data + kActive);
    r.fullSpan = GetLEInt32(data + kFullSpan);
    r.averageTime = GetLEDouble(data + kAverageTime);
    r.maxFrequency = GetLEDouble(data + kMaxFrequency);
    r.minFrequency = GetLEDouble(data + kMinFrequency);
    r.numberOfSamples = GetLEInt32(data + kSamples);
    r.weightType = GetLEInt32(data + kWeightType);
    r.waveRecorder = GetLEInt32(data + kWaveRecorder);
    r.waveConvertMp3 = GetLEInt32(data + kWaveMp3);
    r.waveDecimate4 = GetLEInt32(data + kWaveDecimate4);
    r.waveRecorderBits = GetLEInt32(data + kWaveBits);
    r.filterbankEnable = GetLEInt32(data + kFilterbank);
    r.waveLengthMinutes = GetLEDouble(data + kWaveLength);
    r.longtermLengthSeconds = GetLEDouble(data + kLongtermLength);
    r.longtermEnable = GetLEInt32(data + kLongtermEnable);
    r.triggerEnable = GetLEInt32(data + kTriggerEnable);
    r.triggerLevel_dB = GetLEDouble(data + kTriggerLevel);
    r.triggerMode = GetLEInt32(data + kTriggerMode);
    if (!IsValidAverageTime(r.averageTime) || !IsValidSampleCount(r.numberOfSamples) ||
        !IsValidFrequency(r.minFrequency) || !IsValidFrequency(r.maxFrequency) ||
        !IsValidWeightType(r.weightType) || !IsValidBits(r.waveRecorderBits))
        return false;
    r.m_strPath = m_strPath;
    *this = r;
    return true;
}
