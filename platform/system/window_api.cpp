#include "platform/system/window_api.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/system/ascii_case.h"
#include "platform/system/foreign_windows.h"
#include "platform/system/messages.h"
#include "platform/system/mouse_activation.h"
#include "platform/system/window_menu.h"
#include "platform/system/window_state.h"

using namespace qvx_windows;

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

// Positions and sizes are kept in 16 signed bits, as the window system keeps them: a window placed from
// a damaged settings file cannot make a sum of its position and size overflow.
constexpr int kCoordinateLimit = 32767;
int Coordinate(int v) {
    return std::clamp(v, -kCoordinateLimit - 1, kCoordinateLimit);
}

thread_local void (*t_createHook)(HWND, void*) = nullptr;
thread_local void* t_createHookData = nullptr;

HWND ToHandle(uintptr_t v) {
    return reinterpret_cast<HWND>(v);
}

void Unlink(std::vector<HWND>& v, HWND h) {
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
}

void UnionRect(RECT& a, const RECT& b) {
    if (a.right <= a.left || a.bottom <= a.top) {
        a = b;
        return;
    }
    a.left = std::min(a.left, b.left);
    a.top = std::min(a.top, b.top);
    a.right = std::max(a.right, b.right);
    a.bottom = std::max(a.bottom, b.bottom);
}

void NotifyOwnerLocked(WindowRecord& r) {
    if (auto q = QueueLocked(r.thread))
        q->Notify();
}

// Screen position of a window's top-left corner (its frame's, where the desktop draws one).
POINT OriginLocked(HWND h) {
    POINT p{0, 0};
    for (WindowRecord* r = FindLocked(h); r;) {
        p.x += r->rect.left;
        p.y += r->rect.top;
        if (!(r->style & WS_CHILD) || !r->parent)
            break;
        // A child lies in its parent's client area.
        if ((r = FindLocked(r->parent))) {
            p.x += r->frame.left;
            p.y += r->frame.top;
        }
    }
    return p;
}

// Screen position of a window's client origin.
POINT ClientOriginLocked(HWND h) {
    POINT p = OriginLocked(h);
    if (WindowRecord* r = FindLocked(h)) {
        p.x += r->frame.left;
        p.y += r->frame.top;
    }
    return p;
}

SIZE ClientSizeLocked(const WindowRecord& r) {
    return SIZE{std::max<LONG>(0, r.rect.right - r.rect.left - r.frame.left - r.frame.right),
                std::max<LONG>(0, r.rect.bottom - r.rect.top - r.frame.top - r.frame.bottom)};
}

RECT ParentClientLocked(WindowRecord& r) {
    if ((r.style & WS_CHILD) && r.parent)
        if (WindowRecord* p = FindLocked(r.parent)) {
            const SIZE c = ClientSizeLocked(*p);
            return RECT{0, 0, c.cx, c.cy};
        }
    return RECT{0, 0, kScreenWidth, kScreenHeight};
}

// Moves or sizes a window and tells it, as WM_MOVE and WM_SIZE (both of its client area).
void Place(HWND h, UINT sizeType, bool moved, bool sized) {
    POINT at{0, 0};
    SIZE client{0, 0};
    {
        std::lock_guard<std::mutex> lock(St().mx);
        WindowRecord* r = FindLocked(h);
        if (!r)
            return;
        at = POINT{r->rect.left + r->frame.left, r->rect.top + r->frame.top};
        client = ClientSizeLocked(*r);
    }
    if (moved)
        SendMessage(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
    if (sized)
        SendMessage(h, WM_SIZE, sizeType,
                    MAKELPARAM(static_cast<WORD>(client.cx), static_cast<WORD>(client.cy)));
}

HWND AncestorLocked(HWND hWnd) {
    WindowRecord* r = FindLocked(hWnd);
    while (r && (r->style & WS_CHILD) && r->parent)
        r = FindLocked(r->parent);
    return r ? r->hwnd : nullptr;
}

bool IsChildLocked(HWND parent, HWND hWnd) {
    WindowRecord* r = FindLocked(hWnd);
    while (r && (r->style & WS_CHILD) && r->parent) {
        if (r->parent == parent)
            return true;
        r = FindLocked(r->parent);
    }
    return false;
}

} // namespace

BOOL RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc)
        return FALSE;
    auto& s = St();
    std::lock_guard<std::mutex> lock(s.mx);
    std::string key = AsciiLower(wc->lpszClassName);
    if (s.classes.count(key))
        return FALSE;
    s.classes[key] = *wc;
    s.classNames[key] = wc->lpszClassName;
    s.classes[key].lpszClassName = s.classNames[key].c_str();
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc) {
    auto& s = St();
    std::lock_guard<std::mutex> lock(s.mx);
    auto it = s.classes.find(AsciiLower(className));
    if (it == s.classes.end())
        return FALSE;
    if (wc)
        *wc = it->second;
    return TRUE;
}

