/*
 * Declares the base window object together with the macros that fill its message map. A window
 * entry pairs a message number with a captureless lambda, which casts the raw wParam and lParam to
 * typed arguments, calls the handler on ThisClass and, for messages that have an answer, writes it
 * to a.result. The handlers are not virtual: the call goes through a ThisClass pointer, so the
 * compiler picks the member by name in the class that owns the map. Control notification macros
 * work on a code and a control id instead, and pass both to ON_CONTROL or ON_CONTROL_RANGE.
 */
#pragma once
// CWnd: the object side of a window. A CWnd that creates or subclasses a window receives that
// window's messages through its message map (WindowProc -> OnWndMsg -> map entry, else
// DefWindowProc, which calls the window class's own procedure). Control classes (CButton, CEdit, ...)
// add no data: their state lives with the window, so GetDlgItem(id) can be used as any control class.
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/framework/cmd_target.h"
#include "platform/framework/cmd_ui.h"
#include "platform/system/control_messages.h"
#include "platform/system/owner_draw.h"

// Forward declarations are enough here because the class uses these types only through pointers.
// Code that expands a macro calling into one of them, such as ON_WM_INITMENUPOPUP with
// CMenu::FromHandle, needs the full definition in scope at that point.
class CDC;
class CFont;
class CMenu;
class CScrollBar;
struct CCreateContext;

#define afx_msg

// Object and window have separate lifetimes: the object can exist before its window is created and
// after the window is gone, and m_hWnd is the link between them. Methods that act on the window
// therefore need a window to be linked first. Virtual methods are overridden in the usual way,
// while an afx_msg handler redeclared in a derived class is reached by messages only through an
// entry in that class's map.
class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    ~CWnd() override;

    // Null means that no window is linked. The member is public, so code outside the class can
    // change it; a bare assignment sets the handle and does nothing about message routing.
    HWND m_hWnd = nullptr;

    // Gives null for an object without a window, but reads the member through this, so the CWnd
    // pointer itself must not be null.
    HWND GetSafeHwnd() const { return m_hWnd; }
    // Lets a CWnd object be passed where an HWND is expected. A CWnd pointer does not convert this
    // way: it has to be dereferenced or asked for GetSafeHwnd().
    operator HWND() const { return m_hWnd; }
    // The object of a window: the CWnd that owns its messages, else one kept for the handle until the
    // window is destroyed (of the control class that fits the window's class).
    static CWnd* FromHandle(HWND hWnd);
    // Only the CWnd that owns the window's messages, or null.
    static CWnd* FromHandlePermanent(HWND hWnd);

    // Creation
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
    // Takes raw handles, with one parameter shared by the child id and the menu. In the Win32
    // convention a child window carries its control id in the menu slot and a top-level window
    // carries a menu handle there, so dwStyle decides how nIDorHMenu is read. The overload below
    // takes the parent as an object and the id as a plain number.
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    // A class that deletes itself in PostNcDestroy may be gone when this returns, so the caller
    // must not touch the object afterwards unless it knows that the class does not do so.
    virtual BOOL DestroyWindow();
    // The structure comes by non-const reference, so an override can change the style, class or
    // size before the window exists.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Called after the window's last message; self-deleting windows delete themselves here.
    virtual void PostNcDestroy();
    BOOL Attach(HWND hWnd);
    HWND Detach();
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();
    virtual void PreSubclassWindow();

    // Title
    void SetWindowText(LPCSTR lpszString);
    int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;

    // Relations
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT nCmd) const;
    // Two ways to look up a dialog item: this one answers an object, the overload below writes the
    // bare handle to phWnd and so suits code that needs no CWnd.
    CWnd* GetDlgItem(int nID) const;
    void GetDlgItem(int nID, HWND* phWnd) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    BOOL IsChild(const CWnd* pWnd) const;
    static CWnd* FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName);
    static CWnd* GetFocus();
    static CWnd* GetActiveWindow();
    static CWnd* GetForegroundWindow();
    static CWnd* GetDesktopWindow();
    CWnd* SetFocus();
    CWnd* SetActiveWindow();
    BOOL SetForegroundWindow();
    void BringWindowToTop();

    // State
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;
    // The window's large (bBigIcon) or small icon; SetIcon answers the one it replaces.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;
    void SetRedraw(BOOL bRedraw = TRUE);

    // Geometry
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    // Window rectangles are in screen coordinates, client rectangles start at (0, 0), and
    // MoveWindow places a child in its parent's client coordinates. To reuse a child's window
    // rectangle for a move, pass it through the parent's ScreenToClient first: with the parent's
    // client origin at screen (100, 50), a child at screen (130, 90) sits at (30, 40).
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);

    // Painting
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
    void UpdateWindow();
    // The order matters: Invalidate marks the whole client area, with erasing by default, and
    // UpdateWindow then has the marked area painted at once instead of when the queue runs dry.
    // Swapped, UpdateWindow would deal only with what was already marked and the new area would
    // wait for a later WM_PAINT.
    void RedrawWindow() {
        Invalidate();
        UpdateWindow();
    }

    // Messages
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);
    // A message box owned by this window; without a caption it carries the program's name.
    int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = 0) const;
    // Without a callback the timer reports through WM_TIMER, which ON_WM_TIMER turns into
    // OnTimer(nIDEvent). Handlers tell several timers apart by that id, and KillTimer takes the
    // same id.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // Dialog items
    void SetDlgItemText(int nID, LPCSTR lpszString);
    int GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const;
    int GetDlgItemText(int nID, CString& rString) const;
    // nValue is unsigned but read as signed by default: passing -5 gives 4294967291 as a UINT, and
    // bSigned = TRUE makes it show as -5. Pass FALSE for values above 2147483647.
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    // Zero is both a valid number and the answer for text that is no number; lpTrans tells the two
    // apart. With bSigned set, cast the result to int to get a negative value back.
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
    // Updates the dialog-item controls whose ids have update handlers in the owner's map.
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    // Message handling
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Reports two things apart: the return value says whether the message was handled, and pResult
    // carries the answer. They cannot be merged, since 0 is a proper answer for many messages.
    // FALSE sends WindowProc on to DefWindowProc.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // WM_COMMAND packs the control id into the low word of wParam and the notification code into
    // the high word. For example 0x03000065 is code 0x0300, EN_CHANGE, from control 0x65 = 101,
    // the pair that ON_EN_CHANGE(101, ...) names. lParam holds the control's handle, or null for a
    // menu or accelerator.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A notification of this control, handed back by its parent; TRUE when handled here.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // The message being handled, for Default() and handlers that need the raw parameters.
    static const MSG* GetCurrentMessage();
    LRESULT Default();

    // Default handlers (add ON_WM_... entries to the map to override them)
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // At WM_DESTROY the child windows still exist, so this is the place to read controls for the
    // last time. By WM_NCDESTROY they are gone.
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    // WM_CLOSE is a request, and the window is still whole when it arrives. An override that
    // returns without destroying the window or calling the base version keeps it open.
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    // Headless windows paint into off-screen device contexts; a class that draws takes a paint device
    // context for itself in its OnPaint (the default only validates the window).
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    // The icon shown while the minimised window is dragged; the default answers none.
    afx_msg HICON OnQueryDragIcon();
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);

