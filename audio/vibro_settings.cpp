#include "audio/vibro_settings.h"

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "texts/lang_string.h"

namespace {

struct UnitEntry {
    const char* text;
    double factor;
};

// Display units per SI unit, by quantity (acceleration, velocity, displacement) and unit index.
constexpr int kUnits = 4;
const UnitEntry kUnitTable[3][kUnits] = {
    {{"m/s\xC2\xB2", 1.0}, {"g", 0.1019367991845056}, {"cm/s\xC2\xB2", 100.0}, {"mm/s\xC2\xB2", 1000.0}},
    {{"m/s", 1.0}, {"cm/s", 100.0}, {"mm/s", 1000.0}, {nullptr, 1.0}},
    {{"m", 1.0}, {"cm", 100.0}, {"mm", 1000.0}, {nullptr, 1.0}},
};

const UnitEntry* FindUnit(int mode, int unit) {
    if (mode < 0 || mode > 2 || unit < 0 || unit >= kUnits || !kUnitTable[mode][unit].text)
        return nullptr;
    return &kUnitTable[mode][unit];
}

} // namespace

void CVibroSettings::reset() {
    m_nIntegrationMode = 0;
    m_nAppliedMode = -1;
    m_nScaleModeA = 0;
    m_nScaleModeV = 0;
    m_nScaleModeS = 0;
    m_nDisplayLogMode = 1;
    m_dSensitivityUser = 100.0;
    m_nSensitivityUnitVolt = 0;
    m_nSensitivityUnitA = 1;
    m_nRawInput = 0;
    m_dSensitivityFactor = 0.0;
    m_dReferenceAcceleration = 100.0;
    m_nReferenceAccelerationUnit = 3;
}

int CVibroSettings::resolveUnit(int mode, int unit) const {
    if (unit != -1)
        return unit;
    switch (mode) {
    case 0:
        return m_nScaleModeA;
    case 1:
        return m_nScaleModeV;
    case 2:
        return m_nScaleModeS;
    default:
        return -1;
    }
}

double CVibroSettings::getUnitFactor(int mode, int unit) const {
    mode = resolveMode(mode);
    const UnitEntry* e = FindUnit(mode, resolveUnit(mode, unit));
    return e ? e->factor : 1.0;
}

CString CVibroSettings::getUnitText(int mode, int unit) const {
    mode = resolveMode(mode);
    const UnitEntry* e = FindUnit(mode, resolveUnit(mode, unit));
    return e ? CString(e->text) : CString();
}

CString CVibroSettings::getModeLetter(int mode) const {
    static const char* const kLetters[3] = {"a", "v", "s"};
    mode = resolveMode(mode);
    return mode >= 0 && mode <= 2 ? CString(kLetters[mode]) : CString();
}

CString CVibroSettings::getModeText(int mode) const {
    mode = resolveMode(mode);
    return mode >= 0 && mode <= 2 ? GetLangString(1000840 + mode) : CString();
}

CString CVibroSettings::getVoltUnitText(int unit) const {
    if (unit == -1)
        unit = m_nSensitivityUnitVolt;
    if (unit == 0)
        return "mV";
    if (unit == 1)
        return "V";
    return CString();
}

void CVibroSettings::updateScale() {
    double factor = m_dSensitivityUser;
    if (m_nSensitivityUnitVolt == 0)
        factor *= 1000.0;
    m_dSensitivityFactor = factor * getUnitFactor(0, m_nSensitivityUnitA);
}

double CVibroSettings::getReferenceAcceleration() const {
    return m_dReferenceAcceleration / getUnitFactor(0, m_nReferenceAccelerationUnit);
}

double CVibroSettings::getUnitScale(int unit) const {
    if (unit == -1)
        unit = m_nScaleModeA;
    switch (unit) {
    case 1:
        return 0.10193679918450561;
    case 2:
        return 100.0;
    case 3:
        return 1000.0;
    default:
        return 1.0;
    }
}

double CVibroSettings::getReferenceInUnit() const {
    return m_dReferenceAcceleration / getUnitScale(m_nReferenceAccelerationUnit);
}

void CVibroSettings::writeIni(const CString& path, const CString& section) const {
    CIniWriter ini(path);
    const char* s = section;
    ini.WriteInt(s, "Integration mode", m_nIntegrationMode);
    ini.WriteInt(s, "Scale mode a", m_nScaleModeA);
    ini.WriteInt(s, "Scale mode v", m_nScaleModeV);
    ini.WriteInt(s, "Scale mode s", m_nScaleModeS);
    ini.WriteDouble(s, "Sensitivity user", m_dSensitivityUser);
    ini.WriteInt(s, "Sensitivity unit volt", m_nSensitivityUnitVolt);
    ini.WriteInt(s, "Sensitivity unit a", m_nSensitivityUnitA);
    ini.WriteDouble(s, "Reference acceleration", m_dReferenceAcceleration);
    ini.WriteInt(s, "Reference acceleration unit", m_nReferenceAccelerationUnit);
    ini.WriteInt(s, "Display log mode", m_nDisplayLogMode);
}

void CVibroSettings::readIni(const CString& path, const CString& section) {
    reset();
    CIniReader ini(path);
    const char* s = section;
    m_nIntegrationMode = ini.ReadInt(s, "Integration mode", m_nIntegrationMode);
    m_nScaleModeA = ini.ReadInt(s, "Scale mode a", m_nScaleModeA);
    m_nScaleModeV = ini.ReadInt(s, "Scale mode v", m_nScaleModeV);
    m_nScaleModeS = ini.ReadInt(s, "Scale mode s", m_nScaleModeS);
    m_dSensitivityUser = ini.ReadDouble(s, "Sensitivity user", m_dSensitivityUser);
    m_nSensitivityUnitVolt = ini.ReadInt(s, "Sensitivity unit volt", m_nSensitivityUnitVolt);
    m_nSensitivityUnitA = ini.ReadInt(s, "Sensitivity unit a", m_nSensitivityUnitA);
    m_dReferenceAcceleration = ini.ReadDouble(s, "Reference acceleration", m_dReferenceAcceleration);
    m_nReferenceAccelerationUnit =
        ini.ReadInt(s, "Reference acceleration unit", m_nReferenceAccelerationUnit);
    m_nDisplayLogMode = ini.ReadInt(s, "Display log mode", m_nDisplayLogMode);
}
