// The set file of CBuildingAcousticsRecord: one settings file with the inputs of a measurement, its level
// records' band data in binary side files, and one settings file per element of the position arrays.
#include <algorithm>

#include "building/building_acoustics_record.h"
#include "common/file_helpers.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"

namespace {

const char* const kRXRT60 = "RX RT60";
const char* const kTXRT60 = "TX RT60";
const char* const kWideband = "RT60 wideband";
const char* const kEnvironmental = "Environmental";
const char* const kGeometry = "Geometrie";
const char* const kSetup = "Setup";
const char* const kDescription = "Description";
const char* const kArrays = "Measurement array";

struct LevelSection {
    CLevelResult CBuildingAcousticsRecord::*record;
    const char* section;
};
const LevelSection kLevelSections[] = {
    {&CBuildingAcousticsRecord::m_RXLevel, "RX level"},
    {&CBuildingAcousticsRecord::m_RXLevelCovered, "RX level mit Auflage"},
    {&CBuildingAcousticsRecord::m_RXNoise, "RX noise"},
    {&CBuildingAcousticsRecord::m_TXLevel, "TX level"},
    {&CBuildingAcousticsRecord::m_TXNoise, "TX noise"},
};

struct LevelArray {
    CLevelResultArray CBuildingAcousticsRecord::*array;
    const char* sizeKey;
    const char* elementSection; // filled with the 1-based element number
};
const LevelArray kLevelArrays[] = {
    {&CBuildingAcousticsRecord::m_TXLevelArray, "TX level array size", "TX_level_array_%i"},
    {&CBuildingAcousticsRecord::m_RXLevelArray, "RX level array size", "RX_level_array_%i"},
    {&CBuildingAcousticsRecord::m_RXNoiseArray, "RX noise array size", "RX_noise_array_%i"},
};
const char* const kReverbSizeKey = "RX reverb array size";
const char* const kReverbElementSection = "RX_reverb_array_%i";

CString ElementSection(const char* format, int number) {
    CString s;
    s.Format(format, number);
    return s;
}

// The element's own settings file beside the set: the set's path, "_" and the element's section.
CString ElementFile(const CString& path, const CString& section) {
    return path + "_" + section;
}

// A size key of a file: 0 when it is negative or above the bound.
int BoundedArraySize(const CIniReader& ini, const char* key) {
    int size = ini.ReadInt(kArrays, key, 0);
    return size < 0 || size > CBuildingAcousticsRecord::kMaxArraySize ? 0 : size;
}

int ReadModeOr(const CString& path, int fallback) {
    CIniReader ini(path);
    return ini.ReadInt(kSetup, "Mode", ini.ReadInt(kGeometry, "Mode", fallback));
}

} // namespace

int CBuildingAcousticsRecord::ReadMode(CString path) {
    return ReadModeOr(path, -1);
}

void CBuildingAcousticsRecord::LoadDescription(CString path) {
    m_Description.Load(path, kSetup);
}

void CBuildingAcousticsRecord::Save(CString path) {
    CIniWriter ini(path);
    for (const LevelSection& s : kLevelSections) {
        CLevelResult& record = this->*s.record;
        record.binaryFormat = 1;
        record.sectionInBinaryName = 1;
        record.save(path, s.section);
    }
    m_RXReverb.Save(path, kRXRT60);
    ini.WriteDouble(kRXRT60, kWideband, m_RXReverbWideband);
    m_TXReverb.Save(path, kTXRT60);
    ini.WriteDouble(kTXRT60, kWideband, m_TXReverbWideband);

    ini.WriteDouble(kEnvironmental, "Temperature", m_Temperature);
    ini.WriteDouble(kEnvironmental, "Static pressure", m_StaticPressure);
    ini.WriteDouble(kGeometry, "RX Volume", m_RXVolume);
    ini.WriteDouble(kGeometry, "Wall area", m_WallArea);
    ini.WriteDouble(kGeometry, "Radius", m_Radius);

    ini.WriteInt(kSetup, "Frequency range mode", m_FrequencyRangeMode);
    ini.WriteInt(kSetup, "Mode", m_Mode);
    ini.WriteInt(kSetup, "Sub Mode", m_SubMode);
    ini.WriteInt(kSetup, "Sub Mode Reporting", m_SubModeReporting);
    m_Description.Save(path, kSetup);
    ini.WriteInt(kSetup, "DIN16283_1", m_UsePositions);

    ini.WriteString(kDescription, "Description", m_Comment);

    for (const LevelArray& a : kLevelArrays) {
        CLevelResultArray& array = this->*a.array;
        ini.WriteInt(kArrays, a.sizeKey, array.GetSize());
        for (int n = 1; n <= array.GetSize(); n++) {
            CLevelResult& element = array[n - 1];
            element.binaryFormat = 1;
            element.sectionInBinaryName = 0;
            const CString section = ElementSection(a.elementSection, n);
            element.save(ElementFile(path, section), section);
        }
    }
    ini.WriteInt(kArrays, kReverbSizeKey, m_RXReverbArray.GetSize());
    for (int n = 1; n <= m_RXReverbArray.GetSize(); n++) {
        const CString section = ElementSection(kReverbElementSection, n);
        m_RXReverbArray[n - 1].Save(ElementFile(path, section), section);
    }
    ini.WriteInt(kArrays, "TX_level_LS_positions", m_TXPositionCount);
    ini.WriteInt(kArrays, "RX_level_LS_positions", m_RXPositionCount);
    ini.WriteUIntArray(kArrays, "TX_level_mic_positions", m_TXMicCounts);
    ini.WriteUIntArray(kArrays, "RX_level_mic_positions", m_RXMicCounts);
}