protected:
    WNDPROC m_pfnSuper = nullptr; // the window's own procedure before this object took it over

    DECLARE_MESSAGE_MAP()

private:
    // A window procedure is a free function without a this pointer, so it has to find the object
    // from the handle. Friendship gives it access to the private and protected members, such as
    // AttachMessages and m_pfnSuper.
    friend LRESULT QvxWndProc(HWND, UINT, WPARAM, LPARAM);
    void AttachMessages(HWND hWnd);
};

// The procedure that hands a window's messages to its CWnd.
LRESULT QvxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Registers the framework's window classes (the plain window, dialogs, the standard controls) once.
void EnsureFrameworkClasses();
// The window class a plain CWnd::Create without a class name gets.
constexpr const char* kFrameworkWindowClass = "QvxWnd";

// Window message entries
#define ON_WM_CREATE()                                                                                       \
    ::qvx_msgmap::Cracked<ThisClass>(WM_CREATE, [](ThisClass* p, MessageArgs& a) {                           \
        a.result = p->OnCreate(reinterpret_cast<LPCREATESTRUCT>(a.lParam));                                  \
    }),
// These entries expand to an expression with a trailing comma, so they stand one after another in
// the map's initialiser without separators. ThisClass and MessageArgs are written unqualified and
// must be visible where the macro is used.
#define ON_WM_DESTROY()                                                                                      \
    ::qvx_msgmap::Cracked<ThisClass>(WM_DESTROY, [](ThisClass* p, MessageArgs&) { p->OnDestroy(); }),