int GetClassName(HWND hWnd, LPSTR buf, int size) {
    if (IsForeignWindow(hWnd) && buf && size > 0) {
        std::string cls;
        if (!ForeignWindowInfo(hWnd, nullptr, &cls, nullptr, nullptr))
            return 0;
        int n = std::min<int>(static_cast<int>(cls.size()), size - 1);
        memcpy(buf, cls.data(), static_cast<size_t>(n));
        buf[n] = 0;
        return n;
    }
    std::lock_guard<std::mutex> lock(St().mx);
    WindowRecord* r = FindLocked(hWnd);
    if (!r || !buf || size <= 0)
        return 0;
    int n = std::min<int>(static_cast<int>(r->className.size()), size - 1);
    memcpy(buf, r->className.data(), static_cast<size_t>(n));
    buf[n] = 0;
    return n;
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx,
                    int cy, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
    auto me = CurrentQueue();
    auto& s = St();
    HWND h = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mx);
        auto cls = s.classes.find(AsciiLower(className));
        if (cls == s.classes.end())
            return nullptr;
        if ((style & WS_CHILD) && !FindLocked(parent))
            return nullptr;
        if (parent == HWND_MESSAGE)
            parent = nullptr;
        auto rec = std::make_shared<WindowRecord>();
        h = ToHandle(s.nextHandle);
        s.nextHandle += 4;
        rec->hwnd = h;
        rec->className = cls->second.lpszClassName;
        rec->proc = cls->second.lpfnWndProc;
        rec->title = windowName ? windowName : "";
        rec->style = style;
        rec->exStyle = exStyle;
        if (x == CW_USEDEFAULT) {
            x = 0;
            y = 0;
        }
        if (cx == CW_USEDEFAULT) {
            cx = kScreenWidth / 2;
            cy = kScreenHeight / 2;
        }
        x = Coordinate(x);
        y = Coordinate(y);
        cx = Coordinate(cx);
        cy = Coordinate(cy);
        rec->rect = RECT{x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
        rec->normalRect = rec->rect;
        rec->thread = me->id;
        if (style & WS_CHILD) {
            rec->parent = parent;
            rec->id = static_cast<int>(reinterpret_cast<intptr_t>(menuOrId));
            FindLocked(parent)->children.push_back(h);
        } else {
            rec->owner = parent ? AncestorLocked(parent) : nullptr;
            rec->parent = rec->owner;
            s.topLevel.insert(s.topLevel.begin(), h);
        }
        s.windows[reinterpret_cast<uintptr_t>(h)] = rec;
    }
    if (t_createHook) {
        auto hook = t_createHook;
        void* data = t_createHookData;
        t_createHook = nullptr;
        t_createHookData = nullptr;
        hook(h, data);
    }
    CREATESTRUCT cs{param,      instance,  menuOrId, parent, cy, cx, y, x, static_cast<LONG>(style),
                    windowName, className, exStyle};
    if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(h);
        return nullptr;
    }
    if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    if (style & WS_VISIBLE) {
        SendMessage(h, WM_SHOWWINDOW, TRUE, 0);
        InvalidateRect(h, nullptr, TRUE);
    }
    if (!IsWindow(h))
        return nullptr;
    UpdateWindowRegistration(h);
    return h;
}

BOOL DestroyWindow(HWND hWnd) {
    auto& s = St();
    std::vector<HWND> children, owned;
    {
        std::lock_guard<std::mutex> lock(s.mx);
        WindowRecord* r = FindLocked(hWnd);
        if (!r || r->destroying)
            return FALSE;
        // As on Windows only the owning thread destroys a window (while that thread runs): another
        // thread would wait for its messages to be answered. Such threads post WM_CLOSE instead.
        if (r->thread != GetCurrentThreadId() && QueueLocked(r->thread))
            return FALSE;
        r->destroying = true;
        if (s.focus == hWnd || (s.focus && IsChildLocked(hWnd, s.focus)))
            s.focus = nullptr;
        for (auto& kv : s.windows)
            if (kv.second->owner == hWnd && !(kv.second->style & WS_CHILD))
                owned.push_back(kv.second->hwnd);
    }
    UnregisterWindow(hWnd); // no other program reaches it from now on
    for (HWND o : owned)
        DestroyWindow(o);
    SendMessage(hWnd, WM_DESTROY, 0, 0);
    {
        std::lock_guard<std::mutex> lock(s.mx);
        if (WindowRecord* r = FindLocked(hWnd))
            children = r->children;
    }
    for (HWND c : children)
        DestroyWindow(c);
    SendMessage(hWnd, WM_NCDESTROY, 0, 0);
    void* fwData = nullptr;
    void (*release)(HWND, void*) = nullptr;
    void* classData = nullptr;
    void (*classRelease)(void*) = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mx);
        WindowRecord* r = FindLocked(hWnd);
        if (!r)
            return TRUE;
        if (r->parent && (r->style & WS_CHILD))
            if (WindowRecord* p = FindLocked(r->parent))
                Unlink(p->children, hWnd);
        Unlink(s.topLevel, hWnd);
        RemoveTimersOfWindowLocked(hWnd);
        if (s.active == hWnd)
            s.active = nullptr;
        if (s.foreground == hWnd)
            s.foreground = nullptr;
        fwData = r->fwData;
        release = r->fwRelease;
        classData = r->classData;
        classRelease = r->classRelease;
        if (r->invalid)
            s.invalidOf[r->thread].erase(hWnd);
        s.windows.erase(reinterpret_cast<uintptr_t>(hWnd));
    }
    if (release)
        release(hWnd, fwData);
    if (classRelease)
        classRelease(classData);
    return TRUE;
}

