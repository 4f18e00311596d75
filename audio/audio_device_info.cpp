#include "audio/audio_device_info.h"

#include "common/ini_reader.h"
#include "common/ini_writer.h"

void CAudioDeviceInfo::setStereo48k() {
    m_nChannels = 2;
    m_nPreferredChannels = 2;
    m_supportedChannels.RemoveAll();
    m_supportedChannels.Add(1);
    m_supportedChannels.Add(2);
    m_dMaxSampleRate = 48000.0;
    m_dPreferredSampleRate = 48000.0;
    m_supportedSampleRates.RemoveAll();
    m_nMaxBitsPerSample = 16;
    m_nPreferredBitsPerSample = 16;
    m_supportedBitsPerSample.RemoveAll();
}

void CAudioDeviceInfo::setMono(double sampleRate) {
    m_nChannels = 1;
    m_nPreferredChannels = 1;
    m_supportedChannels.RemoveAll();
    m_dMaxSampleRate = sampleRate;
    m_dPreferredSampleRate = sampleRate;
    m_supportedSampleRates.RemoveAll();
    m_nMaxBitsPerSample = 16;
    m_nPreferredBitsPerSample = 16;
    m_supportedBitsPerSample.RemoveAll();
}

void CAudioDeviceInfo::writeIni(const CString& path, const CString& section) const {
    CIniWriter w(path);
    const char* s = section.GetString();
    w.WriteDouble(s, "Max sample rate", m_dMaxSampleRate);
    w.WriteDouble(s, "Preferred sample rate", m_dPreferredSampleRate);
    w.WriteDoubleArray(s, "Supported sample rates", m_supportedSampleRates);
    w.WriteInt(s, "Max bits per sample", m_nMaxBitsPerSample);
    w.WriteInt(s, "Preferred bits per sample", m_nPreferredBitsPerSample);
    w.WriteUIntArray(s, "Supported bits per sample", m_supportedBitsPerSample);
    w.WriteInt(s, "Number of physical channels", m_nChannels);
    w.WriteInt(s, "Preferred number of physical channels", m_nPreferredChannels);
    w.WriteUIntArray(s, "Supported number of physical channels", m_supportedChannels);
}

void CAudioDeviceInfo::writeServerIni(const CString& path, const CString& section) const {
    CIniWriter w(path);
    const char* s = section.GetString();
    w.WriteInt(s, "Number of physical channels", m_nChannels);
    w.WriteDouble(s, "Max sample rate", m_dMaxSampleRate);
    w.WriteDouble(s, "Preferred sample rate", m_dPreferredSampleRate);
    w.WriteDoubleArray(s, "Supported sample rates", m_supportedSampleRates);
}

void CAudioDeviceInfo::readIni(const CString& path, const CString& section) {
    CIniReader r(path);
    const char* s = section.GetString();
    m_dMaxSampleRate = r.ReadDouble(s, "Max sample rate", m_dMaxSampleRate);
    m_dPreferredSampleRate = r.ReadDouble(s, "Preferred sample rate", m_dPreferredSampleRate);
    r.ReadDoubleArray(s, "Supported sample rates", m_supportedSampleRates);
    m_nMaxBitsPerSample = r.ReadInt(s, "Max bits per sample", m_nMaxBitsPerSample);
    m_nPreferredBitsPerSample = r.ReadInt(s, "Preferred bits per sample", m_nPreferredBitsPerSample);
    r.ReadUIntArray(s, "Supported bits per sample", m_supportedBitsPerSample);
    m_nChannels = r.ReadInt(s, "Number of physical channels", m_nChannels);
    m_nPreferredChannels = r.ReadInt(s, "Preferred number of physical channels", m_nPreferredChannels);
    r.ReadUIntArray(s, "Supported number of physical channels", m_supportedChannels);
}
