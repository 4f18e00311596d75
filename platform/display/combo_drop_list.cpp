#include "platform/display/combo_drop_list.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/system/control_messages.h"

namespace {

struct DropList {
    GtkWidget* combo = nullptr;
    HWND hwnd = nullptr;
    GtkWidget* window = nullptr;
    GtkWidget* view = nullptr;
};

constexpr const char* kKey = "qvx-drop-list";

// GTK's own button of the combo box (inside its internal box).
GtkWidget* ToggleOf(GtkWidget* w) {
    if (GTK_IS_TOGGLE_BUTTON(w))
        return w;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(w))
        gtk_container_forall(
            GTK_CONTAINER(w),
            +[](GtkWidget* c, gpointer d) {
                auto* f = static_cast<GtkWidget**>(d);
                if (!*f)
                    *f = ToggleOf(c);
            },
            &found);
    return found;
}

void Close(DropList& d) {
    if (!d.window)
        return;
    GtkWidget* window = d.window;
    d.window = nullptr;
    d.view = nullptr;
    gtk_grab_remove(window);
    if (GdkDisplay* display = gtk_widget_get_display(window))
        gdk_seat_ungrab(gdk_display_get_default_seat(display));
    // The list may be closing from inside one of its own signals (a click on an item): it goes when
    // the signal is over.
    gtk_widget_hide(window);
    g_idle_add(
        +[](gpointer w) {
            gtk_widget_destroy(GTK_WIDGET(w));
            return G_SOURCE_REMOVE;
        },
        window);
    // GTK's own button stays pressed after an opening the combo box did not make.
    if (GtkWidget* toggle = ToggleOf(d.combo))
        if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(toggle)))
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(toggle), FALSE);
    if (::IsWindow(d.hwnd))
        ::SendMessage(d.hwnd, CB_SHOWDROPDOWN, FALSE, 0);
}

void Choose(DropList& d, int index) {
    GtkWidget* combo = d.combo;
    Close(d);
    if (index >= 0 && index != gtk_combo_box_get_active(GTK_COMBO_BOX(combo)))
        gtk_combo_box_set_active(GTK_COMBO_BOX(combo), index);
}

gboolean OnListButton(GtkWidget* window, GdkEventButton* e, gpointer p) {
    auto& d = *static_cast<DropList*>(p);
    int x = 0, y = 0, w = 0, h = 0;
    gtk_window_get_position(GTK_WINDOW(window), &x, &y);
    gtk_window_get_size(GTK_WINDOW(window), &w, &h);
    const bool inside = e->x_root >= x && e->x_root < x + w && e->y_root >= y && e->y_root < y + h;
    if (inside)
        return FALSE;
    Close(d);
    return TRUE;
}

gboolean OnListKey(GtkWidget*, GdkEventKey* e, gpointer p) {
    if (e->keyval != GDK_KEY_Escape)
        return FALSE;
    Close(*static_cast<DropList*>(p));
    return TRUE;
}

// The pointer and the keys go to the list while it is open, so a click anywhere else closes it.
void Grab(DropList& d) {
    GdkWindow* gw = gtk_widget_get_window(d.window);
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(d.window));
    if (!gw || gdk_seat_grab(seat, gw, GDK_SEAT_CAPABILITY_ALL, TRUE, nullptr, nullptr, nullptr, nullptr) !=
                   GDK_GRAB_SUCCESS)
        g_debug("the drop-down list of %p has no grab", static_cast<void*>(d.hwnd));
    gtk_grab_add(d.window);
    gtk_widget_grab_focus(d.view);
}

