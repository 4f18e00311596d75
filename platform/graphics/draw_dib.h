#pragma once
// The DrawDib calls: stretching a device-independent bitmap into a rectangle of a device context.
#include "platform/graphics/gdi_types.h"

struct HDRAWDIB__;
typedef HDRAWDIB__* HDRAWDIB;

// DrawDibDraw flags
#define DDF_HALFTONE 0x1000 // average the source pixels when the picture shrinks

HDRAWDIB DrawDibOpen();
// TRUE when the handle was open.
BOOL DrawDibClose(HDRAWDIB hdd);
// Draws the source rectangle of a 24- or 32-bit bitmap (xSrc, ySrc from its top-left corner; a source width
// or height of -1 takes the whole bitmap) into the destination rectangle. A destination width or height of -1
// takes the source's size.
BOOL DrawDibDraw(HDRAWDIB hdd, HDC dc, int xDst, int yDst, int dxDst, int dyDst, const BITMAPINFOHEADER* lpbi,
                 const void* bits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT flags);
