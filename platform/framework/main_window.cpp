#include "platform/framework/main_window.h"

#include <atomic>

namespace {
std::atomic<CWnd*> g_main{nullptr};
}

CWnd* AfxGetMainWnd() {
    return g_main.load();
}
void AfxSetMainWnd(CWnd* pWnd) {
    g_main.store(pWnd);
}
