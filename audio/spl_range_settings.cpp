#include "audio/spl_range_settings.h"

#include <cmath>
#include <cstdlib>

#include "common/ini_reader.h"
#include "common/ini_writer.h"

namespace {

const char* const kSection = "SPL Range settings";
const char* const kDeviceSection = "Device Info";

CString EntrySection(const CString& section, int i) {
    CString s;
    s.Format("%s.%i", section.GetString(), i);
    return s;
}

CString LevelText(double level) {
    CString s;
    s.Format("%.0f", level);
    return s;
}

double LeadingNumber(const CString& text) {
    return std::strtod(text.GetString(), nullptr);
}

} // namespace

CSPL_Range_settings::CSPL_Range_settings() {
    reset();
}

void CSPL_Range_settings::reset() {
    m_ranges.clear();
    m_strDescription.Empty();
    m_strComment.Empty();
    m_nRanges = 0;
    m_nAlternates = 1;
    m_nCurrentRange = 0;
    m_nDefaultRange = 0;
    m_nDefaultRangeRT60Chirp = 1;
    m_nSecondRT60Range = 1;
    m_dDefaultOffset_dB = 0.0;
    m_dMicBoostGain_dB = 0.0;
    m_nUSB_VID = 0;
    m_nUSB_PID = 0;
    m_nKnownDeviceID = -1;
    m_strUSBname.Empty();
    m_strMixerName.Empty();
    m_dSensitivity = 0.0;
    m_dRefVoltage = 0.0;
    m_dRefRMS_dB = 0.0;
    m_dRefMicSensitivity = 0.0;
    m_dXPoffset_dB = 0.0;
}

CString CSPL_Range_settings::SectionName(const CString& prefix) {
    if (prefix.IsEmpty())
        return kSection;
    return prefix + "." + kSection;
}

void CSPL_Range_settings::makeTable(int ranges, int alternates) {
    m_ranges.clear();
    if (ranges < 1 || alternates < 1)
        return;
    m_ranges.resize(static_cast<size_t>(ranges) * static_cast<size_t>(alternates));
}

CSPL_Range* CSPL_Range_settings::getEntry(int index) {
    return index >= 0 && index < getEntryCount() ? &m_ranges[static_cast<size_t>(index)] : nullptr;
}

const CSPL_Range* CSPL_Range_settings::getEntry(int index) const {
    return index >= 0 && index < getEntryCount() ? &m_ranges[static_cast<size_t>(index)] : nullptr;
}

void CSPL_Range_settings::writeSettings(const CString& path, const CString& section, bool serverForm) {
    if (m_nAlternates < 1)
        m_nAlternates = 1;
    CIniWriter w(path);
    const char* s = section.GetString();
    w.WriteInt(s, "Number of ranges", m_nRanges);
    w.WriteInt(s, "Number of alternate settings", m_nAlternates);
    w.WriteInt(s, "Default range", m_nDefaultRange);
    if (!serverForm)
        w.WriteInt(s, "Default range RT60 Chirp", m_nDefaultRangeRT60Chirp);
    w.WriteDouble(s, "Default offset dB", m_dDefaultOffset_dB);
    w.WriteDouble(s, "Mic boost gain dB", m_dMicBoostGain_dB);
    w.WriteHex(s, "USB VID", m_nUSB_VID);
    w.WriteHex(s, "USB PID", m_nUSB_PID);
    if (!serverForm)
        w.WriteInt(s, "Known device ID", m_nKnownDeviceID);
    w.WriteString(s, "USB name", m_strUSBname);
    w.WriteString(s, "Mixer name", m_strMixerName);
    w.WriteDouble(s, "Sensitivity", m_dSensitivity);
    w.WriteDouble(s, "Ref voltage", m_dRefVoltage);
    w.WriteDouble(s, "Ref RMS dB", m_dRefRMS_dB);
    w.WriteDouble(s, "Ref mic sensitivity mVPA", m_dRefMicSensitivity);
    w.WriteString(s, "Description", m_strDescription);
    w.WriteString(s, "Comment", m_strComment);
    w.WriteDouble(s, "XP offset dB", m_dXPoffset_dB);
    // Only the entries the table holds: the counts may have been set without one.
    long long entries = static_cast<long long>(m_nRanges) * m_nAlternates;
    for (long long i = 0; i < entries && i < getEntryCount(); ++i)
        m_ranges[static_cast<size_t>(i)].writeIni(path, EntrySection(section, static_cast<int>(i)));
}

void CSPL_Range_settings::writeIni(const CString& path, const CString& prefix) {
    writeSettings(path, SectionName(prefix), false);
    m_deviceInfo.writeIni(path, kDeviceSection);
}

void CSPL_Range_settings::writeServerIni(const CString& path, const CString& prefix) {
    writeSettings(path, SectionName(prefix), true);
    m_deviceInfo.writeServerIni(path, kDeviceSection);
}

