#include "room/din18041_limits.h"

#include "common/ini_reader.h"
#include "common/ini_writer.h"

double CDIN18041_limits::GetMinFrequency() const {
    return m_version == kVersion2004 ? 60.0 : m_din2016.GetMinFrequency();
}

double CDIN18041_limits::GetMaxFrequency() const {
    return m_version == kVersion2004 ? 8000.0 : m_din2016.GetMaxFrequency();
}

double CDIN18041_limits::GetMaxLimit(double f) const {
    return m_version == kVersion2004 ? m_din2004.MaxLimit(f) : m_din2016.GetMaxLimit(f);
}

double CDIN18041_limits::GetMinLimit(double f) const {
    return m_version == kVersion2004 ? m_din2004.MinLimit(f) : m_din2016.GetMinLimit(f);
}

void CDIN18041_limits::Save(CString file, CString section) const {
    CIniWriter ini(file);
    ini.WriteInt(section, "Show DIN18041 limits", m_show);
    ini.WriteInt(section, "Version", m_version);
    m_din2016.Save(file, section + ".V2016");
    m_din2004.Save(file, section + ".V2004");
}

void CDIN18041_limits::Load(CString file, CString section) {
    Reset();
    CIniReader ini(file);
    m_show = ini.ReadInt(section, "Show DIN18041 limits", m_show);
    m_version = ini.ReadInt(section, "Version", m_version);
    m_din2016.Load(file, section + ".V2016");
    m_din2004.Load(file, section + ".V2004");
}

void CDIN18041_limits::Reset() {
    m_show = 1;
    m_version = kVersion2016;
    m_din2016.Reset();
    m_din2004.Reset();
}
