/*
 * Stores the three settings of one wideband in a named ini section and reads them back, using the
 * same keys both ways.
 */
#include "logging/spl_wideband_config.h"

#include "common/ini_reader.h"
#include "common/ini_writer.h"

void CSPL_WidebandConfig::save(const CString& file, const CString& section) const {
    CIniWriter ini(file);
    ini.WriteDouble(section.GetString(), "Frequency min", frequencyMin);
    ini.WriteDouble(section.GetString(), "Frequency max", frequencyMax);
    ini.WriteInt(section.GetString(), "Weighting", weighting);
}

void CSPL_WidebandConfig::load(const CString& file, const CString& section) {
    CIniReader ini(file);
    // With no entries in the section, a fresh object stays at 100 to 10000 Hz and weighting 0.
    frequencyMin = ini.ReadDouble(section.GetString(), "Frequency min", frequencyMin);
    frequencyMax = ini.ReadDouble(section.GetString(), "Frequency max", frequencyMax);
    weighting = ini.ReadInt(section.GetString(), "Weighting", weighting);
}
