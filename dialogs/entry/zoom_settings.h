#pragma once
// CZoomSettings: the axis ranges that the zoom page edits, with the switches that hide what a caller
// does not offer (a logarithmic axis, the x or the y range) and the axis labels it shows.
#include "platform/base/cstring.h"

struct CZoomSettings {
    int m_bXLogAllowed = 1;
    int m_bYLogAllowed = 1;
    CString m_strXLabel;
    CString m_strYLabel;
    int m_bXRangeShown = 1;
    int m_bYRangeShown = 1;
    int m_bXLog = 0;    // 152
    int m_bYLog = 0;    // 164
    double m_dYMax = 0; // 169
    double m_dYMin = 0; // 165
    double m_dXMax = 0; // 185
    double m_dXMin = 0; // 179
};
