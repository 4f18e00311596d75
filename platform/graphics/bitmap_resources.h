#pragma once
// Bitmap resources: pictures that the program's libraries register by id at start-up (as they register
// dialog templates) and that CBitmap::LoadBitmap makes bitmaps of.
#include <cstdint>

#include "platform/graphics/gdi_types.h"

class CDC;

// Keeps a copy of width x height pixels 0x00RRGGBB, rows top-down; a second registration of an id
// replaces the first.
void RegisterBitmapResource(UINT id, int width, int height, const uint32_t* pixels);
// A new bitmap of the registered picture, or null when no picture has the id.
HBITMAP LoadBitmapResource(UINT id);
// Copies the registered picture at its own size into the DC, horizontally centred in the client
// rectangle and moved by xShift, with its top at y; false when no picture has the id.
BOOL DrawBitmapResourceCentred(CDC& dc, UINT id, const RECT& client, int xShift, int y);
