#pragma once
// Window handles and the functions on them. Windows are headless records: each has a class, a
// window procedure, a title, a rectangle, a parent, a control id and styles, and belongs to the
// thread that created it. The message queues that drive them are in messages.h.
#include "platform/base/win_types.h"

struct HWND__;
typedef HWND__* HWND;
struct HMENU__;
typedef HMENU__* HMENU;
struct HDC__;
typedef HDC__* HDC;
struct HFONT__;
typedef HFONT__* HFONT;

typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef int* LPINT;
typedef BOOL* LPBOOL;
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL (*WNDENUMPROC)(HWND, LPARAM);

// Window styles
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// ShowWindow
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))
#define HWND_MESSAGE (reinterpret_cast<HWND>(-3))

// GetWindow
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// Get/SetWindowLongPtr
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
typedef CREATESTRUCT* LPCREATESTRUCT;
typedef CREATESTRUCT CREATESTRUCTA;

// The position record of WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED: SetWindowPos
// asks the window with it first, and the window may change the place and size it is given.
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};
typedef WINDOWPOS* LPWINDOWPOS;

// Class styles
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HANDLE hIcon;
    HANDLE hCursor;
    HANDLE hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// Window classes: a name and the procedure that gives windows of that class their behaviour.
BOOL RegisterClass(const WNDCLASS* wc);
BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc);
int GetClassName(HWND hWnd, LPSTR buf, int size);

// Creation sends WM_NCCREATE and WM_CREATE; a -1 answer to WM_CREATE destroys the window and gives null.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx,
                    int cy, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param);
inline HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx, int cy,
                         HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
    return CreateWindowEx(0, className, windowName, style, x, y, cx, cy, parent, menuOrId, instance, param);
}
// Sends WM_DESTROY, destroys the children, sends WM_NCDESTROY; the handle is invalid afterwards.
// Fails for a window of another thread that still runs (post WM_CLOSE to it instead).
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);

LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LONG_PTR GetWindowLongPtr(HWND hWnd, int index);
LONG_PTR SetWindowLongPtr(HWND hWnd, int index, LONG_PTR value);
inline LONG GetWindowLong(HWND hWnd, int index) {
    return static_cast<LONG>(GetWindowLongPtr(hWnd, index));
}
inline LONG SetWindowLong(HWND hWnd, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtr(hWnd, index, value));
}

// Relations
HWND GetParent(HWND hWnd);
HWND SetParent(HWND hWnd, HWND newParent);
HWND GetAncestorTopLevel(HWND hWnd);
HWND GetWindow(HWND hWnd, UINT cmd);
HWND GetDlgItem(HWND hDlg, int id);
int GetDlgCtrlID(HWND hWnd);
BOOL IsChild(HWND parent, HWND hWnd);
// Top-level windows in z-order (most recently created or raised first), children in creation order.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
// The top-level windows that a thread of this process created (no other program's).
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
HWND FindWindow(LPCSTR className, LPCSTR windowName);
DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD processId);
BOOL BringWindowToTop(HWND hWnd);
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow();

// Title (WM_SETTEXT/WM_GETTEXT; a window of another thread answers from its stored title)
BOOL SetWindowText(HWND hWnd, LPCSTR text);
int GetWindowText(HWND hWnd, LPSTR buf, int size);
int GetWindowTextLength(HWND hWnd);

// State and geometry. Rectangles of child windows are in the parent's client coordinates; headless
// windows have no frame, so the client area is the whole window.
BOOL ShowWindow(HWND hWnd, int cmd);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL enable);
BOOL IsWindowEnabled(HWND hWnd);
BOOL MoveWindow(HWND hWnd, int x, int y, int cx, int cy, BOOL repaint);
BOOL SetWindowPos(HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND hWnd, LPRECT rect);
// Placement: the show state and the rectangle the window has when neither minimised nor maximised.
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* wp);
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* wp);
BOOL GetClientRect(HWND hWnd, LPRECT rect);
// What the desktop draws around a top-level window's client area (the window manager's border and title
// bar, the menu bar), as its thickness on each side. The window's rectangle holds the frame and the
// client area is what is left inside: either the window keeps its rectangle and is told its new client
// size, or (keepClientSize, a dialog whose template gives its client area) it grows by the frame.
BOOL SetWindowFrame(HWND hWnd, const RECT& thickness, BOOL keepClientSize = FALSE);
RECT GetWindowFrame(HWND hWnd);
// The window rectangle that gives a client rectangle for the styles (and a menu): headless windows have
// no caption, border or menu bar of their own, so both rectangles are the same.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
inline BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}
BOOL ClientToScreen(HWND hWnd, LPPOINT pt);
BOOL ScreenToClient(HWND hWnd, LPPOINT pt);
HWND SetFocus(HWND hWnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hWnd);
HWND GetActiveWindow();
HWND GetDesktopWindow();

// Painting: an invalid window receives WM_PAINT when its thread's queue is otherwise empty.
BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hWnd, const RECT* rect);
BOOL GetUpdateRect(HWND hWnd, LPRECT rect, BOOL erase);
BOOL UpdateWindow(HWND hWnd);
// RDW_ flags of RedrawWindow
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
// Invalidates the window (the desktop window: every top-level window), with RDW_ALLCHILDREN its children
// too, and with RDW_UPDATENOW paints those of the calling thread at once. The region is not used.
BOOL RedrawWindow(HWND hWnd, const RECT* rect, void* region, UINT flags);

// Dialog-item helpers
LRESULT SendDlgItemMessage(HWND hDlg, int id, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND hDlg, int id, LPCSTR text);
UINT GetDlgItemText(HWND hDlg, int id, LPSTR buf, int size);
BOOL SetDlgItemInt(HWND hDlg, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND hDlg, int id, BOOL* translated, BOOL isSigned);

// Framework hook: one object pointer per window and a function the layer calls when the window record
// is finally removed (after WM_NCDESTROY), so a framework can free what it keeps for the handle.
void SetWindowFrameworkData(HWND hWnd, void* data, void (*release)(HWND, void*));
void* GetWindowFrameworkData(HWND hWnd);
// Per-window data of the window's class procedure (the state of a control), freed with the window.
void SetWindowClassData(HWND hWnd, void* data, void (*release)(void*));
void* GetWindowClassData(HWND hWnd);
// One-shot hook for the next window this thread creates: called with the new handle before WM_NCCREATE,
// so a framework object can take the window's messages from the first one on.
void SetWindowCreateHook(void (*hook)(HWND, void*), void* data);

// Size of the headless screen (top-level windows are placed on it; maximised windows fill it).
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXICON = 11; // the size of a window's large icon
constexpr int SM_CYICON = 12;
int GetSystemMetrics(int index);
