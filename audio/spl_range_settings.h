#pragma once
// CSPL_Range_settings: what the program knows of the input device's measuring ranges: the calibration
// reference, the table of ranges (one entry per range and supported sample rate), the current and
// default range, the device's identity and its capability profile. One INI form serves the calibration
// file, the start-up files and the capture server's range file.
//
// Without a table (or with a current range outside it) getCurrentRange gives none, getScaleOffset_dB,
// getCurrentRangeMin and getCurrentRangeMax give 0 and getRangeText an empty text. A Sensitivity or Ref
// mic sensitivity of 0 or less leaves the names at the plain levels, and a Ref voltage or Sensitivity of
// 0 or less leaves the voltage term out of the calibration offset, so both stay finite.
#include <vector>

#include "audio/audio_device_info.h"
#include "audio/spl_range.h"
#include "platform/base/cstring.h"

class CSPL_Range_settings {
public:
    // A file that claims more entries than this (ranges x alternates) has no table: no preset comes
    // near it, and the counts of a damaged or hostile file must not size an allocation.
    static constexpr long long kMaxEntries = 4096;

    CSPL_Range_settings();
    virtual ~CSPL_Range_settings() = default;
    CSPL_Range_settings(const CSPL_Range_settings&) = delete;
    CSPL_Range_settings& operator=(const CSPL_Range_settings&) = delete;

    // Every field to its reset value and no table; the device profile stays.
    void reset();
    void writeIni(const CString& path, const CString& prefix);
    // The capture server's form: no "Default range RT60 Chirp", no "Known device ID" and the profile's
    // reduced "Device Info".
    void writeServerIni(const CString& path, const CString& prefix);
    void readIni(const CString& path, const CString& prefix);

    double getScaleOffset_dB() const;
    // The entry of the range's alternate for the sample rate, the range's own index when none matches,
    // -1 without a table or for a range outside it.
    int findEntry(int range, double sampleRate) const;
    CSPL_Range* getCurrentRange();
    const CSPL_Range* getCurrentRange() const;
    // Makes the range the current one; a range outside 0 .. ranges - 1 (or any without a table) leaves
    // the current range as it is. The entry's alternate follows the sample rate (findEntry).
    void selectRange(int range);
    CString getRangeText(int range, double sampleRate) const;
    double getCurrentRangeMin() const;
    double getCurrentRangeMax() const;
    // Stores the sensitivity (mV/Pa), renames the ranges and returns the calibration offset in dB.
    double setSensitivity(double mVPerPa);
    void updateNamesForSensitivity();
    void updateNamesFromLevels();

    // Entries of the table (ranges x alternates; entry of range r, alternate k at r + k * ranges).
    int getEntryCount() const { return static_cast<int>(m_ranges.size()); }
    CSPL_Range* getEntry(int index);
    const CSPL_Range* getEntry(int index) const;
    bool hasTable() const { return !m_ranges.empty(); }
    // Replaces the table by ranges x alternates fresh entries (none when either is below 1); the counts
    // stay as they are.
    void makeTable(int ranges, int alternates);

    // Device presets (the values depend on the reported operating-system version).
    void setPresetUsbHead();
    void setPresetUsbMic();
    void setPresetEmu0202();
    void setPresetSpartan();
    void setPresetDT9847();
    void setPresetNerix4S();
    void setPresetNerix4S_CH2();
    void setPresetNerix4S_V1SA();
    void setPresetDigiducer();
    void setPresetNerix5T();
    void setPresetNerix2S();
    void setPresetUltramic192k();
    void setPresetUltramic250k();
    void setPresetBK4179();

    CAudioDeviceInfo m_deviceInfo;
    CString m_strDescription;
    CString m_strComment;
    int m_nRanges = 0;
    int m_nAlternates = 1;
    int m_nCurrentRange = 0;
    int m_nDefaultRange = 0;
    int m_nDefaultRangeRT60Chirp = 1;
    int m_nSecondRT60Range = 1;
    // The sample rate the range texts were last listed for (the range boxes store it); not part of the
    // file forms.
    double m_dSampleRate = 0.0;
    double m_dDefaultOffset_dB = 0.0;
    double m_dMicBoostGain_dB = 0.0;
    int m_nUSB_VID = 0;
    int m_nUSB_PID = 0;
    int m_nKnownDeviceID = -1;
    CString m_strUSBname;
    CString m_strMixerName;
    double m_dSensitivity = 0.0;
    double m_dRefVoltage = 0.0;
    double m_dRefRMS_dB = 0.0;
    double m_dRefMicSensitivity = 0.0;
    double m_dXPoffset_dB = 0.0;

private:
    static CString SectionName(const CString& prefix);
    void writeSettings(const CString& path, const CString& section, bool serverForm);
    // First preset steps: no table, XP offset 0, a fresh table, current range 0.
    void beginPreset(int ranges, int alternates);

    std::vector<CSPL_Range> m_ranges;
};
