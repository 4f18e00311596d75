#include "audio/spl_range.h"

#include "common/ini_reader.h"
#include "common/ini_writer.h"

CString CSPL_Range::getText() const {
    return m_strNameMin + "-" + m_strNameMax + m_strUnit;
}

void CSPL_Range::writeIni(const CString& path, const CString& section) const {
    CIniWriter w(path);
    const char* s = section.GetString();
    w.WriteString(s, "Name", m_strName);
    w.WriteString(s, "Name min", m_strNameMin);
    w.WriteString(s, "Name max", m_strNameMax);
    w.WriteDouble(s, "Min level dB", m_dMinLevel_dB);
    w.WriteDouble(s, "Max level dB", m_dMaxLevel_dB);
    w.WriteInt(s, "Mic boost on", m_nMicBoostOn);
    w.WriteDouble(s, "Mic volume percent", m_dMicVolumePercent);
    w.WriteDouble(s, "Mic volume percent CH2", m_dMicVolumePercentCH2);
    w.WriteDouble(s, "Channel offset dB", m_dChannelOffset_dB);
    w.WriteInt(s, "Channel mode", m_nChannelMode);
    w.WriteDouble(s, "Scale offset dB", m_dScaleOffset_dB);
    w.WriteDouble(s, "Samplerate", m_dSamplerate);
    w.WriteDouble(s, "XP offset dB", m_dXPoffset_dB);
}

void CSPL_Range::readIni(const CString& path, const CString& section) {
    CIniReader r(path);
    const char* s = section.GetString();
    m_strName = r.ReadString(s, "Name", m_strName);
    m_strNameMin = r.ReadString(s, "Name min", m_strNameMin);
    m_strNameMax = r.ReadString(s, "Name max", m_strNameMax);
    m_dMinLevel_dB = r.ReadDouble(s, "Min level dB", m_dMinLevel_dB);
    m_dMaxLevel_dB = r.ReadDouble(s, "Max level dB", m_dMaxLevel_dB);
    m_nMicBoostOn = r.ReadInt(s, "Mic boost on", m_nMicBoostOn);
    m_dMicVolumePercent = r.ReadDouble(s, "Mic volume percent", m_dMicVolumePercent);
    m_dScaleOffset_dB = r.ReadDouble(s, "Scale offset dB", m_dScaleOffset_dB);
    m_dMicVolumePercentCH2 = r.ReadDouble(s, "Mic volume percent CH2", m_dMicVolumePercentCH2);
    m_dChannelOffset_dB = r.ReadDouble(s, "Channel offset dB", m_dChannelOffset_dB);
    m_nChannelMode = r.ReadInt(s, "Channel mode", m_nChannelMode);
    m_dSamplerate = r.ReadDouble(s, "Samplerate", m_dSamplerate);
}