void Open(DropList& d) {
    if (d.window || !::IsWindow(d.hwnd) || !gtk_widget_get_mapped(d.combo))
        return;
    // The owner may fill the list as it drops (CBN_DROPDOWN): the items are read after it.
    ::SendMessage(d.hwnd, CB_SHOWDROPDOWN, TRUE, 0);
    d.view = gtk_list_box_new();
    gtk_list_box_set_activate_on_single_click(GTK_LIST_BOX(d.view), TRUE);
    gtk_list_box_set_selection_mode(GTK_LIST_BOX(d.view), GTK_SELECTION_BROWSE);
    const int count = static_cast<int>(::SendMessage(d.hwnd, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count && i < 10000; ++i) {
        const int len = static_cast<int>(::SendMessage(d.hwnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
        std::string s(static_cast<size_t>(std::max(len, 0)) + sizeof(ULONG_PTR) + 1, '\0');
        ::SendMessage(d.hwnd, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
        s.resize(strlen(s.c_str()));
        GtkWidget* label = gtk_label_new(s.c_str());
        gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
        gtk_widget_set_margin_start(label, 3);
        gtk_container_add(GTK_CONTAINER(d.view), label);
    }
    g_signal_connect(d.view, "row-activated", G_CALLBACK(+[](GtkListBox*, GtkListBoxRow* row, gpointer p) {
                         Choose(*static_cast<DropList*>(p), gtk_list_box_row_get_index(row));
                     }),
                     &d);
    GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroll), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(scroll), d.view);

    // Where the box is on the screen, and how high its creator made it with its list open.
    GtkAllocation box;
    gtk_widget_get_allocation(d.combo, &box);
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(d.combo), &ox, &oy);
    ox += box.x;
    oy += box.y;
    RECT closed{}, open{};
    ::GetWindowRect(d.hwnd, &closed);
    ::SendMessage(d.hwnd, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&open));
    int rowsHeight = 0;
    gtk_widget_show_all(scroll);
    gtk_widget_get_preferred_height(d.view, nullptr, &rowsHeight);
    const int frame = 2;
    int height = open.bottom - closed.bottom;
    if (height <= 0)
        height = rowsHeight + frame;
    height = std::min(height, rowsHeight + frame);
    const int width =
        std::max<int>(box.width, static_cast<int>(::SendMessage(d.hwnd, CB_GETDROPPEDWIDTH, 0, 0)));
    int y = oy + box.height;
    GdkRectangle area{0, 0, 0, 0};
    GdkDisplay* display = gtk_widget_get_display(d.combo);
    if (GdkMonitor* m = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(d.combo)))
        gdk_monitor_get_geometry(m, &area);
    if (area.height > 0 && y + height > area.y + area.height && oy - area.y > area.y + area.height - y)
        y = oy - height;

    d.window = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_widget_set_name(d.window, CComboDropList::WindowName());
    gtk_window_set_type_hint(GTK_WINDOW(d.window), GDK_WINDOW_TYPE_HINT_COMBO);
    if (GtkWidget* top = gtk_widget_get_toplevel(d.combo); GTK_IS_WINDOW(top))
        gtk_window_set_transient_for(GTK_WINDOW(d.window), GTK_WINDOW(top));
    gtk_container_add(GTK_CONTAINER(d.window), scroll);
    gtk_widget_set_size_request(scroll, width, height);
    gtk_window_move(GTK_WINDOW(d.window), ox, y);
    gtk_widget_add_events(d.window, GDK_BUTTON_PRESS_MASK | GDK_KEY_PRESS_MASK);
    g_signal_connect(d.window, "button-press-event", G_CALLBACK(OnListButton), &d);
    g_signal_connect(d.window, "key-press-event", G_CALLBACK(OnListKey), &d);
    const int cur = static_cast<int>(::SendMessage(d.hwnd, CB_GETCURSEL, 0, 0));
    if (GtkListBoxRow* row = cur >= 0 ? gtk_list_box_get_row_at_index(GTK_LIST_BOX(d.view), cur) : nullptr)
        gtk_list_box_select_row(GTK_LIST_BOX(d.view), row);
    gtk_widget_show_all(d.window);
    Grab(d);
}

} // namespace

