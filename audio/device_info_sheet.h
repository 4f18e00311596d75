#pragma once
// CDeviceInfoSheet: the data sheet of a detected device that "USB device Info" shows: a valid flag and
// six rows of label and value, filled by fillTexts before they are shown.
#include "platform/base/cstring.h"

class CDeviceInfoSheet {
public:
    static constexpr int kRows = 6;

    virtual ~CDeviceInfoSheet() = default;
    virtual void fillTexts() {}

    int m_bValid = 0;
    CString m_strLabel[kRows];
    CString m_strValue[kRows];

protected:
    void setRow(int row, const CString& label, const CString& value) {
        m_strLabel[row] = label;
        m_strValue[row] = value;
    }
};
