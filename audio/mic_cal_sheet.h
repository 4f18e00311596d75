#pragma once
// CMicCalSheet: the data sheet of the digital accelerometer "333D01", from its factory serial string.
#include "audio/device_info_sheet.h"

class CMicCalSheet : public CDeviceInfoSheet {
public:
    void fillTexts() override;

    CString m_strManufacturer = "The Modal Shop";
    int m_nFormat = 0; // 0 or 1; only format 1 carries the date
    int m_nSerial = 0;
    int m_nCalValue1 = 0;
    int m_nCalValue2 = 0;
    int m_nYear = 0; // two digits
    int m_nMonth = 0;
    int m_nDay = 0;
};