#define ON_WM_NCDESTROY()                                                                                    \
    ::qvx_msgmap::Cracked<ThisClass>(WM_NCDESTROY, [](ThisClass* p, MessageArgs&) { p->OnNcDestroy(); }),
#define ON_WM_CLOSE()                                                                                        \
    ::qvx_msgmap::Cracked<ThisClass>(WM_CLOSE, [](ThisClass* p, MessageArgs&) { p->OnClose(); }),
// Width and height are unsigned 16-bit halves of lParam: 0x01E00280 gives cx = 0x0280 = 640 and cy
// = 0x01E0 = 480. The cast to uintptr_t makes the split work on an unsigned value. nType comes
// from wParam and tells a minimised or maximised window from a plain resize; a minimised one
// reports size 0 by 0, so layout code must cope with that.
#define ON_WM_SIZE()                                                                                         \
    ::qvx_msgmap::Cracked<ThisClass>(WM_SIZE, [](ThisClass* p, MessageArgs& a) {                             \
        p->OnSize(static_cast<UINT>(a.wParam), LOWORD(static_cast<uintptr_t>(a.lParam)),                     \
                  HIWORD(static_cast<uintptr_t>(a.lParam)));                                                 \
    }),
// Positions use GET_X_LPARAM and GET_Y_LPARAM because they can be negative, for instance on a
// monitor left of the primary one. A low word of 0xFFF6 becomes x = -10; LOWORD would give 65526.
#define ON_WM_MOVE()                                                                                         \
    ::qvx_msgmap::Cracked<ThisClass>(WM_MOVE, [](ThisClass* p, MessageArgs& a) {                             \
        p->OnMove(GET_X_LPARAM(a.lParam), GET_Y_LPARAM(a.lParam));                                           \
    }),
// WM_PAINT has no parameters to unpack. An OnPaint that neither opens a paint device context nor
// validates the window leaves the area marked, and WM_PAINT comes again.
#define ON_WM_PAINT()                                                                                        \
    ::qvx_msgmap::Cracked<ThisClass>(WM_PAINT, [](ThisClass* p, MessageArgs&) { p->OnPaint(); }),
#define ON_WM_TIMER()                                                                                        \
    ::qvx_msgmap::Cracked<ThisClass>(                                                                        \
        WM_TIMER, [](ThisClass* p, MessageArgs& a) { p->OnTimer(static_cast<UINT_PTR>(a.wParam)); }),
#define ON_WM_SHOWWINDOW()                                                                                   \
    ::qvx_msgmap::Cracked<ThisClass>(WM_SHOWWINDOW, [](ThisClass* p, MessageArgs& a) {                       \
        p->OnShowWindow(static_cast<BOOL>(a.wParam), static_cast<UINT>(a.lParam));                           \
    }),
#define ON_WM_ENABLE()                                                                                       \
    ::qvx_msgmap::Cracked<ThisClass>(                                                                        \
        WM_ENABLE, [](ThisClass* p, MessageArgs& a) { p->OnEnable(static_cast<BOOL>(a.wParam)); }),
// wParam names the window losing the focus here and the one gaining it in ON_WM_KILLFOCUS.
// FromHandle is used, not FromHandlePermanent, because that window may have no CWnd owning its
// messages. The handle is null when there is no such window.
#define ON_WM_SETFOCUS()                                                                                     \
    ::qvx_msgmap::Cracked<ThisClass>(WM_SETFOCUS, [](ThisClass* p, MessageArgs& a) {                         \
        p->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(a.wParam)));                                   \
    }),
#define ON_WM_KILLFOCUS()                                                                                    \
    ::qvx_msgmap::Cracked<ThisClass>(WM_KILLFOCUS, [](ThisClass* p, MessageArgs& a) {                        \
        p->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(a.wParam)));                                  \
    }),
// wParam holds the scroll code in its low word and the thumb position in its high word. The
// position has only 16 bits, so 70000 would arrive as 4464; longer ranges need the position from
// the scroll bar itself. lParam is the control's handle, or null for the window's own scroll bar.
// CScrollBar is only forward-declared here, so reinterpret_cast is what compiles, and it relies on
// CWnd being at the very start of a CScrollBar.
#define ON_WM_HSCROLL()                                                                                      \
    ::qvx_msgmap::Cracked<ThisClass>(WM_HSCROLL, [](ThisClass* p, MessageArgs& a) {                          \
        p->OnHScroll(LOWORD(a.wParam), HIWORD(a.wParam),                                                     \
                     reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(a.lParam))));     \
    }),
