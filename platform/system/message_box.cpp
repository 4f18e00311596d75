#include "platform/system/message_box.h"

#include <cstdio>
#include <mutex>

#include "platform/base/maker_name.h"

namespace {

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
MessageBoxResponder& Responder() {
    static MessageBoxResponder r;
    return r;
}
CString& AppName() {
    static CString name(kMakerName);
    return name;
}

} // namespace

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder) {
    std::lock_guard<std::mutex> lock(Mutex());
    MessageBoxResponder old = std::move(Responder());
    Responder() = std::move(responder);
    return old;
}

void SetMessageBoxAppName(LPCSTR name) {
    std::lock_guard<std::mutex> lock(Mutex());
    AppName() = name ? name : "";
}

int DefaultMessageBoxAnswer(UINT style) {
    static const int buttons[][3] = {
        {IDOK, IDOK, IDOK},                 // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},         // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},       // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},            // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},                // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL},      // MB_RETRYCANCEL
        {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, // MB_CANCELTRYCONTINUE
    };
    UINT type = style & MB_TYPEMASK;
    if (type > 6)
        type = 0;
    UINT def = (style & MB_DEFMASK) >> 8;
    if (def > 2)
        def = 0;
    return buttons[type][def];
}

int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    MessageBoxRequest req{hWnd, CString(lpText), CString(lpCaption ? lpCaption : "Error"), uType};
    MessageBoxResponder responder;
    {
        std::lock_guard<std::mutex> lock(Mutex());
        responder = Responder();
    }
    if (responder)
        return responder(req);
    std::fprintf(stderr, "[%s] %s\n", req.caption.GetString(), req.text.GetString());
    std::fflush(stderr);
    return DefaultMessageBoxAnswer(uType);
}

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    return MessageBox(hWnd, lpText, lpCaption, uType);
}

CString GetMessageBoxAppName() {
    std::lock_guard<std::mutex> lock(Mutex());
    return AppName();
}

namespace {
AfxMessageBoxHook& Hook() {
    static AfxMessageBoxHook hook;
    return hook;
}
} // namespace

AfxMessageBoxHook SetAfxMessageBoxHook(AfxMessageBoxHook hook) {
    std::lock_guard<std::mutex> lock(Mutex());
    AfxMessageBoxHook old = std::move(Hook());
    Hook() = std::move(hook);
    return old;
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp) {
    CString caption;
    AfxMessageBoxHook hook;
    {
        std::lock_guard<std::mutex> lock(Mutex());
        caption = AppName();
        hook = Hook();
    }
    if (hook)
        return hook(lpszText, nType, nIDHelp);
    return MessageBox(nullptr, lpszText, caption, nType);
}