void CBuildingAcousticsRecord::Load(CString path) {
    const int subMode = m_SubMode;
    CIniReader ini(path);
    if (ReadModeOr(path, m_Mode) != m_Mode) {
        LoadDescription(path);
        m_RXVolume = ini.ReadDouble(kGeometry, "RX Volume", m_RXVolume);
        m_WallArea = ini.ReadDouble(kGeometry, "Wall area", m_WallArea);
        return;
    }
    Reset();
    for (const LevelSection& s : kLevelSections)
        (this->*s.record).load(path, s.section);
    m_RXReverb.Load(path, kRXRT60);
    m_RXReverbWideband = ini.ReadDouble(kRXRT60, kWideband, m_RXReverbWideband);
    m_TXReverb.Load(path, kTXRT60);
    m_TXReverbWideband = ini.ReadDouble(kTXRT60, kWideband, m_TXReverbWideband);

    m_RXVolume = ini.ReadDouble(kGeometry, "RX Volume", m_RXVolume);
    m_WallArea = ini.ReadDouble(kGeometry, "Wall area", m_WallArea);
    m_Radius = ini.ReadDouble(kGeometry, "Radius", m_Radius);
    m_FrequencyRangeMode = ini.ReadInt(kGeometry, "Frequency range mode", m_FrequencyRangeMode);
    m_Mode = ini.ReadInt(kGeometry, "Mode", m_Mode);

    m_FrequencyRangeMode = ini.ReadInt(kSetup, "Frequency range mode", m_FrequencyRangeMode);
    m_Mode = ini.ReadInt(kSetup, "Mode", m_Mode);
    m_SubMode = ini.ReadInt(kSetup, "Sub Mode", m_SubMode);
    m_SubModeReporting = ini.ReadInt(kSetup, "Sub Mode Reporting", m_SubModeReporting);
    m_Description.Load(path, kSetup);
    m_UsePositions = ini.ReadInt(kSetup, "DIN16283_1", m_UsePositions);

    m_Comment = ini.ReadString(kDescription, "Description", m_Comment);

    m_Temperature = ini.ReadDouble(kEnvironmental, "Temperature", m_Temperature);
    m_StaticPressure = ini.ReadDouble(kEnvironmental, "Static pressure", m_StaticPressure);

    m_TXPositionCount = ini.ReadInt(kArrays, "TX_level_LS_positions", m_TXPositionCount);
    m_RXPositionCount = ini.ReadInt(kArrays, "RX_level_LS_positions", m_RXPositionCount);
    ini.ReadUIntArray(kArrays, "TX_level_mic_positions", m_TXMicCounts);
    ini.ReadUIntArray(kArrays, "RX_level_mic_positions", m_RXMicCounts);
    for (const LevelArray& a : kLevelArrays) {
        CLevelResultArray& array = this->*a.array;
        ClearLevelArray(array);
        array.SetSize(BoundedArraySize(ini, a.sizeKey));
        for (int n = 1; n <= array.GetSize(); n++) {
            const CString section = ElementSection(a.elementSection, n);
            const CString file = ElementFile(path, section);
            array[n - 1].reset();
            if (FileExistsLong(file))
                array[n - 1].load(file, section);
        }
    }
    ClearReverbArray(m_RXReverbArray);
    m_RXReverbArray.SetSize(BoundedArraySize(ini, kReverbSizeKey));
    for (int n = 1; n <= m_RXReverbArray.GetSize(); n++) {
        const CString section = ElementSection(kReverbElementSection, n);
        const CString file = ElementFile(path, section);
        m_RXReverbArray[n - 1].Clear();
        if (FileExistsLong(file))
            m_RXReverbArray[n - 1].Load(file, section);
    }
    m_SubMode = subMode;
}
