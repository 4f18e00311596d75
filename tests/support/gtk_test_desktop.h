#pragma once
// The desktop of a test program: its own virtual X server with the GTK display backend on it, started
// by the first test that asks and ended with the program (GTK keeps its connection to the last); the
// message loop run for a while; the GTK widgets of the windows looked through.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "platform/display/gtk_ui_backend.h"
#include "platform/system/messages.h"
#include "platform/system/window_api.h"
#include "tests/support/xvfb_display.h"

namespace gtk_test_desktop {

inline XvfbDisplay*& Server() {
    static XvfbDisplay* x = nullptr;
    return x;
}
inline bool& Shown() {
    static bool shown = false;
    return shown;
}

class Environment : public ::testing::Environment {
public:
    void TearDown() override {
        delete Server();
        Server() = nullptr;
    }
};
inline ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

// Starts the X server and the backend once; false when there is none to test on.
inline bool Start(const char* screen) {
    if (!Server()) {
        Server() = new XvfbDisplay(screen);
        if (Server()->Running()) {
            setenv("DISPLAY", Server()->Name().c_str(), 1);
            Shown() = CGtkUiBackend::Install();
        }
    }
    return Server()->Running() && Shown();
}

// Runs the message loop (and with it the desktop) for a while.
inline void RunFor(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    UINT_PTR t = SetTimer(nullptr, 0, 20, nullptr);
    MSG m;
    while (std::chrono::steady_clock::now() < end && GetMessage(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    KillTimer(nullptr, t);
}

// Runs the message loop until done() holds, for at most ms (on a loaded machine the desktop's layout
// can take several passes); returns done().
inline bool RunUntil(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        RunFor(20);
    }
    return true;
}

// Every widget at and below w, parents first.
inline void ForEachWidget(GtkWidget* w, const std::function<void(GtkWidget*)>& f) {
    f(w);
    if (!GTK_IS_CONTAINER(w))
        return;
    GList* kids = gtk_container_get_children(GTK_CONTAINER(w));
    for (GList* k = kids; k; k = k->next)
        ForEachWidget(GTK_WIDGET(k->data), f);
    g_list_free(kids);
}

// The GTK window of the title, or null.
inline GtkWidget* Toplevel(const char* title) {
    GtkWidget* top = nullptr;
    GList* tops = gtk_window_list_toplevels();
    for (GList* t = tops; t && !top; t = t->next)
        if (!g_strcmp0(gtk_window_get_title(GTK_WINDOW(t->data)), title))
            top = GTK_WIDGET(t->data);
    g_list_free(tops);
    return top;
}

// Where a widget lies on the screen.
struct ScreenBox {
    int x, y, w, h;
};
inline ScreenBox OnScreen(GtkWidget* w) {
    GtkAllocation a;
    gtk_widget_get_allocation(w, &a);
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(w), &x, &y);
    if (!gtk_widget_get_has_window(w)) {
        x += a.x;
        y += a.y;
    }
    return ScreenBox{x, y, a.width, a.height};
}

} // namespace gtk_test_desktop
