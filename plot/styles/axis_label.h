#pragma once
// CAxisLabel: one entry of an axis' own label list (band and level scales).
#include "platform/base/cstring.h"

enum { AXIS_LABEL_NORMAL = 1, AXIS_LABEL_TICK_ONLY = 2, AXIS_LABEL_EMPHASISED = 3 };

struct CAxisLabel {
    double m_value = 0.0;
    int m_reserved = 0;
    CString m_text;
    int m_kind = AXIS_LABEL_NORMAL;
    int m_shown = 1; // 0: the tick is drawn without its text
};
