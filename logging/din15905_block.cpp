#include "logging/din15905_block.h"

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "logging/din15905_protocol.h"

void CDIN15905_block::save(const CString& path, const CString& prefix) const {
    CIniWriter ini(path);
    const CString s = CDIN15905_protocol::SectionName(prefix, "DIN15905Block");
    ini.WriteTime(s, "Start", m_start);
    ini.WriteDouble(s, "Duration", m_duration);
    ini.WriteDouble(s, "LEQ A", m_LeqA);
    ini.WriteDouble(s, "Peak C", m_PeakC);
}

void CDIN15905_block::load(const CString& path, const CString& prefix) {
    CIniReader ini(path);
    const CString s = CDIN15905_protocol::SectionName(prefix, "DIN15905Block");
    m_start = ini.ReadTime(s, "Start", m_start);
    m_duration = ini.ReadDouble(s, "Duration", m_duration);
    m_LeqA = ini.ReadDouble(s, "LEQ A", m_LeqA);
    m_PeakC = ini.ReadDouble(s, "Peak C", m_PeakC);
}
