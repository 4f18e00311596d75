#pragma once
// CInterfaceInfoSheet: the data sheet of the maker's Nerix-4S interface.
#include "audio/device_info_sheet.h"

class CInterfaceInfoSheet : public CDeviceInfoSheet {
public:
    void fillTexts() override;

    CString m_strManufacturer = "Quorvex";
    int m_nSerial = 0;
    CString m_strUSBSerial;
    double m_dSensitivity = 0.0; // mV/Pa
};