void CComboDropList::Attach(GtkWidget* combo, HWND hwnd) {
    auto* d = new DropList;
    d->combo = combo;
    d->hwnd = hwnd;
    g_object_set_data_full(
        G_OBJECT(combo), kKey, d, +[](gpointer p) {
            auto* dl = static_cast<DropList*>(p);
            if (dl->window) {
                gtk_grab_remove(dl->window);
                gdk_seat_ungrab(gdk_display_get_default_seat(gtk_widget_get_display(dl->window)));
                gtk_widget_destroy(dl->window);
            }
            delete dl;
        });
    // A click on the box opens this list (TakesPress); Alt+Down and gtk_combo_box_popup go through
    // "popup"; any other way GTK shows its own list closes that again.
    g_signal_connect(combo, "popup", G_CALLBACK(+[](GtkComboBox* c, gpointer p) {
                         g_signal_stop_emission_by_name(c, "popup");
                         Open(*static_cast<DropList*>(p));
                     }),
                     d);
    g_signal_connect(combo, "notify::popup-shown", G_CALLBACK(+[](GObject* c, GParamSpec*, gpointer) {
                         gboolean shown = FALSE;
                         g_object_get(c, "popup-shown", &shown, nullptr);
                         if (!shown)
                             return;
                         gtk_combo_box_popdown(GTK_COMBO_BOX(c));
                         // After GTK's own opening is over; the box may be gone by then.
                         g_idle_add(
                             +[](gpointer q) {
                                 auto* dl = static_cast<DropList*>(g_object_get_data(G_OBJECT(q), kKey));
                                 if (dl)
                                     Open(*dl);
                                 g_object_unref(q);
                                 return G_SOURCE_REMOVE;
                             },
                             g_object_ref(c));
                     }),
                     d);
    g_signal_connect(combo, "unmap",
                     G_CALLBACK(+[](GtkWidget*, gpointer p) { Close(*static_cast<DropList*>(p)); }), d);
}

namespace {

DropList* DropListAbove(GtkWidget* w) {
    for (; w; w = gtk_widget_get_parent(w))
        if (auto* d = static_cast<DropList*>(g_object_get_data(G_OBJECT(w), kKey)))
            return gtk_widget_is_sensitive(w) ? d : nullptr;
    return nullptr;
}

// The keys that drop a closed box's list: F4, Alt+Down or Alt+Up, and the space bar.
bool DropKey(const GdkEventKey& k) {
    const bool alt = (k.state & GDK_MOD1_MASK) != 0;
    return k.keyval == GDK_KEY_F4 || k.keyval == GDK_KEY_space || k.keyval == GDK_KEY_KP_Space ||
           (alt && (k.keyval == GDK_KEY_Down || k.keyval == GDK_KEY_Up || k.keyval == GDK_KEY_KP_Down ||
                    k.keyval == GDK_KEY_KP_Up));
}

} // namespace

bool CComboDropList::TakesPress(GdkEvent* e) {
    if (e->type == GDK_BUTTON_PRESS && e->button.button == GDK_BUTTON_PRIMARY) {
        DropList* d = DropListAbove(gtk_get_event_widget(e));
        if (!d)
            return false;
        if (d->window)
            Close(*d);
        else
            Open(*d);
        return true;
    }
    // Keys go to the window that has the focus; the box with the focus in it drops its list.
    if (e->type == GDK_KEY_PRESS && DropKey(e->key)) {
        GtkWidget* top = gtk_get_event_widget(e);
        DropList* d =
            top && GTK_IS_WINDOW(top) ? DropListAbove(gtk_window_get_focus(GTK_WINDOW(top))) : nullptr;
        if (!d || d->window)
            return false;
        Open(*d);
        return true;
    }
    return false;
}

GtkWidget* CComboDropList::Shown(GtkWidget* combo) {
    auto* d = static_cast<DropList*>(g_object_get_data(G_OBJECT(combo), kKey));
    return d ? d->window : nullptr;
}

const char* CComboDropList::WindowName() {
    return "qvx-combo-list";
}
