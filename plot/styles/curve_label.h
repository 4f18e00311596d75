#pragma once
// The label of a curve: kind 0 "Ch#n" for channels 0..63, kind 1 "MAX", "MIN", "AVG" for the hold curves
// 0..2, kind 2 the "overlay" text and the number for overlays 0..63; empty for a negative index or an
// index the kind has no label for.
#include "platform/base/cstring.h"

CString GetCurveLabel(int index, int kind);
