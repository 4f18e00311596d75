#pragma once
// The clipboard as an in-process store (headless; a desktop display publishes it, see below): text
// here, the picture in platform/graphics/clipboard_bitmap.h, which attaches itself when it first holds
// one. One thread at a time has it open; the text functions work only while the caller has it open.
// Emptying clears text and picture.
#include <string>

#include "platform/system/window_api.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;

// FALSE while another thread has the clipboard open.
BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
BOOL IsClipboardFormatAvailable(UINT format);
// TRUE while the calling thread has the clipboard open.
BOOL QvxClipboardOpenedByCaller();
// Replaces the content with the text as CF_TEXT; FALSE when the caller has not opened the clipboard.
BOOL QvxSetClipboardText(const std::string& text);
// FALSE when the caller has not opened the clipboard or it holds no text.
BOOL QvxGetClipboardText(std::string* text);

// The picture store's hooks: whether it holds a picture, and clearing it. Attaching again replaces them.
void QvxAttachClipboardPicture(BOOL (*has)(), void (*clear)());

// A desktop's clipboard: called on the closing thread, after the clipboard is closed, each time it is
// closed with a content changed since it was opened (emptied, new text). Null detaches it.
void QvxSetClipboardPublisher(void (*changed)());
