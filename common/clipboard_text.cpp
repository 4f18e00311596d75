#include "common/clipboard_text.h"

#include "platform/system/clipboard.h"

CString GetClipboardText() {
    if (!OpenClipboard(nullptr))
        return "";
    std::string text;
    bool ok = QvxGetClipboardText(&text);
    CloseClipboard();
    return ok ? CString(text.c_str()) : CString();
}

void SetClipboardTextSz(const char* text) {
    if (!OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    QvxSetClipboardText(text ? text : "");
    CloseClipboard();
}

void SetClipboardText(CString text) {
    SetClipboardTextSz(text.GetString());
}
