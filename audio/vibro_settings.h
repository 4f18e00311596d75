#pragma once
// CVibroSettings: what a vibration measurement shows and how the sensor is scaled: the quantity
// (acceleration, velocity or displacement), the display unit of each quantity, the sensor's sensitivity
// with its units and the reference acceleration of the vibration calibration. Also the unit and quantity
// texts that views and reports print.
#include "platform/base/cstring.h"

class CVibroSettings {
public:
    CVibroSettings() { reset(); }
    virtual ~CVibroSettings() = default;

    void reset();

    // mode -1: the Integration mode; unit -1: the quantity's own scale mode. Display units per SI unit;
    // 1 for any other mode or unit.
    double getUnitFactor(int mode, int unit) const;
    // The same choice; empty for any other mode or unit.
    CString getUnitText(int mode, int unit) const;
    // "a", "v", "s" for 0, 1, 2 (-1: the Integration mode), else empty.
    CString getModeLetter(int mode) const;
    // "Acceleration", "Speed", "Displacement" in the user-interface language, else empty.
    CString getModeText(int mode) const;
    // "mV" for 0, "V" for 1 (-1: Sensitivity unit volt), else empty.
    CString getVoltUnitText(int unit) const;
    // The sensitivity factor from Sensitivity user and its units.
    void updateScale();
    // Reference acceleration in m/s².
    double getReferenceAcceleration() const;
    // The scale of an acceleration unit index as the vibration calibration divides by it (-1: Scale mode
    // a): 0.10193679918450561 for 1, 100 for 2, 1000 for 3, 1 for any other.
    double getUnitScale(int unit) const;
    // Reference acceleration divided by the scale of Reference acceleration unit.
    double getReferenceInUnit() const;

    void writeIni(const CString& path, const CString& section) const;
    // Resets first and reads every key with its reset value as default; the factor stays 0 until
    // updateScale.
    void readIni(const CString& path, const CString& section);

    int m_nIntegrationMode = 0;
    int m_nAppliedMode = -1;
    int m_nScaleModeA = 0;
    int m_nScaleModeV = 0;
    int m_nScaleModeS = 0;
    int m_nDisplayLogMode = 1;
    double m_dSensitivityUser = 100.0;
    int m_nSensitivityUnitVolt = 0;
    int m_nSensitivityUnitA = 1;
    int m_nRawInput = 0;
    double m_dSensitivityFactor = 0.0;
    double m_dReferenceAcceleration = 100.0;
    int m_nReferenceAccelerationUnit = 3;

private:
    int resolveMode(int mode) const { return mode == -1 ? m_nIntegrationMode : mode; }
    int resolveUnit(int mode, int unit) const;
};
