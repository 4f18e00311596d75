#pragma once
// The file of an installed font, for libraries that embed a font from its file (defined with the
// face matching in text.cpp).
#include <string>

// The file of the regular face of the family (compared without regard to case) that fontconfig
// knows, or "" when the family is not installed (fontconfig would otherwise answer with another one).
std::string FindFontFile(const char* family);
