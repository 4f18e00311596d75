#include "settings/axis_range_preset.h"

#include "common/ini_reader.h"
#include "common/ini_writer.h"

int CAxisRangePreset::isValid() const {
    return m_max > m_min ? 1 : 0; // false for a NaN on either side
}

void CAxisRangePreset::load(const CString& file, const CString& section) {
    CIniReader ini(file);
    m_min = ini.ReadDouble(section, "Min", m_min);
    m_max = ini.ReadDouble(section, "Max", m_max);
    if (isValid())
        m_valid = 1;
}

void CAxisRangePreset::save(const CString& file, const CString& section) const {
    CIniWriter ini(file);
    ini.WriteDouble(section, "Min", m_min);
    ini.WriteDouble(section, "Max", m_max);
}
