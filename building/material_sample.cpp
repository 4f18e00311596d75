/*
 * Fills, stores and evaluates the record of one covering sample. A new record starts as a 16-band
 * default sample; Load then overlays it with what the INI file holds, and Save writes it back
 * under the same keys. Both hand each band its own section, whose name comes from
 * MaterialBandSection, so the two directions must keep using that one function. GetDeltaL works
 * from the bands as they stand and stores nothing.
 */
#include "building/material_sample.h"

#include <algorithm>

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "platform/system/profile.h"

namespace {

struct DefaultBand {
    double frequency, deltaLRef, level;
};

// A typical covering: the known improvement and the level measured below it, equal now and at
// calibration, so that the record evaluates to its reference improvement.
const DefaultBand kDefaultBands[CMaterialSample::kDefaultBands] = {
    {100, 1.9, 63.4},   {125, 2.7, 65.0},   {160, 1.5, 69.2},   {200, 2.3, 67.1},
    {250, 3.7, 68.6},   {315, 3.3, 68.2},   {400, 5.3, 66.4},   {500, 7.9, 63.7},
    {630, 10.1, 62.5},  {800, 15.6, 58.9},  {1000, 25.3, 48.9}, {1250, 32.9, 42.0},
    {1600, 32.9, 42.2}, {2000, 38.9, 36.7}, {2500, 42.4, 33.8}, {3150, 47.3, 28.5},
};

} // namespace

// The index counts from 0: section "Sample" and band 3 give "Sample.Band_3".
CString MaterialBandSection(const CString& section, int i) {
    CString s;
    s.Format("%s.Band_%i", section.GetString(), i);
    return s;
}

// m_Date copies m_DateRef, which is initialised first because the class declares it first;
// swapping the two declarations would copy an unset time. Bands 16 to 63 keep the zeros of their
// own initialisers.
CMaterialSample::CMaterialSample() : m_DateRef(CTime::GetCurrentTime()), m_Date(m_DateRef) {
    for (int i = 0; i < kDefaultBands; i++) {
        // The leading :: picks the table above; without it the name would mean the class's band
        // count of 16.
        m_Bands[i].m_Frequency = ::kDefaultBands[i].frequency;
        m_Bands[i].m_DeltaLRef = ::kDefaultBands[i].deltaLRef;
        m_Bands[i].m_RMS = ::kDefaultBands[i].level;
        m_Bands[i].m_RMSRef = ::kDefaultBands[i].level;
    }
}

int CMaterialSample::GetBandsInUse() const {
    return std::clamp(m_BandCount, 0, kMaxBands);
}

// Bounded by the array, not by the bands in use: an index past m_BandCount still answers from its
// stored fields.
double CMaterialSample::GetDeltaL(int i) const {
    if (i < 0 || i >= kMaxBands)
        return 0.0;
    const CMaterialSampleBand& b = m_Bands[i];
    // For the default 500 Hz band, a level risen from 63.7 to 65.7 dB leaves 7.9 - 2.0 = 5.9 dB.
    return b.m_DeltaLRef - (b.m_RMS - b.m_RMSRef);
}

void CMaterialSample::Save(CString path, CString section) const {
    // One rewrite of the file for the whole record.
    ProfileWriteBatch batch;
    CIniWriter ini(path);
    ini.WriteInt(section, "Number of bands", m_BandCount);
    ini.WriteString(section, "Manufacturer", m_Manufacturer);
    ini.WriteString(section, "Name", m_Name);
    ini.WriteString(section, "Type", m_Type);
    ini.WriteDouble(section, "Freq min", m_FreqMin);
    ini.WriteDouble(section, "Freq max", m_FreqMax);
    ini.WriteDouble(section, "Reference Delta LW", m_ReferenceDeltaLw);
    ini.WriteDouble(section, "Delta LW", m_DeltaLw);
    ini.WriteDouble(section, "Temperature", m_Temperature);
    ini.WriteDouble(section, "Humidity", m_Humidity);
    ini.WriteDouble(section, "Temperature Ref", m_TemperatureRef);
    ini.WriteDouble(section, "Humidity Ref", m_HumidityRef);
    ini.WriteTime(section, "Date", m_Date);
    ini.WriteTime(section, "Date ref", m_DateRef);
    const int bands = GetBandsInUse();
    // Each band opens a writer of its own on the same path; the batch above is still alive here
    // and spans them.
    for (int i = 0; i < bands; i++)
        m_Bands[i].Save(path, MaterialBandSection(section, i));
}

void CMaterialSample::Load(CString path, CString section) {
    CIniReader ini(path);
    // The record holds 64 bands: a damaged count still loads the first 64 of them.
    m_BandCount = std::clamp(ini.ReadIntOrDefault(section, "Number of bands", m_BandCount), 0, kMaxBands);
    m_Manufacturer = ini.ReadString(section, "Manufacturer", m_Manufacturer);
    m_Name = ini.ReadString(section, "Name", m_Name);
    m_Type = ini.ReadString(section, "Type", m_Type);
    m_FreqMin = ini.ReadDoubleOrDefault(section, "Freq min", m_FreqMin);
    m_FreqMax = ini.ReadDoubleOrDefault(section, "Freq max", m_FreqMax);
    m_ReferenceDeltaLw = ini.ReadDoubleOrDefault(section, "Reference Delta LW", m_ReferenceDeltaLw);
    m_DeltaLw = ini.ReadDoubleOrDefault(section, "Delta LW", m_DeltaLw);
    m_Temperature = ini.ReadDoubleOrDefault(section, "Temperature", m_Temperature);
    m_Humidity = ini.ReadDoubleOrDefault(section, "Humidity", m_Humidity);
    m_TemperatureRef = ini.ReadDoubleOrDefault(section, "Temperature Ref", m_TemperatureRef);
    m_HumidityRef = ini.ReadDoubleOrDefault(section, "Humidity Ref", m_HumidityRef);
    m_Date = ini.ReadTime(section, "Date", m_Date);
    m_DateRef = ini.ReadTime(section, "Date ref", m_DateRef);
    // A file with fewer bands leaves the array entries past its count as they were.
    for (int i = 0; i < m_BandCount; i++)
        m_Bands[i].Load(path, MaterialBandSection(section, i));
}