BOOL IsWindow(HWND hWnd) {
    {
        std::lock_guard<std::mutex> lock(St().mx);
        if (FindLocked(hWnd))
            return TRUE;
    }
    return IsForeignWindow(hWnd) && ForeignIsWindow(hWnd) ? TRUE : FALSE;
}

LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto& s = St();
    switch (msg) {
    case WM_NCCREATE:
        return TRUE;
    case WM_SETTEXT: {
        {
            std::lock_guard<std::mutex> lock(s.mx);
            if (WindowRecord* r = FindLocked(hWnd))
                r->title = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        }
        UpdateWindowRegistration(hWnd); // a window that gains or loses its title comes or goes
        return TRUE;
    }
    case WM_GETTEXT: {
        std::lock_guard<std::mutex> lock(s.mx);
        WindowRecord* r = FindLocked(hWnd);
        char* buf = reinterpret_cast<char*>(lParam);
        if (!r || !buf || wParam == 0)
            return 0;
        size_t n = std::min(r->title.size(), static_cast<size_t>(wParam) - 1);
        memcpy(buf, r->title.data(), n);
        buf[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        std::lock_guard<std::mutex> lock(s.mx);
        WindowRecord* r = FindLocked(hWnd);
        return r ? static_cast<LRESULT>(r->title.size()) : 0;
    }
    case WM_SETFONT: {
        std::lock_guard<std::mutex> lock(s.mx);
        if (WindowRecord* r = FindLocked(hWnd))
            r->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    }
    case WM_GETFONT: {
        std::lock_guard<std::mutex> lock(s.mx);
        WindowRecord* r = FindLocked(hWnd);
        return r ? reinterpret_cast<LRESULT>(r->font) : 0;
    }
    case WM_SETICON: {
        std::lock_guard<std::mutex> lock(s.mx);
        WindowRecord* r = FindLocked(hWnd);
        if (!r)
            return 0;
        HICON& slot = wParam == ICON_BIG ? r->bigIcon : r->smallIcon;
        HICON previous = slot;
        slot = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON: {
        std::lock_guard<std::mutex> lock(s.mx);
        WindowRecord* r = FindLocked(hWnd);
        if (!r)
            return 0;
        return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? r->bigIcon : r->smallIcon);
    }
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_MOUSEACTIVATE: {
        // A click in a child window asks its parents first (a child frame activates itself there).
        HWND parent = nullptr;
        {
            std::lock_guard<std::mutex> lock(s.mx);
            WindowRecord* r = FindLocked(hWnd);
            if (r && (r->style & WS_CHILD))
                parent = r->parent;
        }
        if (parent)
            if (LRESULT answer = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam))
                return answer;
        return MA_ACTIVATE;
    }
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessage(hWnd, WM_CLOSE, 0, 0);
        else if ((wParam & 0xFFF0) == SC_MINIMIZE)
            ShowWindow(hWnd, SW_MINIMIZE);
        else if ((wParam & 0xFFF0) == SC_MAXIMIZE)
            ShowWindow(hWnd, SW_MAXIMIZE);
        else if ((wParam & 0xFFF0) == SC_RESTORE)
            ShowWindow(hWnd, SW_RESTORE);
        return 0;
    case WM_PAINT:
        ValidateRect(hWnd, nullptr);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU: {
        // Child windows pass these on to their parent.
        HWND parent = nullptr;
        {
            std::lock_guard<std::mutex> lock(s.mx);
            WindowRecord* r = FindLocked(hWnd);
            if (r && (r->style & WS_CHILD))
                parent = r->parent;
        }
        return parent ? SendMessage(parent, msg, wParam, lParam) : 0;
    }
    default:
        return 0;
    }
}

LRESULT CallWindowProc(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hWnd, msg, wParam, lParam) : DefWindowProc(hWnd, msg, wParam, lParam);
}

