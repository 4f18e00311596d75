#include "audio/interface_info_sheet.h"

void CInterfaceInfoSheet::fillTexts() {
    CString serial, sensitivity;
    serial.Format("%i", m_nSerial);
    sensitivity.Format("%.1f", m_dSensitivity);
    setRow(0, "Device", "Nerix4-S");
    setRow(1, "Manufacturer", m_strManufacturer);
    setRow(2, "Serial #", serial);
    setRow(3, "USB serial string", "'" + m_strUSBSerial + "'");
    setRow(4, "Sens mV/Pa", sensitivity);
    setRow(5, "", "");
}
