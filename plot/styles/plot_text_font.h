#pragma once
// CPlotTextFont: the font record of a text element (the escapement is not stored).
#include "platform/base/cstring.h"

class CPlotTextFont {
public:
    CString m_face = "Arial";
    double m_height = 12.0;
    int m_orientation = 0; // tenths of a degree
    int m_escapement = 0;  // tenths of a degree
    int m_value3 = 0;      // stored, not used
};