LONG_PTR GetWindowLongPtr(HWND hWnd, int index) {
    std::lock_guard<std::mutex> lock(St().mx);
    WindowRecord* r = FindLocked(hWnd);
    if (!r)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(r->proc);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(r->parent);
    case GWLP_ID:
        return r->id;
    case GWL_STYLE:
        return static_cast<LONG_PTR>(r->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(r->exStyle);
    case GWLP_USERDATA:
        return r->userData;
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND hWnd, int index, LONG_PTR value) {
    std::lock_guard<std::mutex> lock(St().mx);
    WindowRecord* r = FindLocked(hWnd);
    if (!r)
        return 0;
    LONG_PTR old = 0;
    switch (index) {
    case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(r->proc);
        if (value)
            r->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_ID:
        old = r->id;
        r->id = static_cast<int>(value);
        break;
    case GWL_STYLE:
        old = static_cast<LONG_PTR>(r->style);
        r->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        old = static_cast<LONG_PTR>(r->exStyle);
        r->exStyle = static_cast<DWORD>(value);
        break;
    case GWLP_USERDATA:
        old = r->userData;
        r->userData = value;
        break;
    default:
        break;
    }
    return old;
}

HWND GetParent(HWND hWnd) {
    std::lock_guard<std::mutex> lock(St().mx);
    WindowRecord* r = FindLocked(hWnd);
    return r ? r->parent : nullptr;
}

namespace {
HWND SetParentLocked(HWND hWnd, HWND newParent) {
    auto& s = St();
    WindowRecord* r = FindLocked(hWnd);
    if (!r || (newParent && !FindLocked(newParent)) || newParent == hWnd)
        return nullptr;
    HWND old = r->parent;
    if (r->style & WS_CHILD) {
        if (WindowRecord* p = FindLocked(old))
            Unlink(p->children, hWnd);
    } else {
        Unlink(s.topLevel, hWnd);
    }
    r->parent = newParent;
    if (newParent) {
        r->style |= WS_CHILD;
        FindLocked(newParent)->children.push_back(hWnd);
    } else {
        r->style &= ~WS_CHILD;
        s.topLevel.insert(s.topLevel.begin(), hWnd);
    }
    return old ? old : GetDesktopWindow();
}
} // namespace

HWND SetParent(HWND hWnd, HWND newParent) {
    HWND old = nullptr;
    {
        std::lock_guard<std::mutex> lock(St().mx);
        old = SetParentLocked(hWnd, newParent);
    }
    if (old)
        UpdateWindowRegistration(hWnd);
    return old;
}

HWND GetAncestorTopLevel(HWND hWnd) {
    std::lock_guard<std::mutex> lock(St().mx);
    return AncestorLocked(hWnd);
}

HWND GetWindow(HWND hWnd, UINT cmd) {
    auto& s = St();
    std::lock_guard<std::mutex> lock(s.mx);
    WindowRecord* r = FindLocked(hWnd);
    if (!r)
        return nullptr;
    if (cmd == GW_CHILD)
        return r->children.empty() ? nullptr : r->children.front();
    if (cmd == GW_OWNER)
        return r->owner;
    const std::vector<HWND>* siblings = &s.topLevel;
    if ((r->style & WS_CHILD) && r->parent)
        if (WindowRecord* p = FindLocked(r->parent))
            siblings = &p->children;
    auto it = std::find(siblings->begin(), siblings->end(), hWnd);
    if (it == siblings->end() || siblings->empty())
        return nullptr;
    switch (cmd) {
    case GW_HWNDFIRST:
        return siblings->front();
    case GW_HWNDLAST:
        return siblings->back();
    case GW_HWNDNEXT:
        return (it + 1) == siblings->end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return it == siblings->begin() ? nullptr : *(it - 1);
    default:
        return nullptr;
    }
}

HWND GetDlgItem(HWND hDlg, int id) {
    std::lock_guard<std::mutex> lock(St().mx);
    WindowRecord* r = FindLocked(hDlg);
    if (!r)
        return nullptr;
    for (HWND c : r->children)
        if (WindowRecord* cr = FindLocked(c); cr && cr->id == id)
            return c;
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
    std::lock_guard<std::mutex> lock(St().mx);
    WindowRecord* r = FindLocked(hWnd);
    return r && (r->style & WS_CHILD) ? r->id : 0;
}

BOOL IsChild(HWND parent, HWND hWnd) {
    std::lock_guard<std::mutex> lock(St().mx);
    return IsChildLocked(parent, hWnd) ? TRUE : FALSE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> list;
    {
        std::lock_guard<std::mutex> lock(St().mx);
        list = St().topLevel;
    }
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, lParam))
            return FALSE;
    // Then the top-level windows of the user's other programs.
    for (HWND h : ForeignTopLevelWindows())
        if (!proc(h, lParam))
            return FALSE;
    return TRUE;
}

namespace {
void CollectChildrenLocked(HWND h, std::vector<HWND>& out) {
    WindowRecord* r = FindLocked(h);
    if (!r)
        return;
    for (HWND c : r->children) {
        out.push_back(c);
        CollectChildrenLocked(c, out);
    }
}
} // namespace

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> list;
    {
        std::lock_guard<std::mutex> lock(St().mx);
        for (HWND h : St().topLevel)
            if (WindowRecord* r = FindLocked(h))
                if (r->thread == threadId)
                    list.push_back(h);
    }
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, lParam))
            return FALSE;
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> list;
    {
        std::lock_guard<std::mutex> lock(St().mx);
        CollectChildrenLocked(parent, list);
    }
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, lParam))
            return FALSE;
    return TRUE;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
    auto& s = St();
    std::string cls = AsciiLower(className);
    {
        std::lock_guard<std::mutex> lock(s.mx);
        for (HWND h : s.topLevel) {
            WindowRecord* r = FindLocked(h);
            if (!r || r->destroying)
                continue;
            if (className && AsciiLower(r->className.c_str()) != cls)
                continue;
            if (windowName && r->title != windowName)
                continue;
            return h;
        }
    }
    for (HWND h : ForeignTopLevelWindows()) {
        std::string title, foreignClass;
        if (!ForeignWindowInfo(h, &title, &foreignClass, nullptr, nullptr))
            continue;
        if (className && AsciiLower(foreignClass.c_str()) != cls)
            continue;
        if (windowName && title != windowName)
            continue;
        return h;
    }
    return nullptr;
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD processId) {
    if (IsForeignWindow(hWnd)) {
        DWORD thread = 0, pid = 0;
        if (!ForeignWindowInfo(hWnd, nullptr, nullptr, &thread, &pid))
            return 0;
        if (processId)
            *processId = pid;
        return thread;
    }
    std::lock_guard<std::mutex> lock(St().mx);
    WindowRecord* r = FindLocked(hWnd);
    if (!r)
        return 0;
    if (processId)
        *processId = GetCurrentProcessId();
    return r->thread;
}