#define ON_WM_VSCROLL()                                                                                      \
    ::qvx_msgmap::Cracked<ThisClass>(WM_VSCROLL, [](ThisClass* p, MessageArgs& a) {                          \
        p->OnVScroll(LOWORD(a.wParam), HIWORD(a.wParam),                                                     \
                     reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(a.lParam))));     \
    }),
// The handler returns nothing, so the entry sets the result to TRUE itself to tell the sender that
// the item was drawn. nIDCtl is 0 when the item belongs to a menu; the structure's fields then
// tell which item is meant.
#define ON_WM_DRAWITEM()                                                                                     \
    ::qvx_msgmap::Cracked<ThisClass>(WM_DRAWITEM, [](ThisClass* p, MessageArgs& a) {                         \
        p->OnDrawItem(static_cast<int>(a.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(a.lParam));             \
        a.result = TRUE;                                                                                     \
    }),
// The handler answers by writing the item's size into the structure behind lParam, which belongs
// to the sender and is read after the call. TRUE reports that this was done.
#define ON_WM_MEASUREITEM()                                                                                  \
    ::qvx_msgmap::Cracked<ThisClass>(WM_MEASUREITEM, [](ThisClass* p, MessageArgs& a) {                      \
        p->OnMeasureItem(static_cast<int>(a.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(a.lParam));       \
        a.result = TRUE;                                                                                     \
    }),
// The low word of lParam is the repeat count and the high word holds the scan code and key flags:
// 0x001E0001 gives nRepCnt = 1 and nFlags = 0x1E. nChar is a virtual key code here and in
// ON_WM_KEYUP, but a character in ON_WM_CHAR.
#define ON_WM_KEYDOWN()                                                                                      \
    ::qvx_msgmap::Cracked<ThisClass>(WM_KEYDOWN, [](ThisClass* p, MessageArgs& a) {                          \
        p->OnKeyDown(static_cast<UINT>(a.wParam), LOWORD(static_cast<uintptr_t>(a.lParam)),                  \
                     HIWORD(static_cast<uintptr_t>(a.lParam)));                                              \
    }),
#define ON_WM_KEYUP()                                                                                        \
    ::qvx_msgmap::Cracked<ThisClass>(WM_KEYUP, [](ThisClass* p, MessageArgs& a) {                            \
        p->OnKeyUp(static_cast<UINT>(a.wParam), LOWORD(static_cast<uintptr_t>(a.lParam)),                    \
                   HIWORD(static_cast<uintptr_t>(a.lParam)));                                                \
    }),
#define ON_WM_CHAR()                                                                                         \
    ::qvx_msgmap::Cracked<ThisClass>(WM_CHAR, [](ThisClass* p, MessageArgs& a) {                             \
        p->OnChar(static_cast<UINT>(a.wParam), LOWORD(static_cast<uintptr_t>(a.lParam)),                     \
                  HIWORD(static_cast<uintptr_t>(a.lParam)));                                                 \
    }),
// The sender waits in SendMessage for the handler's BOOL. The structure and the data it points to
// are valid only during the call, so a handler that needs them later must copy them.
#define ON_WM_COPYDATA()                                                                                     \
    ::qvx_msgmap::Cracked<ThisClass>(WM_COPYDATA, [](ThisClass* p, MessageArgs& a) {                         \
        a.result = p->OnCopyData(CWnd::FromHandle(reinterpret_cast<HWND>(a.wParam)),                         \
                                 reinterpret_cast<COPYDATASTRUCT*>(a.lParam));                               \
    }),
#define ON_WM_QUERYDRAGICON()                                                                                \
    ::qvx_msgmap::Cracked<ThisClass>(WM_QUERYDRAGICON, [](ThisClass* p, MessageArgs& a) {                    \
        a.result = reinterpret_cast<LRESULT>(p->OnQueryDragIcon());                                          \
    }),
// The whole wParam is passed on, including the low four bits that Windows uses internally. A
// handler should compare nID & 0xFFF0 with the SC_ codes: 0xF063 masks to 0xF060, which is
// SC_CLOSE.
#define ON_WM_SYSCOMMAND()                                                                                   \
    ::qvx_msgmap::Cracked<ThisClass>(WM_SYSCOMMAND, [](ThisClass* p, MessageArgs& a) {                       \
        p->OnSysCommand(static_cast<UINT>(a.wParam), a.lParam);                                              \
    }),
// The answer is a set of DLGC_ bits that tells the dialog code which keys the control wants for
// itself, such as arrows or Tab.
#define ON_WM_GETDLGCODE()                                                                                   \
    ::qvx_msgmap::Cracked<ThisClass>(WM_GETDLGCODE,                                                          \
                                     [](ThisClass* p, MessageArgs& a) { a.result = p->OnGetDlgCode(); }),

// Shared form for mouse messages whose wParam is just the key and button flags. Coordinates are
// signed client positions, since a window that has captured the mouse also gets points outside
// itself: lParam 0x0014FFFB gives x = -5 and y = 20. fn is pasted after p->, so it must be a bare
// member name taking (UINT, CPoint).
#define QVX_ON_MOUSE(msg, fn)                                                                                \
    ::qvx_msgmap::Cracked<ThisClass>(msg, [](ThisClass* p, MessageArgs& a) {                                 \
        p->fn(static_cast<UINT>(a.wParam), CPoint(GET_X_LPARAM(a.lParam), GET_Y_LPARAM(a.lParam)));          \
    }),
#define ON_WM_MOUSEMOVE() QVX_ON_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() QVX_ON_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() QVX_ON_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() QVX_ON_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() QVX_ON_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() QVX_ON_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() QVX_ON_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() QVX_ON_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() QVX_ON_MOUSE(WM_MBUTTONUP, OnMButtonUp)
// Does not use QVX_ON_MOUSE because wParam also carries the wheel movement and the handler returns
// a result. The cast to short restores the sign: wParam 0xFF880008 gives flags 0x0008 and zDelta =
// -120, one notch towards the user. The point is in screen coordinates, unlike those of the button
// messages, so use ScreenToClient before testing it against the client area.
#define ON_WM_MOUSEWHEEL()                                                                                   \
    ::qvx_msgmap::Cracked<ThisClass>(WM_MOUSEWHEEL, [](ThisClass* p, MessageArgs& a) {                       \
        a.result = p->OnMouseWheel(LOWORD(a.wParam), static_cast<short>(HIWORD(a.wParam)),                   \
                                   CPoint(GET_X_LPARAM(a.lParam), GET_Y_LPARAM(a.lParam)));                  \
    }),
// pos is in screen coordinates. When the menu is asked for from the keyboard lParam is -1, which
// unpacks to the point (-1, -1), so a handler has to choose its own position in that case.
#define ON_WM_CONTEXTMENU()                                                                                  \
    ::qvx_msgmap::Cracked<ThisClass>(WM_CONTEXTMENU, [](ThisClass* p, MessageArgs& a) {                      \
        p->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(a.wParam)),                                 \
                         CPoint(GET_X_LPARAM(a.lParam), GET_Y_LPARAM(a.lParam)));                            \
    }),
