#pragma once
// Installed fonts for libraries that draw or embed text themselves (defined with the face matching in
// text.cpp): the file of a family, and the family and size a font of the layer is drawn in.
#include <string>

#include "platform/graphics/gdi_types.h"

// The file of the regular face of the family (compared without regard to case) that fontconfig
// knows, or "" when the family is not installed (fontconfig would otherwise answer with another one).
std::string FindFontFile(const char* family);

// What the layer draws a font in on the screen: the installed family that stands in for its face, its
// character (em) height in pixels, weight and slant. False for a handle that is not a font.
struct DrawnFontFace {
    std::string family;
    double pixelSize = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
};
bool GetDrawnFontFace(HFONT font, DrawnFontFace* face);