BOOL BringWindowToTop(HWND hWnd) {
    auto& s = St();
    std::lock_guard<std::mutex> lock(s.mx);
    WindowRecord* r = FindLocked(hWnd);
    if (!r)
        return FALSE;
    std::vector<HWND>* siblings = &s.topLevel;
    if ((r->style & WS_CHILD) && r->parent)
        siblings = &FindLocked(r->parent)->children;
    Unlink(*siblings, hWnd);
    siblings->insert(siblings->begin(), hWnd);
    return TRUE;
}

BOOL SetMenu(HWND hWnd, HMENU hMenu) {
    std::lock_guard<std::mutex> lock(St().mx);
    WindowRecord* r = FindLocked(hWnd);
    if (!r || (r->style & WS_CHILD))
        return FALSE;
    r->menu = hMenu;
    return TRUE;
}

HMENU GetMenu(HWND hWnd) {
    std::lock_guard<std::mutex> lock(St().mx);
    WindowRecord* r = FindLocked(hWnd);
    return r && !(r->style & WS_CHILD) ? r->menu : nullptr;
}

BOOL SetForegroundWindow(HWND hWnd) {
    if (!BringWindowToTop(hWnd))
        return FALSE;
    std::lock_guard<std::mutex> lock(St().mx);
    St().foreground = AncestorLocked(hWnd);
    St().active = St().foreground;
    return TRUE;
}

HWND GetForegroundWindow() {
    std::lock_guard<std::mutex> lock(St().mx);
    return St().foreground;
}

