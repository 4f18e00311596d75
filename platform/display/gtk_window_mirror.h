#pragma once
// The GTK widgets that show the windows of the user-interface thread. Each pass of Sync brings the
// widgets in line with the window records: top-level windows become GTK windows (title, position, size,
// visibility, the frame's menu bar), child windows are placed in their parent's client area at their
// rectangles, custom-drawn windows show their backing bitmap, and the standard controls become GTK
// controls kept in step with the layer's control state. Desktop input goes back as the messages the
// windows handle (mouse and keys in client coordinates, WM_COMMAND from menus, the controls' user
// actions through the same messages a headless user sends).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/system/window_api.h"

typedef struct _GtkWidget GtkWidget;
typedef union _GdkEvent GdkEvent;
class CMenu;

class CGtkWindowMirror {
public:
    struct Node;

    CGtkWindowMirror();
    ~CGtkWindowMirror();
    CGtkWindowMirror(const CGtkWindowMirror&) = delete;
    CGtkWindowMirror& operator=(const CGtkWindowMirror&) = delete;

    // Brings the widgets in line with the windows of the calling thread.
    void Sync();
    // The GTK window that shows a top-level window (or the top-level window above a child), or null.
    GtkWidget* TopWidget(HWND hWnd) const;
    // Shows the pointer shape (a standard shape's number, 0 for the default) over the thread's windows.
    void SetPointerShape(int shapeId);
    // A GTK menu of the menu's items; activating an item calls pick with its command id.
    static GtkWidget* BuildMenu(CMenu& menu, void (*pick)(UINT id, void* data), void* data);
    // The button press on a window that came within the last second, or null: the windows handle a
    // press after GTK's handler returned, so a menu they open takes it as its trigger from here.
    static GdkEvent* RecentButtonPress();

private:
    void SyncWindow(HWND h, HWND parent, HWND top);
    // Stacks the child frames of a window as the layer has them (frames: top first).
    void Restack(Node& n, const std::vector<HWND>& frames);
    void Remove(HWND h);
    // The capture holder's GTK window holds the desktop's pointer (grabbed), and no other.
    void SyncCapture();

    std::unordered_map<HWND, std::unique_ptr<Node>> m_nodes;
    unsigned m_pass = 0;
    std::vector<HWND> m_hiddenTops; // top-level windows this pass left as they were, being hidden
    int m_pointer = 0;
};