void CSPL_Range_settings::readIni(const CString& path, const CString& prefix) {
    CString section = SectionName(prefix);
    reset();
    CIniReader r(path);
    const char* s = section.GetString();
    m_nRanges = r.ReadInt(s, "Number of ranges", m_nRanges);
    m_nAlternates = r.ReadInt(s, "Number of alternate settings", m_nAlternates);
    m_nDefaultRange = r.ReadInt(s, "Default range", m_nDefaultRange);
    m_nDefaultRangeRT60Chirp = r.ReadInt(s, "Default range RT60 Chirp", m_nDefaultRangeRT60Chirp);
    m_dDefaultOffset_dB = r.ReadDouble(s, "Default offset dB", m_dDefaultOffset_dB);
    m_dMicBoostGain_dB = r.ReadDouble(s, "Mic boost gain dB", m_dMicBoostGain_dB);
    m_nUSB_VID = r.ReadHex(s, "USB VID", m_nUSB_VID);
    m_nUSB_PID = r.ReadHex(s, "USB PID", m_nUSB_PID);
    m_nKnownDeviceID = r.ReadInt(s, "Known device ID", m_nKnownDeviceID);
    m_strUSBname = r.ReadString(s, "USB name", m_strUSBname);
    m_strMixerName = r.ReadString(s, "Mixer name", m_strMixerName);
    m_dSensitivity = r.ReadDouble(s, "Sensitivity", m_dSensitivity);
    m_dRefVoltage = r.ReadDouble(s, "Ref voltage", m_dRefVoltage);
    m_dRefRMS_dB = r.ReadDouble(s, "Ref RMS dB", m_dRefRMS_dB);
    m_dRefMicSensitivity = r.ReadDouble(s, "Ref mic sensitivity mVPA", m_dRefMicSensitivity);
    m_strDescription = r.ReadString(s, "Description", m_strDescription);
    m_strComment = r.ReadString(s, "Comment", m_strComment);
    if (m_nAlternates < 1)
        m_nAlternates = 1;
    long long entries = static_cast<long long>(m_nRanges) * m_nAlternates;
    if (m_nRanges > 0 && entries <= kMaxEntries) {
        makeTable(m_nRanges, m_nAlternates);
        for (int i = 0; i < getEntryCount(); ++i)
            m_ranges[static_cast<size_t>(i)].readIni(path, EntrySection(section, i));
    } else {
        // No table, and counts that say so, so that nobody walks entries that are not there.
        m_nRanges = 0;
        m_nAlternates = 1;
    }
    m_deviceInfo.readIni(path, kDeviceSection);
}

double CSPL_Range_settings::getScaleOffset_dB() const {
    const CSPL_Range* r = getCurrentRange();
    return r ? r->m_dScaleOffset_dB + m_dDefaultOffset_dB : 0.0;
}

int CSPL_Range_settings::findEntry(int range, double sampleRate) const {
    if (!hasTable() || range < 0 || range >= getEntryCount())
        return -1;
    if (sampleRate > 0 && m_ranges[static_cast<size_t>(range)].m_dSamplerate > 0) {
        for (int k = 0; k < m_nAlternates; ++k) {
            long long i = range + static_cast<long long>(k) * m_nRanges;
            if (i >= getEntryCount())
                break;
            if (std::fabs(m_ranges[static_cast<size_t>(i)].m_dSamplerate - sampleRate) < 0.1)
                return static_cast<int>(i);
        }
    }
    return range;
}

CSPL_Range* CSPL_Range_settings::getCurrentRange() {
    return getEntry(m_nCurrentRange);
}

const CSPL_Range* CSPL_Range_settings::getCurrentRange() const {
    return getEntry(m_nCurrentRange);
}

CString CSPL_Range_settings::getRangeText(int range, double sampleRate) const {
    const CSPL_Range* r = getEntry(findEntry(range, sampleRate));
    return r ? r->getText() : CString();
}

double CSPL_Range_settings::getCurrentRangeMin() const {
    const CSPL_Range* r = getCurrentRange();
    return r ? LeadingNumber(r->m_strNameMin) : 0.0;
}

double CSPL_Range_settings::getCurrentRangeMax() const {
    const CSPL_Range* r = getCurrentRange();
    return r ? LeadingNumber(r->m_strNameMax) : 0.0;
}

double CSPL_Range_settings::setSensitivity(double mVPerPa) {
    m_dSensitivity = mVPerPa;
    updateNamesForSensitivity();
    double offset = 94.0 - m_dRefRMS_dB;
    double ratio = (mVPerPa / 1000.0) / m_dRefVoltage;
    if (mVPerPa > 0 && m_dRefVoltage > 0 && std::isfinite(ratio))
        offset -= 20.0 * std::log10(ratio);
    return offset - getScaleOffset_dB();
}

void CSPL_Range_settings::updateNamesForSensitivity() {
    double d = 0.0;
    if (m_dRefMicSensitivity > 0 && m_dSensitivity > 0) {
        d = 20.0 * std::log10(m_dRefMicSensitivity / m_dSensitivity);
        if (!std::isfinite(d))
            d = 0.0;
    }
    for (CSPL_Range& r : m_ranges) {
        r.m_strNameMin = LevelText(r.m_dMinLevel_dB + d);
        r.m_strNameMax = LevelText(r.m_dMaxLevel_dB + d);
    }
}

void CSPL_Range_settings::updateNamesFromLevels() {
    for (CSPL_Range& r : m_ranges) {
        r.m_strNameMin = LevelText(r.m_dMinLevel_dB);
        r.m_strNameMax = LevelText(r.m_dMaxLevel_dB);
    }
}

void CSPL_Range_settings::beginPreset(int ranges, int alternates) {
    m_ranges.clear();
    m_dXPoffset_dB = 0.0;
    m_nRanges = ranges;
    m_nAlternates = alternates;
    makeTable(ranges, alternates);
    m_nCurrentRange = 0;
}
