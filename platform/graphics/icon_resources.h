#pragma once
// Icon resources: small pictures with a transparent part that the program's libraries register by id at
// start-up (as they register dialog templates and bitmaps). LoadIcon hands out one shared handle per
// id for the life of the program; windows carry it (WM_SETICON) and DrawIcon paints it.
#include <cstdint>

#include "platform/graphics/gdi_types.h"
#include "platform/system/data_resources.h"

// Keeps a copy of width x height pixels 0xAARRGGBB, rows top-down: alpha 0 is transparent, any other
// alpha opaque. A second registration of an id replaces the picture behind the same handle.
void RegisterIconResource(UINT id, int width, int height, const uint32_t* pixels);
// The shared handle of the registered icon (name is MAKEINTRESOURCE(id); the module is ignored: every
// icon belongs to the program), or null when no icon has the id or the name is a string.
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
// The icon's size; false for a handle LoadIcon did not give.
BOOL GetIconSize(HICON icon, int* width, int* height);
// Paints the opaque pixels of the icon at its own size with the top-left corner at (x, y) in logical
// units; the transparent ones leave the DC as it was. FALSE for an unknown icon or no DC.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
