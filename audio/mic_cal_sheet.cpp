#include "audio/mic_cal_sheet.h"

namespace {
CString Int(int v) {
    CString s;
    s.Format("%i", v);
    return s;
}
} // namespace

void CMicCalSheet::fillTexts() {
    setRow(0, "Device", "333D01");
    setRow(1, "Manufacturer", m_strManufacturer);
    setRow(2, "Serial #", Int(m_nSerial));
    setRow(3, "CAL #1", Int(m_nCalValue1));
    setRow(4, "CAL #2", Int(m_nCalValue2));
    if (m_nFormat == 1) {
        CString date;
        date.Format("%i-%i-%i", m_nYear + 2000, m_nMonth, m_nDay);
        setRow(5, "Date of calibration", date);
    } else {
        setRow(5, "", "");
    }
}
