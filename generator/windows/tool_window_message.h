#pragma once
// The value of a tool window's message is wparam / lparam: wparam the value x lparam truncated, lparam
// 10000; a stop is wparam -1, lparam 1.
#include "platform/base/win_types.h"

// trunc(divisor x value) as a message parameter; values beyond the signed 32-bit range are held at
// its ends (and NaN gives 0), so that no conversion overflows.
WPARAM ToolValueParam(double value, int divisor);
// wparam / lparam as signed integers; 0 when lparam is 0.
double ToolMessageValue(WPARAM wParam, LPARAM lParam);
