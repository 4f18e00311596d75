#include "platform/framework/control_classes.h"

#include <mutex>

#include "platform/framework/cstring.h"

void EnsureFrameworkClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &::DefWindowProc;
        wc.lpszClassName = kFrameworkWindowClass;
        RegisterClass(&wc);
    });
}

CWnd* CreateWrapperForClass(const char*) { return new CWnd; }
