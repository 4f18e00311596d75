#pragma once
// Device contexts that draw straight onto a bitmap without selecting it: the backing store of a
// headless window is such a bitmap, and its window DCs (client, paint) are made with this call.
#include "platform/graphics/gdi_types.h"

// A DC on the bitmap's pixels; the bitmap cannot be swapped out of it. Free it with DeleteDC.
HDC CreateSurfaceDC(HBITMAP target);
