#pragma once
// The clipboard as an in-process text store (headless; a desktop backend can take its place later).
// One thread at a time has it open; the text functions work only while the caller has it open.
#include <string>

#include "platform/system/window_api.h"

constexpr UINT CF_TEXT = 1;

// FALSE while another thread has the clipboard open.
BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
BOOL IsClipboardFormatAvailable(UINT format);
// Replaces the content with the text as CF_TEXT; FALSE when the caller has not opened the clipboard.
BOOL QvxSetClipboardText(const std::string& text);
// FALSE when the caller has not opened the clipboard or it holds no text.
BOOL QvxGetClipboardText(std::string* text);
