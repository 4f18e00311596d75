/*
 * Writes and reads the four figures of one band under a section the caller names. Save and Load
 * must use the same key texts: a key that differs would not be found, and Load would keep the
 * member's current value.
 */
#include "building/material_sample_band.h"

#include "common/ini_reader.h"
#include "common/ini_writer.h"

void CMaterialSampleBand::Save(CString path, CString section) const {
    CIniWriter ini(path);
    ini.WriteDouble(section, "Frequency", m_Frequency);
    ini.WriteDouble(section, "Delta L Ref", m_DeltaLRef);
    ini.WriteDouble(section, "RMS Ref", m_RMSRef);
    ini.WriteDouble(section, "RMS", m_RMS);
}

void CMaterialSampleBand::Load(CString path, CString section) {
    CIniReader ini(path);
    m_Frequency = ini.ReadDoubleOrDefault(section, "Frequency", m_Frequency);
    m_DeltaLRef = ini.ReadDoubleOrDefault(section, "Delta L Ref", m_DeltaLRef);
    m_RMSRef = ini.ReadDoubleOrDefault(section, "RMS Ref", m_RMSRef);
    m_RMS = ini.ReadDoubleOrDefault(section, "RMS", m_RMS);
}
