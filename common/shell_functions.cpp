#include "common/shell_functions.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "common/process_helpers.h"
#include "platform/system/clock.h"
#include "platform/system/error_text.h"
#include "platform/system/file_api.h"
#include "platform/system/handle.h"
#include "platform/system/last_error.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/process.h"
#include "platform/system/threads.h"

namespace {

bool HasDesktopSession() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

struct DelayedMessage {
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD delayMs;
};

DWORD PostLater(LPVOID p) {
    DelayedMessage* m = static_cast<DelayedMessage*>(p);
    Sleep(m->delayMs);
    ::PostMessage(m->hWnd, m->message, m->wParam, m->lParam);
    delete m;
    return 0;
}

std::function<void(const CString&)>& OpenHook() {
    static std::function<void(const CString&)> hook;
    return hook;
}

} // namespace

void SetShellOpenHook(std::function<void(const CString&)> hook) {
    OpenHook() = std::move(hook);
}

int ShellOpen(CString target) {
    if (OpenHook()) {
        OpenHook()(target);
        return 0;
    }
    if (target.IsEmpty() || !HasDesktopSession())
        return 0;
    std::string opener = QvxFindProgram("xdg-open");
    if (opener.empty())
        return 0;
    std::string arg = target.str();
    if (arg[0] == '-')
        arg = "./" + arg; // a name is never taken for an option of the opener
    QvxProcessStart start;
    start.program = opener;
    start.argv = {"xdg-open", arg};
    start.hidden = true;
    if (HANDLE h = QvxStartProcess(start))
        CloseHandle(h);
    return 0;
}

int ShellOpenFile(CString target) {
    return ShellOpen(target);
}

ULONGLONG GetFileSize64(CString path) {
    ULONGLONG size = 0;
    if (!QvxGetFileSize(path.GetString(), &size)) {
        MessageBox(nullptr, GetSystemErrorText(GetLastError()).GetString(), "Error",
                   MB_ICONINFORMATION | MB_OK);
        return 0;
    }
    return size;
}

void PostMessageDelayed(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD delayMs) {
    DelayedMessage* m = new DelayedMessage{hWnd, message, wParam, lParam, delayMs};
    HANDLE h = CreateThread(nullptr, 0, &PostLater, m, 0, nullptr);
    if (!h) {
        delete m;
        return;
    }
    CloseHandle(h);
}

void PumpPaintMessages() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}
