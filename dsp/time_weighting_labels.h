#pragma once
// Short and long labels of the time weightings by index (1 Imp, 2 Fast, 3 Slow, 4 CCIR, 6 10s, 7 60s).
#include "platform/base/cstring.h"

CString GetTimeWeightingLetter(int index);
CString GetTimeWeightingName(int index);
