#include "dsp/iir_filter_settings.h"

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/string_split.h"
#include "platform/framework/archive.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void putI32(unsigned char* p, int v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(u >> (8 * i));
}

void putF64(unsigned char* p, double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<unsigned char>(u >> (8 * i));
}

int getI32(const unsigned char* p) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int>(u);
}

double getF64(const unsigned char* p) {
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u |= static_cast<uint64_t>(p[i]) << (8 * i);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

} // namespace

void CIIRfilterSettings::SetDefaults() {
    *this = CIIRfilterSettings();
    m_enable = 0;
}

CString CIIRfilterSettings::ToText(int first, int second) const {
    CString s;
    s.Format("%i; %i; %i; %i; %i; %i; %i; %e; %e; %e; %e", first, second, m_enable, m_prototype, m_cascade,
             m_order, m_stopband, m_frequencyLow, m_frequencyHigh, m_passbandRipple, m_stopbandAttenuation);
    return s;
}

int CIIRfilterSettings::FromText(const CString& line, int* first, int* second) {
    SetDefaults();
    CStringArray list;
    SplitString(line, ";", list);
    std::vector<std::string> parts;
    for (int i = 0; i < list.GetSize(); ++i)
        parts.push_back(list[i].str());
    if (parts.size() == 1 && parts[0].find_first_not_of(" \t\r\n") == std::string::npos)
        parts.clear();
    auto toInt = [](const std::string& s) { return static_cast<int>(std::strtol(s.c_str(), nullptr, 10)); };
    auto toDouble = [](const std::string& s) { return std::strtod(s.c_str(), nullptr); };
    const int n = static_cast<int>(parts.size());
    for (int i = 0; i < n && i < 11; ++i) {
        const std::string& p = parts[static_cast<size_t>(i)];
        switch (i) {
        case 0:
            if (first)
                *first = toInt(p);
            break;
        case 1:
            if (second)
                *second = toInt(p);
            break;
        case 2:
            m_enable = toInt(p);
            break;
        case 3:
            m_prototype = toInt(p);
            break;
        case 4:
            m_cascade = toInt(p);
            break;
        case 5:
            m_order = toInt(p);
            break;
        case 6:
            m_stopband = toInt(p);
            break;
        case 7:
            m_frequencyLow = toDouble(p);
            break;
        case 8:
            m_frequencyHigh = toDouble(p);
            break;
        case 9:
            m_passbandRipple = toDouble(p);
            break;
        case 10:
            m_stopbandAttenuation = toDouble(p);
            break;
        }
    }
    return n;
}

void CIIRfilterSettings::ToBytes(unsigned char out[kRecordSize]) const {
    std::memset(out, 0, kRecordSize);
    putI32(out + 0, m_enable);
    putF64(out + 8, m_frequencyHigh);
    putF64(out + 16, m_frequencyLow);
    putI32(out + 24, m_order);
    putI32(out + 28, m_stopband);
    putI32(out + 32, m_prototype);
    putF64(out + 40, m_passbandRipple);
    putF64(out + 48, m_stopbandAttenuation);
    putI32(out + 56, m_cascade);
}

void CIIRfilterSettings::FromBytes(const unsigned char in[kRecordSize]) {
    m_enable = getI32(in + 0);
    m_frequencyHigh = getF64(in + 8);
    m_frequencyLow = getF64(in + 16);
    m_order = getI32(in + 24);
    m_stopband = getI32(in + 28);
    m_prototype = getI32(in + 32);
    m_passbandRipple = getF64(in + 40);
    m_stopbandAttenuation = getF64(in + 48);
    m_cascade = getI32(in + 56);
}

bool CIIRfilterSettings::operator==(const CIIRfilterSettings& o) const {
    return m_enable == o.m_enable && m_frequencyHigh == o.m_frequencyHigh &&
           m_frequencyLow == o.m_frequencyLow && m_order == o.m_order && m_stopband == o.m_stopband &&
           m_prototype == o.m_prototype && m_passbandRipple == o.m_passbandRipple &&
           m_stopbandAttenuation == o.m_stopbandAttenuation && m_cascade == o.m_cascade;
}

bool CIIRfilterSettings::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        unsigned char bytes[kRecordSize];
        ToBytes(bytes);
        ar << static_cast<int32_t>(kRecordSize);
        ar.Write(bytes, kRecordSize);
        return true;
    }
    int32_t length = 0;
    ar >> length;
    if (length != kRecordSize) {
        // Skip a record of another layout; a damaged length runs into the end of the archive.
        unsigned char skip[256];
        for (int32_t left = length; left > 0;) {
            const int32_t n = left < 256 ? left : 256;
            ar.EnsureRead(skip, static_cast<UINT>(n));
            left -= n;
        }
        return false;
    }
    unsigned char bytes[kRecordSize];
    ar.EnsureRead(bytes, kRecordSize);
    FromBytes(bytes);
    return true;
}

void CIIRfilterSettings::WriteIni(CIniWriter& ini, const char* section) const {
    ini.WriteInt(section, "Stopband", m_stopband);
    ini.WriteInt(section, "Order", m_order);
    ini.WriteInt(section, "Prototype", m_prototype);
    ini.WriteDouble(section, "Frequency low", m_frequencyLow);
    ini.WriteDouble(section, "Frequency high", m_frequencyHigh);
    ini.WriteDouble(section, "Passband ripple", m_passbandRipple);
    ini.WriteDouble(section, "Stopband Attenuation", m_stopbandAttenuation);
    ini.WriteInt(section, "Cascade", m_cascade);
    ini.WriteInt(section, "Enable", m_enable);
}

void CIIRfilterSettings::ReadIni(const CIniReader& ini, const char* section) {
    m_stopband = ini.ReadInt(section, "Stopband", m_stopband);
    m_order = ini.ReadInt(section, "Order", m_order);
    m_prototype = ini.ReadInt(section, "Prototype", m_prototype);
    m_frequencyLow = ini.ReadDouble(section, "Frequency low", m_frequencyLow);
    m_frequencyHigh = ini.ReadDouble(section, "Frequency high", m_frequencyHigh);
    m_passbandRipple = ini.ReadDouble(section, "Passband ripple", m_passbandRipple);
    m_stopbandAttenuation = ini.ReadDouble(section, "Stopband Attenuation", m_stopbandAttenuation);
    m_cascade = ini.ReadInt(section, "Cascade", m_cascade);
    m_enable = ini.ReadInt(section, "Enable", m_enable);
}
