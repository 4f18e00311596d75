#pragma once
// The 20 named plot colours, their names in the user-interface language and the nearest of them to
// any colour.
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

constexpr int NAMED_COLOR_COUNT = 20;

// The colour of index 0..19; any other index gives black.
COLORREF GetNamedColor(int index);
// The name of colour 0..19 in the current language (texts 1000086..1000105); empty for other indices.
CString GetNamedColorName(int index);
// (Ra - Rb)^2 + (Ga - Gb)^2 + (Ba - Bb)^2, computed in integers.
double ColorDistance(COLORREF a, COLORREF b);
// The index of the named colour nearest to the colour (sum of squared component differences); on
// equal distance the lower index wins.
int FindNearestColorIndex(COLORREF color);