BOOL SetWindowText(HWND hWnd, LPCSTR text) {
    return SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hWnd, LPSTR buf, int size) {
    if (!buf || size <= 0)
        return 0;
    buf[0] = 0;
    if (IsForeignWindow(hWnd)) {
        std::string title;
        if (!ForeignWindowInfo(hWnd, &title, nullptr, nullptr, nullptr))
            return 0;
        size_t n = std::min(title.size(), static_cast<size_t>(size) - 1);
        memcpy(buf, title.data(), n);
        buf[n] = 0;
        return static_cast<int>(n);
    }
    DWORD thread = 0;
    {
        std::lock_guard<std::mutex> lock(St().mx);
        WindowRecord* r = FindLocked(hWnd);
        if (!r)
            return 0;
        thread = r->thread;
        if (thread != GetCurrentThreadId()) {
            // As on Windows, another thread's window is not asked: its stored title is read.
            size_t n = std::min(r->title.size(), static_cast<size_t>(size) - 1);
            memcpy(buf, r->title.data(), n);
            buf[n] = 0;
            return static_cast<int>(n);
        }
    }
    return static_cast<int>(
        SendMessage(hWnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextLength(HWND hWnd) {
    if (IsForeignWindow(hWnd)) {
        std::string title;
        return ForeignWindowInfo(hWnd, &title, nullptr, nullptr, nullptr) ? static_cast<int>(title.size())
                                                                          : 0;
    }
    {
        std::lock_guard<std::mutex> lock(St().mx);
        WindowRecord* r = FindLocked(hWnd);
        if (!r)
            return 0;
        if (r->thread != GetCurrentThreadId())
            return static_cast<int>(r->title.size());
    }
    return static_cast<int>(SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL ShowWindow(HWND hWnd, int cmd) {
    auto& s = St();
    bool wasVisible = false, visible = false;
    UINT sizeType = SIZE_RESTORED;
    bool sized = false;
    {
        std::lock_guard<std::mutex> lock(s.mx);
        WindowRecord* r = FindLocked(hWnd);
        if (!r)
            return FALSE;
        wasVisible = (r->style & WS_VISIBLE) != 0;
        visible = cmd != SW_HIDE;
        DWORD oldState = r->style & (WS_MINIMIZE | WS_MAXIMIZE);
        if (visible)
            r->style |= WS_VISIBLE;
        else
            r->style &= ~WS_VISIBLE;
        if (cmd == SW_MAXIMIZE && !(r->style & WS_MAXIMIZE)) {
            if (!oldState)
                r->normalRect = r->rect;
            r->style = (r->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
            r->rect = ParentClientLocked(*r);
            sizeType = SIZE_MAXIMIZED;
            sized = true;
        } else if ((cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) &&
                   !(r->style & WS_MINIMIZE)) {
            if (!oldState)
                r->normalRect = r->rect;
            r->style = (r->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
            sizeType = SIZE_MINIMIZED;
            sized = true;
        } else if ((cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) && oldState) {
            r->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            r->rect = r->normalRect;
            sized = true;
        }
        if (!visible && s.focus && (s.focus == hWnd || IsChildLocked(hWnd, s.focus)))
            s.focus = nullptr;
    }
    if (wasVisible != visible)
        SendMessage(hWnd, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
    if (sized) {
        if (sizeType == SIZE_MINIMIZED)
            SendMessage(hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
        else
            Place(hWnd, sizeType, false, true);
    }
    if (visible && (!wasVisible || sized))
        InvalidateRect(hWnd, nullptr, TRUE);
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hWnd) {
    std::lock_guard<std::mutex> lock(St().mx);
    for (WindowRecord* r = FindLocked(hWnd); r; r = FindLocked(r->parent)) {
        if (!(r->style & WS_VISIBLE))
            return FALSE;
        if (!(r->style & WS_CHILD))
            return TRUE;
    }
    return FindLocked(hWnd) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hWnd) {
    return (GetWindowLongPtr(hWnd, GWL_STYLE) & WS_MINIMIZE) ? TRUE : FALSE;
}
BOOL IsZoomed(HWND hWnd) {
    return (GetWindowLongPtr(hWnd, GWL_STYLE) & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hWnd, BOOL enable) {
    auto& s = St();
    bool wasDisabled = false;
    {
        std::lock_guard<std::mutex> lock(s.mx);
        WindowRecord* r = FindLocked(hWnd);
        if (!r)
            return FALSE;
        wasDisabled = (r->style & WS_DISABLED) != 0;
        if (enable)
            r->style &= ~WS_DISABLED;
        else
            r->style |= WS_DISABLED;
        if (!enable && s.focus == hWnd)
            s.focus = nullptr;
    }
    if (wasDisabled == static_cast<bool>(enable))
        SendMessage(hWnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
    std::lock_guard<std::mutex> lock(St().mx);
    WindowRecord* r = FindLocked(hWnd);
    return r && !(r->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int cx, int cy, BOOL repaint) {
    return SetWindowPos(hWnd, nullptr, x, y, cx, cy,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    auto& s = St();
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE) && IsWindow(hWnd)) {
        WINDOWPOS wp{hWnd, insertAfter, x, y, cx, cy, flags};
        SendMessage(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        x = wp.x;
        y = wp.y;
        cx = wp.cx;
        cy = wp.cy;
    }
    x = Coordinate(x);
    y = Coordinate(y);
    cx = Coordinate(cx);
    cy = Coordinate(cy);
    bool moved = false, sized = false;
    {
        std::lock_guard<std::mutex> lock(s.mx);
        WindowRecord* r = FindLocked(hWnd);
        if (!r)
            return FALSE;
        RECT old = r->rect;
        if (!(flags & SWP_NOMOVE)) {
            r->rect.right = x + (old.right - old.left);
            r->rect.bottom = y + (old.bottom - old.top);
            r->rect.left = x;
            r->rect.top = y;
        }
        if (!(flags & SWP_NOSIZE)) {
            r->rect.right = r->rect.left + std::max(cx, 0);
            r->rect.bottom = r->rect.top + std::max(cy, 0);
        }
        if (!(r->style & (WS_MINIMIZE | WS_MAXIMIZE)))
            r->normalRect = r->rect;
        moved = old.left != r->rect.left || old.top != r->rect.top;
        sized = (old.right - old.left) != (r->rect.right - r->rect.left) ||
                (old.bottom - old.top) != (r->rect.bottom - r->rect.top);
        if (!(flags & SWP_NOZORDER)) {
            // The topmost flag stays with the window until HWND_NOTOPMOST takes it away.
            if (insertAfter == HWND_TOPMOST)
                r->exStyle |= WS_EX_TOPMOST;
            else if (insertAfter == HWND_NOTOPMOST)
                r->exStyle &= ~WS_EX_TOPMOST;
            std::vector<HWND>* siblings = &s.topLevel;
            if ((r->style & WS_CHILD) && r->parent)
                siblings = &FindLocked(r->parent)->children;
            if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) {
                Unlink(*siblings, hWnd);
                siblings->insert(siblings->begin(), hWnd);
            } else if (insertAfter == HWND_BOTTOM) {
                Unlink(*siblings, hWnd);
                siblings->push_back(hWnd);
            } else if (insertAfter != HWND_NOTOPMOST && insertAfter != hWnd) {
                auto it = std::find(siblings->begin(), siblings->end(), insertAfter);
                if (it != siblings->end()) {
                    Unlink(*siblings, hWnd);
                    it = std::find(siblings->begin(), siblings->end(), insertAfter);
                    siblings->insert(it + 1, hWnd);
                }
            }
        }
    }
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hWnd, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hWnd, SW_HIDE);
    if (moved || sized)
        SendMessage(hWnd, WM_WINDOWPOSCHANGED, 0, 0);
    Place(hWnd, SIZE_RESTORED, moved, sized);
    if ((moved || sized) && !(flags & SWP_NOREDRAW))
        InvalidateRect(hWnd, nullptr, TRUE);
    return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT rect) {
    std::lock_guard<std::mutex> lock(St().mx);
    WindowRecord* r = FindLocked(hWnd);
    if (!r || !rect)
        return FALSE;
    POINT o = OriginLocked(hWnd);
    *rect = RECT{o.x, o.y, o.x + (r->rect.right - r->rect.left), o.y + (r->rect.bottom - r->rect.top)};
    return TRUE;
}

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* wp) {
    std::lock_guard<std::mutex> lock(St().mx);
    WindowRecord* r = FindLocked(hWnd);
    if (!r || !wp)
        return FALSE;
    wp->length = sizeof(WINDOWPLACEMENT);
    wp->flags = 0;
    wp->showCmd = !(r->style & WS_VISIBLE)   ? SW_HIDE
                  : (r->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                  : (r->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                             : SW_SHOWNORMAL;
    wp->ptMinPosition = POINT{-1, -1};
    wp->ptMaxPosition = POINT{-1, -1};
    wp->rcNormalPosition = (r->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? r->normalRect : r->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* wp) {
    if (!wp)
        return FALSE;
    const RECT& n = wp->rcNormalPosition;
    {
        std::lock_guard<std::mutex> lock(St().mx);
        WindowRecord* r = FindLocked(hWnd);
        if (!r)
            return FALSE;
        r->normalRect = n;
    }
    if (wp->showCmd == SW_SHOWMINIMIZED || wp->showCmd == SW_SHOWMAXIMIZED || wp->showCmd == SW_MAXIMIZE ||
        wp->showCmd == SW_MINIMIZE) {
        ShowWindow(hWnd, static_cast<int>(wp->showCmd));
        return TRUE;
    }
    ShowWindow(hWnd, SW_RESTORE);
    SetWindowPos(hWnd, nullptr, n.left, n.top, n.right - n.left, n.bottom - n.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(hWnd, wp->showCmd == SW_HIDE ? SW_HIDE : SW_SHOWNORMAL);
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT rect) {
    std::lock_guard<std::mutex> lock(St().mx);
    WindowRecord* r = FindLocked(hWnd);
    if (!r || !rect)
        return FALSE;
    const SIZE c = ClientSizeLocked(*r);
    *rect = RECT{0, 0, c.cx, c.cy};
    return TRUE;
}

BOOL SetWindowFrame(HWND hWnd, const RECT& thickness, BOOL keepClientSize) {
    bool sized = false;
    {
        std::lock_guard<std::mutex> lock(St().mx);
        WindowRecord* r = FindLocked(hWnd);
        if (!r || (r->style & WS_CHILD))
            return FALSE;
        const RECT f = r->frame;
        if (f.left == thickness.left && f.top == thickness.top && f.right == thickness.right &&
            f.bottom == thickness.bottom)
            return TRUE;
        const int dw = thickness.left + thickness.right - f.left - f.right;
        const int dh = thickness.top + thickness.bottom - f.top - f.bottom;
        r->frame = thickness;
        if (keepClientSize) {
            r->rect.right = r->rect.left + std::max<LONG>(0, r->rect.right - r->rect.left + dw);
            r->rect.bottom = r->rect.top + std::max<LONG>(0, r->rect.bottom - r->rect.top + dh);
            if (!(r->style & (WS_MINIMIZE | WS_MAXIMIZE)))
                r->normalRect = r->rect;
        } else {
            sized = dw != 0 || dh != 0;
        }
    }
    Place(hWnd, SIZE_RESTORED, true, sized);
    InvalidateRect(hWnd, nullptr, TRUE);
    return TRUE;
}

RECT GetWindowFrame(HWND hWnd) {
    std::lock_guard<std::mutex> lock(St().mx);
    WindowRecord* r = FindLocked(hWnd);
    return r ? r->frame : RECT{0, 0, 0, 0};
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD, BOOL, DWORD) {
    return rect ? TRUE : FALSE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT pt) {
    std::lock_guard<std::mutex> lock(St().mx);
    if (!FindLocked(hWnd) || !pt)
        return FALSE;
    POINT o = ClientOriginLocked(hWnd);
    pt->x += o.x;
    pt->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT pt) {
    std::lock_guard<std::mutex> lock(St().mx);
    if (!FindLocked(hWnd) || !pt)
        return FALSE;
    POINT o = ClientOriginLocked(hWnd);
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

HWND SetFocus(HWND hWnd) {
    auto& s = St();
    HWND old = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mx);
        if (hWnd && !FindLocked(hWnd))
            return nullptr;
        old = s.focus;
        if (old == hWnd)
            return old;
        s.focus = hWnd;
    }
    if (old)
        SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    if (hWnd)
        SendMessage(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    std::lock_guard<std::mutex> lock(St().mx);
    return St().focus;
}

HWND SetActiveWindow(HWND hWnd) {
    std::lock_guard<std::mutex> lock(St().mx);
    HWND old = St().active;
    if (FindLocked(hWnd))
        St().active = hWnd;
    return old;
}

HWND GetActiveWindow() {
    std::lock_guard<std::mutex> lock(St().mx);
    return St().active;
}

HWND GetDesktopWindow() {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10));
}

BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL erase) {
    std::lock_guard<std::mutex> lock(St().mx);
    WindowRecord* r = FindLocked(hWnd);
    if (!r)
        return FALSE;
    RECT full{0, 0, r->rect.right - r->rect.left, r->rect.bottom - r->rect.top};
    UnionRect(r->update, rect ? *rect : full);
    if (!r->invalid)
        St().invalidOf[r->thread].insert(hWnd);
    r->invalid = true;
    r->erase = r->erase || erase;
    NotifyOwnerLocked(*r);
    return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT*) {
    std::lock_guard<std::mutex> lock(St().mx);
    WindowRecord* r = FindLocked(hWnd);
    if (!r)
        return FALSE;
    if (r->invalid)
        St().invalidOf[r->thread].erase(hWnd);
    r->invalid = false;
    r->erase = false;
    r->update = RECT{0, 0, 0, 0};
    return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT rect, BOOL) {
    std::lock_guard<std::mutex> lock(St().mx);
    WindowRecord* r = FindLocked(hWnd);
    if (!r)
        return FALSE;
    if (rect)
        *rect = r->invalid ? r->update : RECT{0, 0, 0, 0};
    return r->invalid ? TRUE : FALSE;
}

namespace {

struct RedrawRequest {
    const RECT* rect;
    UINT flags;
};

BOOL RedrawOne(HWND hWnd, LPARAM lParam) {
    const RedrawRequest& r = *reinterpret_cast<const RedrawRequest*>(lParam);
    if (r.flags & RDW_INVALIDATE)
        InvalidateRect(hWnd, r.rect, (r.flags & RDW_ERASE) ? TRUE : FALSE);
    if (r.flags & RDW_ALLCHILDREN)
        EnumChildWindows(hWnd, RedrawOne, lParam);
    if ((r.flags & (RDW_UPDATENOW | RDW_ERASENOW)) &&
        GetWindowThreadProcessId(hWnd, nullptr) == GetCurrentThreadId())
        UpdateWindow(hWnd);
    return TRUE;
}

} // namespace

BOOL RedrawWindow(HWND hWnd, const RECT* rect, void*, UINT flags) {
    RedrawRequest request{rect, flags};
    if (hWnd == GetDesktopWindow() || !hWnd)
        return EnumWindows(RedrawOne, reinterpret_cast<LPARAM>(&request));
    if (!IsWindow(hWnd))
        return FALSE;
    return RedrawOne(hWnd, reinterpret_cast<LPARAM>(&request));
}

BOOL UpdateWindow(HWND hWnd) {
    bool invalid = false;
    {
        std::lock_guard<std::mutex> lock(St().mx);
        WindowRecord* r = FindLocked(hWnd);
        if (!r)
            return FALSE;
        invalid = r->invalid;
    }
    if (invalid) {
        SendMessage(hWnd, WM_PAINT, 0, 0);
        ValidateRect(hWnd, nullptr);
    }
    return TRUE;
}

LRESULT SendDlgItemMessage(HWND hDlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND h = GetDlgItem(hDlg, id);
    return h ? SendMessage(h, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND hDlg, int id, LPCSTR text) {
    HWND h = GetDlgItem(hDlg, id);
    return h ? SetWindowText(h, text) : FALSE;
}

UINT GetDlgItemText(HWND hDlg, int id, LPSTR buf, int size) {
    HWND h = GetDlgItem(hDlg, id);
    if (!h) {
        if (buf && size > 0)
            buf[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowText(h, buf, size));
}

BOOL SetDlgItemInt(HWND hDlg, int id, UINT value, BOOL isSigned) {
    char buf[32];
    if (isSigned)
        snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
    else
        snprintf(buf, sizeof buf, "%u", value);
    return SetDlgItemText(hDlg, id, buf);
}

UINT GetDlgItemInt(HWND hDlg, int id, BOOL* translated, BOOL isSigned) {
    if (translated)
        *translated = FALSE;
    HWND h = GetDlgItem(hDlg, id);
    if (!h)
        return 0;
    int n = GetWindowTextLength(h);
    std::string text(static_cast<size_t>(n) + 1, '\0');
    GetWindowText(h, &text[0], n + 1);
    text.resize(static_cast<size_t>(n));
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    if (!*p)
        return 0;
    char* end = nullptr;
    errno = 0;
    long long v = isSigned ? strtoll(p, &end, 10) : static_cast<long long>(strtoull(p, &end, 10));
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    if (!end || *end || errno == ERANGE || (!isSigned && (*p == '-' || v > 0xFFFFFFFFLL)) ||
        (isSigned && (v < INT32_MIN || v > INT32_MAX)))
        return 0;
    if (translated)
        *translated = TRUE;
    return static_cast<UINT>(v);
}

void SetWindowFrameworkData(HWND hWnd, void* data, void (*release)(HWND, void*)) {
    std::lock_guard<std::mutex> lock(St().mx);
    if (WindowRecord* r = FindLocked(hWnd)) {
        r->fwData = data;
        r->fwRelease = release;
    }
}

void* GetWindowFrameworkData(HWND hWnd) {
    std::lock_guard<std::mutex> lock(St().mx);
    WindowRecord* r = FindLocked(hWnd);
    return r ? r->fwData : nullptr;
}

void SetWindowClassData(HWND hWnd, void* data, void (*release)(void*)) {
    void* old = nullptr;
    void (*oldRelease)(void*) = nullptr;
    {
        std::lock_guard<std::mutex> lock(St().mx);
        WindowRecord* r = FindLocked(hWnd);
        if (!r) {
            if (release)
                release(data);
            return;
        }
        old = r->classData;
        oldRelease = r->classRelease;
        r->classData = data;
        r->classRelease = release;
    }
    if (oldRelease && old != data)
        oldRelease(old);
}

void* GetWindowClassData(HWND hWnd) {
    std::lock_guard<std::mutex> lock(St().mx);
    WindowRecord* r = FindLocked(hWnd);
    return r ? r->classData : nullptr;
}

void SetWindowCreateHook(void (*hook)(HWND, void*), void* data) {
    t_createHook = hook;
    t_createHookData = data;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return kScreenWidth;
    case SM_CYSCREEN:
        return kScreenHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 17;
    case SM_CYCAPTION:
        return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    default:
        return 0;
    }
}
