#pragma once
// The dropped list of a drop-down combo box on the desktop. GTK's own list of a combo box opens as a menu
// over the box, as long as its items; a combo box of the layer drops its list below the one-line box, as
// high as its creator sized it (the window height given at creation or by a later move, less the box),
// shorter when fewer items fill it, and above the box when the screen has no room below. The list shows
// the layer's items at the moment it opens; a click or Enter on an item chooses it through the GTK
// combo box (whose "changed" the mirror turns into the user's choice), Escape or a click outside closes it.
#include "platform/system/window_api.h"

typedef struct _GtkWidget GtkWidget;
typedef union _GdkEvent GdkEvent;

class CComboDropList {
public:
    // Makes the GTK combo box that shows the window drop this list instead of its own.
    static void Attach(GtkWidget* combo, HWND hwnd);
    // A press of the first button on a combo box's box opens its list (or closes it again) instead of
    // GTK's, and so does a key that drops the list (F4, Alt+Down, space) in the box that has the focus:
    // true when the event was that, and GTK is not to see it.
    static bool TakesPress(GdkEvent* e);
    // The list window of the combo box while it is open, else null.
    static GtkWidget* Shown(GtkWidget* combo);
    // The name of the list's GTK window (GTK_WINDOW_POPUP), for finding it on the screen.
    static const char* WindowName();
};
