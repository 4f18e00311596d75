/*
 * Answers questions about windows through Xlib and the properties a window manager keeps on the
 * root window. Each function that talks to the server opens its own connection and closes it
 * before returning, so no state is shared and the calls need no order. LiesAbove works on the list
 * from WindowStack, and WaitForPopupMenu repeats PopupMenuShown until a deadline.
 */
#include "tests/app/desktop/window_stack.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <thread>

std::vector<unsigned long> WindowStack(const std::string& display) {
    std::vector<unsigned long> stack;
    Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return stack;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    // Reads at most 4096 entries. When no window manager has set the property, the call still
    // succeeds but format stays 0, so the format test keeps the stack empty.
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST_STACKING", False), 0,
                           4096, False, XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
        data && format == 32) {
        // Xlib hands over format 32 data as an array of longs, whatever the size of a long, which
        // is why it can be read as Window values.
        const auto* ids = reinterpret_cast<const Window*>(data);
        stack.assign(ids, ids + count);
    }
    if (data)
        XFree(data);
    XCloseDisplay(d);
    return stack;
}

bool LiesAbove(const std::string& display, unsigned long upper, unsigned long lower) {
    const std::vector<unsigned long> stack = WindowStack(display);
    const auto u = std::find(stack.begin(), stack.end(), upper),
               l = std::find(stack.begin(), stack.end(), lower);
    // The list runs from bottom to top, so the later position is the higher window: in {5, 9, 7},
    // 7 lies above 5. A window missing from the list, or compared with itself, gives false.
    return u != stack.end() && l != stack.end() && u > l;
}

bool ScreenOrigin(const std::string& display, unsigned long window, int& x, int& y) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return false;
    Window child = 0;
    // Translates the window's own point 0, 0 into root coordinates, so a frame around it is
    // already counted in; child is required by the call but not used.
    const bool ok = XTranslateCoordinates(d, static_cast<Window>(window), DefaultRootWindow(d), 0, 0, &x, &y,
                                          &child) != 0;
    XCloseDisplay(d);
    return ok;
}

bool PopupMenuShown(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return false;
    const Atom typeAtom = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    const Atom popupMenu = XInternAtom(d, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
    // A menu is not managed by the window manager: it is a child of the root, not of a frame.
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    bool shown = false;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !shown; ++i) {
            XWindowAttributes a;
            // Children of the root that are not mapped are passed over, so a menu that exists but
            // is hidden does not count.
            if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable)
                continue;
            Atom type = None;
            int format = 0;
            unsigned long n = 0, left = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(d, children[i], typeAtom, 0, 16, False, XA_ATOM, &type, &format, &n, &left,
                                   &data) == Success &&
                data && format == 32) {
                const auto* types = reinterpret_cast<const Atom*>(data);
                // The property may list several types in order of preference; the popup type
                // counts at any place among them.
                shown = std::find(types, types + n, popupMenu) != types + n;
            }
            if (data)
                XFree(data);
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(d);
    return shown;
}

bool WaitForPopupMenu(const std::string& display, double seconds) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    // Looks before it checks the clock, so even 0 seconds gives one look; after that it looks
    // about every 50 ms.
    while (!PopupMenuShown(display)) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool AskToMaximise(const std::string& display, unsigned long window, bool maximised) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return false;
    // The request a pager sends (_NET_WM_STATE, add or remove both maximised states), as the title bar's
    // box does.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = static_cast<Window>(window);
    e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = maximised ? 1 : 0; // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
    e.xclient.data.l[1] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    e.xclient.data.l[2] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    e.xclient.data.l[3] = 1; // from an application
    // Goes to the root window, where the window manager listens with these masks; the window meant
    // is named in the event itself. True says only that the request was sent, so a caller has to
    // wait for the new size.
    const bool sent = XSendEvent(d, DefaultRootWindow(d), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &e) != 0;
    XFlush(d);
    XCloseDisplay(d);
    return sent;
}
