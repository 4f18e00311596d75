#pragma once
// Marker shapes of the plots, drawn with the pen (and for the filled box the brush) of a DC.
#include "platform/base/cstring.h"

class CDC;

enum {
    MARKER_NONE = 0,
    MARKER_TRIANGLE_DOWN = 1,
    MARKER_TRIANGLE_UP = 2,
    MARKER_BOX = 3,
    MARKER_X = 4,
    MARKER_DIAMOND = 5,
    MARKER_CIRCLE = 6,
    MARKER_CROSS = 7,
    MARKER_ARROW_UP = 8,
    MARKER_ARROW_DOWN = 9,
    MARKER_BOX_FILLED = 10,
    MARKER_COUNT = 11
};

// Draws the shape inside the square (x - s, y - s) .. (x + s, y + s), both corners included; shape 0
// and unknown shapes draw nothing.
void DrawMarker(CDC* dc, int x, int y, int s, int shape);
// The shape's name, German when the user-interface language is German, else English.
CString GetMarkerName(int shape);