// CWnd declares no OnInitMenuPopup in this header, so a class using this entry must have one,
// taking the menu, its index in the parent menu, and a flag that is nonzero for the window's
// system menu.
#define ON_WM_INITMENUPOPUP()                                                                                \
    ::qvx_msgmap::Cracked<ThisClass>(WM_INITMENUPOPUP, [](ThisClass* p, MessageArgs& a) {                    \
        p->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(a.wParam)),                             \
                           LOWORD(static_cast<uintptr_t>(a.lParam)),                                         \
                           HIWORD(static_cast<uintptr_t>(a.lParam)));                                        \
    }),

// Control notifications
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// The argument order changes on the way: these macros take the control id first, while ON_CONTROL
// takes the notification code first.
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
// Notification codes are unique only within one kind of control. In Win32 both CBN_SELCHANGE and
// LBN_SELCHANGE are 1, so it is the id that keeps the entries apart, and the macro should match
// the control that has this id.
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
// Maps a run of buttons to one handler, with id and idLast as its ends: 200 and 203 name four
// buttons. The ids in the run should be consecutive and belong to these buttons alone.
#define ON_BN_CLICKED_RANGE(id, idLast, memberFxn) ON_CONTROL_RANGE(BN_CLICKED, id, idLast, memberFxn)
