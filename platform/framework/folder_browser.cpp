#include "platform/framework/folder_browser.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/framework/control_classes.h"
#include "platform/framework/headless_ui.h"

using namespace qvx_controls;

namespace {

constexpr const char* kBrowserClass = "QvxFolderBrowser";

struct BrowserState {
    std::string selection;
    std::string status;
    bool okEnabled = true;
};

// The browser window: what the callback sets on it is kept for the request.
LRESULT BrowserProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    auto& s = State<BrowserState>(h);
    switch (msg) {
    case BFFM_SETSELECTION:
        // wParam TRUE: lParam is a path; else an item list, which here holds a path too.
        s.selection = l ? reinterpret_cast<const char*>(l) : "";
        return 0;
    case BFFM_SETSTATUSTEXT:
        s.status = l ? reinterpret_cast<const char*>(l) : "";
        return 0;
    case BFFM_ENABLEOK:
        s.okEnabled = l != 0;
        return 0;
    default:
        return ::DefWindowProc(h, msg, w, l);
    }
}

LPITEMIDLIST MakeList(const std::string& path) {
    char* p = static_cast<char*>(malloc(path.size() + 1));
    if (!p)
        return nullptr;
    memcpy(p, path.c_str(), path.size() + 1);
    return reinterpret_cast<LPITEMIDLIST>(p);
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO bi) {
    if (!bi)
        return nullptr;
    EnsureFrameworkClasses();
    static std::once_flag once;
    std::call_once(once, [] { RegisterControlClass(kBrowserClass, &BrowserProc, nullptr); });
    HWND h = ::CreateWindowEx(0, kBrowserClass, bi->lpszTitle ? bi->lpszTitle : "", WS_POPUP, 0, 0, 320, 400,
                              bi->hwndOwner, nullptr, nullptr, nullptr);
    if (!h)
        return nullptr;
    if (bi->lpfn)
        bi->lpfn(h, BFFM_INITIALIZED, 0, bi->lParam);
    FolderBrowseRequest req;
    req.owner = bi->hwndOwner;
    req.title = bi->lpszTitle;
    req.flags = bi->ulFlags;
    req.selection = State<BrowserState>(h).selection.c_str();
    req.statusText = State<BrowserState>(h).status.c_str();
    bool disabled = bi->hwndOwner && ::IsWindowEnabled(bi->hwndOwner);
    if (disabled)
        ::EnableWindow(bi->hwndOwner, FALSE);
    FolderBrowseAnswer a = GetUiBackend().BrowseForFolder(req, [&](const CString& path) {
        if (!bi->lpfn)
            return;
        LPITEMIDLIST item = MakeList(path.str());
        bi->lpfn(h, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(item), bi->lParam);
        CoTaskMemFree(item);
    });
    if (disabled)
        ::EnableWindow(bi->hwndOwner, TRUE);
    bool okEnabled = State<BrowserState>(h).okEnabled;
    ::DestroyWindow(h);
    if (!a.ok || a.path.IsEmpty() || !okEnabled)
        return nullptr;
    std::string path = a.path.str();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if ((bi->ulFlags & BIF_RETURNONLYFSDIRS) && !IsFolder(path))
        return nullptr; // the browser does not let the user choose anything else
    if (bi->pszDisplayName) {
        auto slash = path.rfind('/');
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (name.empty())
            name = path;
        strncpy(bi->pszDisplayName, name.c_str(), MAX_PATH - 1);
        bi->pszDisplayName[MAX_PATH - 1] = 0;
    }
    return MakeList(path);
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPSTR pszPath) {
    if (!pidl || !pszPath)
        return FALSE;
    const char* p = reinterpret_cast<const char*>(pidl);
    if (p[0] != '/') {
        pszPath[0] = 0;
        return FALSE;
    }
    strncpy(pszPath, p, MAX_PATH - 1);
    pszPath[MAX_PATH - 1] = 0;
    return TRUE;
}

void CoTaskMemFree(void* pv) {
    free(pv);
}
