#pragma once
// The program's picture (bitmap 104) that the About box and the splash window show: the coefficient
// library's splash bitmap, made a bitmap resource of this program.
#include "platform/base/win_types.h"

constexpr UINT IDB_PROGRAM_PICTURE = 104;

// Registers bitmap 104 from the library's splash bitmap (a 24- or 32-bit uncompressed DIB); FALSE, and
// nothing registered, when the library has none or its header does not fit the bytes it gives.
BOOL RegisterSplashPicture();
// Registers it when no bitmap 104 exists yet.
void EnsureSplashPicture();
