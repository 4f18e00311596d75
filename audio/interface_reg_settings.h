#pragma once
// CInterfaceRegSettings: what the user entered for the Nerix-4S microphone interface (serial number,
// capsule sensitivity, number of ranges), kept under HKEY_CURRENT_USER, and the census of connected
// units. A value that is missing or of another type reads as the caller's default.
#include "platform/base/cstring.h"

class CInterfaceRegSettings {
public:
    static constexpr int kUnits = 64;
    static constexpr int kVendor = 0x0D8C;
    static constexpr int kFirstProduct = 0x0167; // unit u answers on 0x0167 + 256 u

    // The user's serial number, 0 when none is stored.
    int getUserSerial();
    void setUserSerial(int serial);
    double getUserSensitivity(double defaultValue);
    void setUserSensitivity(double value);
    int getNumberOfRanges(int defaultValue);
    void setNumberOfRanges(int value);

    // Looks every unit's product id up in a fresh capture-device list: m_nUnits the number found,
    // m_nFirstFreeUnit the lowest unit not found (0 when all are there).
    void countUnits();

    CString m_strPrefix = "Nerix4S";
    int m_nUnits = 0;
    int m_nFirstFreeUnit = 0;
    CString m_strKey = "SOFTWARE\\Quorvex\\Vexmora\\config";

private:
    CString valueName(const char* what) const { return m_strPrefix + " " + what; }
    int readDword(const CString& name, int defaultValue);
    void writeDword(const CString& name, int value);
};
