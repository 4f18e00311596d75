#pragma once
// Text on the clipboard.
#include "platform/base/cstring.h"

// "" when the clipboard cannot be opened or holds no text.
CString GetClipboardText();
// Replace the clipboard's content with the text; nothing changes when it cannot be opened.
void SetClipboardText(CString text);
void SetClipboardTextSz(const char* text);
