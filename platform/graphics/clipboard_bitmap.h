#pragma once
// The picture part of the clipboard (CF_BITMAP / CF_DIB): one bitmap held for the process until it is
// replaced or cleared. The clipboard's open/empty/close calls and its text formats build on this.
#include "platform/graphics/gdi_types.h"

// Puts a copy of the bitmap on the clipboard; the caller keeps its own bitmap.
BOOL SetClipboardBitmap(HBITMAP bitmap);
// CF_BITMAP on the clipboard the caller has opened (and emptied): the clipboard takes the bitmap, whose
// handle is no longer valid afterwards. Null (the caller keeps and deletes the bitmap) when the caller
// has not opened the clipboard, for another format or a handle that is no bitmap.
HANDLE SetClipboardData(UINT format, HANDLE data);
// A new copy of the clipboard's bitmap (the caller deletes it), or null when it holds none.
HBITMAP GetClipboardBitmap();
BOOL ClipboardHasBitmap();
void ClearClipboardBitmap();
