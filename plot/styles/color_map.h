#pragma once
// The 256-colour level map of spectrograms, trace histories and raster pictures: from dark blue
// (entry 0, low levels) through blue, cyan and yellow to red (entry 255).
#include "platform/base/win_types.h"

constexpr int COLOR_MAP_SIZE = 256;

// Entry k of the map, k limited to 0..255.
COLORREF ColorMapEntry(int k);
// The level index of v on a scale whose top is entry 0 and whose bottom is entry 255:
// trunc(-(v - top) / (top - bottom) * 255) within 0..255; 0 when that is not a number.
int ColorMapIndex(double v, double top, double bottom);
// Map entry ColorMapIndex(v, top, bottom) as a colour value.
COLORREF ColorMapRGB(double v, double top, double bottom);
// The same entry with red and blue exchanged: the pixel order of 32-bit device-independent bitmaps.
COLORREF ColorMapBGR(double v, double top, double bottom);
// Level index k in the map, or as grey RGB(k, k, k) when colorFlag is 0 or below.
COLORREF ColorMapLevel(int k, int colorFlag);
