#include "platform/display/gtk_window_mirror.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/display/combo_box_fit.h"
#include "platform/display/combo_drop_list.h"
#include "platform/display/control_text.h"
#include "platform/display/picture_damage.h"
#include "platform/display/sizing_edge.h"
#include "platform/display/status_pane_texts.h"
#include "platform/framework/control_classes.h"
#include "platform/framework/frame_wnd.h"
#include "platform/framework/list_ctrl.h"
#include "platform/framework/main_window.h"
#include "platform/framework/menu.h"
#include "platform/framework/property_sheet.h"
#include "platform/framework/statusbar.h"
#include "platform/framework/tool_tips.h"
#include "platform/framework/toolbar.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/control_messages.h"
#include "platform/system/key_state.h"
#include "platform/system/messages.h"
#include "platform/system/mouse_activation.h"
#include "platform/system/mouse_capture.h"
#include "platform/system/window_menu.h"

namespace {

constexpr WORD kHitClient = 1; // the hit-test code of a window's client area

enum class Kind {
    Custom,
    Push,
    Check,
    Radio,
    Group,
    Edit,
    Static,
    Combo,
    Status,
    ToolBar,
    ListBox,
    Progress,
    Slider,
    ScrollBar,
    Spin
};

Kind KindOf(HWND h, DWORD style) {
    char cls[64] = {0};
    ::GetClassName(h, cls, sizeof cls);
    if (strcasecmp(cls, kButtonClass) == 0) {
        switch (style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return Kind::Check;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return Kind::Radio;
        case BS_GROUPBOX:
            return Kind::Group;
        case BS_OWNERDRAW:
            return Kind::Custom;
        default:
            return Kind::Push;
        }
    }
    if (strcasecmp(cls, kEditClass) == 0)
        return Kind::Edit;
    if (strcasecmp(cls, kStaticClass) == 0)
        return (style & 0x1F) <= SS_RIGHT ? Kind::Static : Kind::Custom;
    if (strcasecmp(cls, kComboBoxClass) == 0)
        return Kind::Combo;
    if (strcasecmp(cls, kListBoxClass) == 0)
        return Kind::ListBox;
    if (strcasecmp(cls, kProgressClass) == 0)
        return Kind::Progress;
    if (strcasecmp(cls, kSliderClass) == 0)
        return Kind::Slider;
    if (strcasecmp(cls, kScrollBarClass) == 0)
        return Kind::ScrollBar;
    if (strcasecmp(cls, kSpinClass) == 0)
        return Kind::Spin;
    if (dynamic_cast<CToolBar*>(CWnd::FromHandlePermanent(h)))
        return Kind::ToolBar;
    if (dynamic_cast<CStatusBar*>(CWnd::FromHandlePermanent(h)))
        return Kind::Status;
    return Kind::Custom;
}

// "&File" → "_File": the layer's mnemonics in GTK's spelling.
std::string Mnemonic(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\t')
            break;
        if (c == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            } else {
                out += '_';
            }
        } else if (c == '_') {
            out += "__";
        } else {
            out += c;
        }
    }
    return out;
}

std::string Plain(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&')
            continue;
        if (text[i] == '&')
            ++i;
        out += text[i];
    }
    return out;
}

std::string Text(HWND h) {
    int n = ::GetWindowTextLength(h);
    std::string s(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    int got = ::GetWindowText(h, s.data(), static_cast<int>(s.size()));
    s.resize(static_cast<size_t>(got > 0 ? got : 0));
    return s;
}

WPARAM MouseKeys(guint state) {
    WPARAM k = 0;
    if (state & GDK_BUTTON1_MASK)
        k |= MK_LBUTTON;
    if (state & GDK_BUTTON3_MASK)
        k |= MK_RBUTTON;
    if (state & GDK_BUTTON2_MASK)
        k |= MK_MBUTTON;
    if (state & GDK_SHIFT_MASK)
        k |= MK_SHIFT;
    if (state & GDK_CONTROL_MASK)
        k |= MK_CONTROL;
    return k;
}

LPARAM Point(double x, double y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

UINT VirtualKey(guint keyval) {
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z)
        return 'A' + (keyval - GDK_KEY_a);
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
        return 'A' + (keyval - GDK_KEY_A);
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
        return '0' + (keyval - GDK_KEY_0);
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
        return VK_F1 + (keyval - GDK_KEY_F1);
    switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
        return VK_RETURN;
    case GDK_KEY_Escape:
        return VK_ESCAPE;
    case GDK_KEY_Tab:
        return VK_TAB;
    case GDK_KEY_BackSpace:
        return VK_BACK;
    case GDK_KEY_space:
        return VK_SPACE;
    case GDK_KEY_Left:
        return VK_LEFT;
    case GDK_KEY_Right:
        return VK_RIGHT;
    case GDK_KEY_Up:
        return VK_UP;
    case GDK_KEY_Down:
        return VK_DOWN;
    case GDK_KEY_Page_Up:
        return VK_PRIOR;
    case GDK_KEY_Page_Down:
        return VK_NEXT;
    case GDK_KEY_Home:
        return VK_HOME;
    case GDK_KEY_End:
        return VK_END;
    case GDK_KEY_Insert:
        return VK_INSERT;
    case GDK_KEY_Delete:
        return VK_DELETE;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
        return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
        return VK_CONTROL;
    default:
        return 0;
    }
}

struct MenuPick {
    void (*pick)(UINT, void*);
    void* data;
    UINT id;
};

// A menu bar's pop-up: the menu it shows and the window that gives its items their states.
struct PopupSource {
    HMENU menu;
    UINT index;
    HWND owner;
    void (*pick)(UINT, void*);
    void* data;
};
constexpr char kPopupSource[] = "qvx-popup-source";

void BuildItems(GtkWidget* shell, CMenu& menu, void (*pick)(UINT, void*), void* data, HWND owner);

// A bar's pop-up that opens: its window gives the items their states, as the class library does when a
// pop-up opens, and the pop-up is built again when one changed.
void OnPopupSelect(GtkMenuItem* item, gpointer) {
    GtkWidget* popup = gtk_menu_item_get_submenu(item);
    auto* source =
        popup ? static_cast<PopupSource*>(g_object_get_data(G_OBJECT(popup), kPopupSource)) : nullptr;
    if (!source || !::IsMenu(source->menu) || !::IsWindow(source->owner))
        return;
    const unsigned before = MenuChangeCount(source->menu);
    ::SendMessage(source->owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(source->menu),
                  MAKELPARAM(source->index, FALSE));
    if (!::IsMenu(source->menu) || MenuChangeCount(source->menu) == before)
        return;
    GList* shown = gtk_container_get_children(GTK_CONTAINER(popup));
    for (GList* k = shown; k; k = k->next)
        gtk_widget_destroy(GTK_WIDGET(k->data));
    g_list_free(shown);
    BuildItems(popup, *CMenu::FromHandle(source->menu), source->pick, source->data, source->owner);
    gtk_widget_show_all(popup);
}

// The menu's items appended to the shell; with an owner, each pop-up asks it for its items' states when
// it opens.
void BuildItems(GtkWidget* shell, CMenu& menu, void (*pick)(UINT, void*), void* data, HWND owner) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        CMenu* sub = menu.GetSubMenu(i);
        UINT state = menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
        // A popup's state carries its item count in the high byte; only the low byte holds flags.
        if (sub)
            state &= 0xFF;
        CString caption;
        menu.GetMenuString(static_cast<UINT>(i), caption, MF_BYPOSITION);
        GtkWidget* item = nullptr;
        if (sub) {
            item = gtk_menu_item_new_with_mnemonic(Mnemonic(caption.GetString()).c_str());
            GtkWidget* popup = gtk_menu_new();
            BuildItems(popup, *sub, pick, data, owner);
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), popup);
            if (owner) {
                // Kept on the pop-up: a bar made anew moves its pop-ups into the items it keeps.
                g_object_set_data_full(
                    G_OBJECT(popup), kPopupSource,
                    new PopupSource{sub->GetSafeHmenu(), static_cast<UINT>(i), owner, pick, data},
                    [](gpointer d) { delete static_cast<PopupSource*>(d); });
                g_signal_connect(item, "select", G_CALLBACK(OnPopupSelect), nullptr);
            }
        } else if (state & MF_SEPARATOR) {
            item = gtk_separator_menu_item_new();
        } else {
            std::string label = Mnemonic(caption.GetString());
            if (state & MF_CHECKED) {
                item = gtk_check_menu_item_new_with_mnemonic(label.c_str());
                gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
            } else {
                item = gtk_menu_item_new_with_mnemonic(label.c_str());
            }
            auto* p = new MenuPick{pick, data, menu.GetMenuItemID(i)};
            g_signal_connect_data(
                item, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer d) {
                    auto* mp = static_cast<MenuPick*>(d);
                    mp->pick(mp->id, mp->data);
                }),
                p, [](gpointer d, GClosure*) { delete static_cast<MenuPick*>(d); }, GConnectFlags(0));
        }
        if (state & (MF_GRAYED | MF_DISABLED))
            gtk_widget_set_sensitive(item, FALSE);
        gtk_menu_shell_append(GTK_MENU_SHELL(shell), item);
    }
}

// The bar made to show the menu (none: empty). Its items stay where they can, only their captions, states
// and menus change, and new ones get their places at once: a click that reaches the bar before GTK's
// next layout lands on the item under it (a new item has no place until it is laid out, and a click
// meant for a destroyed one is dropped).
void UpdateBar(GtkWidget* bar, CMenu* menu, void (*pick)(UINT, void*), HWND owner) {
    GtkWidget* made = gtk_menu_bar_new();
    g_object_ref_sink(made);
    if (menu)
        BuildItems(made, *menu, pick, owner, owner);
    GList* fresh = gtk_container_get_children(GTK_CONTAINER(made));
    GList* shown = gtk_container_get_children(GTK_CONTAINER(bar));
    const auto popupItem = [](GtkWidget* w) {
        return G_OBJECT_TYPE(w) == GTK_TYPE_MENU_ITEM && gtk_menu_item_get_submenu(GTK_MENU_ITEM(w));
    };
    bool added = false;
    int position = 0;
    GList* o = shown;
    for (GList* f = fresh; f; f = f->next, ++position) {
        GtkWidget* item = GTK_WIDGET(f->data);
        GtkWidget* old = o ? GTK_WIDGET(o->data) : nullptr;
        o = o ? o->next : nullptr;
        if (old && popupItem(old) && popupItem(item)) {
            GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item));
            GtkWidget* previous = gtk_menu_item_get_submenu(GTK_MENU_ITEM(old));
            g_object_ref(sub);
            g_object_ref(previous);
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), nullptr);
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(old), sub);
            gtk_widget_destroy(previous);
            g_object_unref(previous);
            g_object_unref(sub);
            if (g_strcmp0(gtk_menu_item_get_label(GTK_MENU_ITEM(old)),
                          gtk_menu_item_get_label(GTK_MENU_ITEM(item))))
                gtk_menu_item_set_label(GTK_MENU_ITEM(old), gtk_menu_item_get_label(GTK_MENU_ITEM(item)));
            gtk_widget_set_sensitive(old, gtk_widget_get_sensitive(item));
            continue;
        }
        if (old)
            gtk_widget_destroy(old);
        g_object_ref(item);
        gtk_container_remove(GTK_CONTAINER(made), item);
        gtk_menu_shell_insert(GTK_MENU_SHELL(bar), item, position);
        g_object_unref(item);
        added = true;
    }
    for (; o; o = o->next)
        gtk_widget_destroy(GTK_WIDGET(o->data));
    g_list_free(fresh);
    g_list_free(shown);
    gtk_widget_destroy(made);
    g_object_unref(made);
    gtk_widget_show_all(bar);
    if (added && gtk_widget_get_mapped(bar)) {
        GtkAllocation a;
        gtk_widget_get_allocation(bar, &a);
        GtkRequisition least;
        gtk_widget_get_preferred_size(bar, &least, nullptr);
        gtk_widget_size_allocate(bar, &a);
    }
}

// The caption of a command in a menu and its submenus, without mnemonic and accelerator; "" when absent.
std::string CommandCaption(CMenu& menu, UINT id) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        if (CMenu* sub = menu.GetSubMenu(i)) {
            std::string t = CommandCaption(*sub, id);
            if (!t.empty())
                return t;
        } else if (menu.GetMenuItemID(i) == id) {
            CString caption;
            menu.GetMenuString(static_cast<UINT>(i), caption, MF_BYPOSITION);
            std::string t = Plain(caption.GetString());
            return t.substr(0, t.find('\t'));
        }
    }
    return "";
}

} // namespace

struct CGtkWindowMirror::Node {
    HWND hwnd = nullptr;
    HWND parent = nullptr; // the window whose client area holds this one; null for a top-level window
    Kind kind = Kind::Custom;
    GtkWidget* outer = nullptr;   // what the parent holds (a GTK window for a top-level window)
    GtkWidget* box = nullptr;     // top-level: menu bar above the client area
    GtkWidget* fixed = nullptr;   // the client area holding the children
    GtkWidget* area = nullptr;    // the picture of a custom-drawn window
    GtkWidget* control = nullptr; // the GTK control of a standard control
    // A radio button's hidden partner in a GTK group of two: active while the button is unchecked (the
    // layer groups its radio buttons itself; GTK keeps one button of a group on).
    GtkWidget* radioOff = nullptr;
    GtkWidget* menubar = nullptr;
    // The menu the bar shows and the count of menu changes when it was made (a bar is made anew only
    // after a change).
    HMENU menuShown = nullptr;
    unsigned menuChanges = 0;
    bool menuMade = false;
    std::string title;
    std::string itemsSig;
    RECT rect{0, 0, -1, -1};
    int shownTop = INT32_MIN;                  // a child's top in its parent as shown (see SyncWindow)
    int shownHeight = -1;                      // and its height there
    int controlWidth = -1, controlHeight = -1; // the size asked of its control or picture
    // The height GTK gives its control (least, natural) and the text and items it was asked for.
    int least = -1, natural = -1;
    std::string leastTitle, leastItems;
    std::string fitKey; // the text and size its label was last fitted to
    bool visible = false;
    bool enabled = true;
    int check = -1;
    unsigned drawCount = ~0u;
    int pointer = 0;       // top-level: the pointer shape its GTK window shows
    CPictureDamage damage; // the picture last given to GTK, for what changed since
    unsigned pass = 0;
    HWND top = nullptr; // the top-level window it lies in
    int syncing = 0;    // GTK signals while the mirror sets a widget are not the user's
    bool modal = false;
    bool maximizeAsked = false;
    // Top-level: the window manager's frame around the GTK window, per side, and whether it may have
    // changed since it was last read (a configure event, a change of the frame's extents property, of
    // the window's state or its mapping says so).
    RECT wm{0, 0, 0, 0};
    bool frameDirty = true;
    // Top-level: the GTK window's place and size on the screen as its last configure event gave them
    // (or as last asked for since), so that no pass has to ask the X server.
    GdkRectangle onScreen{0, 0, 0, 0};
    bool onScreenKnown = false;
    // Top-level: a place asked of the desktop that no configure event answered yet, since when, and
    // whether a frame read between passes changed.
    bool placing = false;
    gint64 placingSince = 0;
    GdkPoint asked{0, 0};
    bool reframed = false;
    // Top-level: shown, but not yet mapped by the window manager, which meanwhile moves it through the
    // places of its framing.
    bool framing = false;
    // Top-level: a size the window chose in WM_SIZING instead of the desktop's, until the desktop answers
    // it (the client area's allocations for the desktop's size until then are not the window's size).
    bool resizing = false;
    gint64 resizingSince = 0;
    GdkRectangle resizeAsked{0, 0, 0, 0};
    // Top-level: when the desktop last maximised or restored the window or made it full screen.
    gint64 stateChangedAt = 0;
    // Tool bar: one GTK button per bar button (null for separators), by index.
    std::vector<GtkWidget*> tools;
    // A list view's scroll bar over its right edge (the list draws its rows itself), while its rows
    // need more than its height.
    GtkWidget* vscroll = nullptr;
    // Sliders, scroll bars, spin buttons and a list view's scroll bar: the range shown and the position
    // the layer last had.
    int lo = 0, hi = -1, page = -1, pos = 0;
    // Property sheet: the row of tabs above the pages, one toggle button per page.
    GtkWidget* tabs = nullptr;
    std::vector<GtkWidget*> tabButtons;
    std::string tabsSig;
    // The child frames inside this window from the top of the stack down, as last shown.
    std::vector<HWND> stack;

    ~Node() {
        if (radioOff) {
            gtk_widget_destroy(radioOff);
            g_object_unref(radioOff);
        }
    }
};

namespace {

using Node = CGtkWindowMirror::Node;

// A window's client area is a layout (top-level windows) or a fixed container (child windows).
void PutChild(GtkWidget* container, GtkWidget* w, int x, int y) {
    if (GTK_IS_LAYOUT(container))
        gtk_layout_put(GTK_LAYOUT(container), w, x, y);
    else
        gtk_fixed_put(GTK_FIXED(container), w, x, y);
}

void MoveChild(GtkWidget* container, GtkWidget* w, int x, int y) {
    if (GTK_IS_LAYOUT(container))
        gtk_layout_move(GTK_LAYOUT(container), w, x, y);
    else
        gtk_fixed_move(GTK_FIXED(container), w, x, y);
}

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer d) {
    auto* n = static_cast<Node*>(d);
    WindowPixels px;
    if (!GetWindowPixels(n->hwnd, &px))
        return FALSE;
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(px.bits), CAIRO_FORMAT_RGB24, px.width, px.height, px.stride);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(s);
    return TRUE;
}

// The last button press on a window's area and when it came (monotonic clock, microseconds).
GdkEvent* g_lastPress = nullptr;
gint64 g_lastPressTime = 0;

gboolean OnButton(GtkWidget* w, GdkEventButton* e, gpointer d) {
    auto* n = static_cast<Node*>(d);
    if (e->type == GDK_BUTTON_PRESS) {
        gtk_widget_grab_focus(w);
        ::SetFocus(n->hwnd);
        if (g_lastPress)
            gdk_event_free(g_lastPress);
        g_lastPress = gdk_event_copy(reinterpret_cast<GdkEvent*>(e));
        g_lastPressTime = g_get_monotonic_time();
    }
    UINT msg = 0;
    bool dbl = e->type == GDK_2BUTTON_PRESS;
    if (e->type == GDK_3BUTTON_PRESS)
        return TRUE;
    bool down = e->type != GDK_BUTTON_RELEASE;
    switch (e->button) {
    case 1:
        msg = dbl ? WM_LBUTTONDBLCLK : down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        break;
    case 2:
        msg = dbl ? WM_MBUTTONDOWN + 2 : down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
    case 3:
        msg = dbl ? WM_RBUTTONDBLCLK : down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        break;
    default:
        return FALSE;
    }
    if (dbl) {
        WNDCLASS wc{};
        char cls[64] = {0};
        ::GetClassName(n->hwnd, cls, sizeof cls);
        if (!::GetClassInfo(nullptr, cls, &wc) || !(wc.style & CS_DBLCLKS))
            msg = e->button == 1 ? WM_LBUTTONDOWN : e->button == 3 ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    }
    // GTK gives the state before the event; the message has the keys as they are with it.
    WPARAM keys = MouseKeys(e->state);
    WPARAM self = e->button == 1 ? MK_LBUTTON : e->button == 2 ? MK_MBUTTON : MK_RBUTTON;
    keys = down ? (keys | self) : (keys & ~self);
    ::PostMessage(n->hwnd, msg, keys, Point(e->x, e->y));
    if (e->button == 3 && e->type == GDK_BUTTON_RELEASE) {
        POINT pt{static_cast<LONG>(e->x), static_cast<LONG>(e->y)};
        ::ClientToScreen(n->hwnd, &pt);
        ::PostMessage(n->hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(n->hwnd), Point(pt.x, pt.y));
    }
    return TRUE;
}

// A text that tells its parent of clicks (SS_NOTIFY) takes them from its own GTK window: a label has none.
gboolean OnStaticClick(GtkWidget*, GdkEventButton* e, gpointer d) {
    if (e->button != 1 || (e->type != GDK_BUTTON_PRESS && e->type != GDK_2BUTTON_PRESS))
        return FALSE;
    const UINT msg = e->type == GDK_2BUTTON_PRESS ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
    ::PostMessage(static_cast<Node*>(d)->hwnd, msg, MK_LBUTTON, Point(e->x, e->y));
    return TRUE;
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* e, gpointer d) {
    auto* n = static_cast<Node*>(d);
    ::PostMessage(n->hwnd, WM_MOUSEMOVE, MouseKeys(e->state), Point(e->x, e->y));
    return TRUE;
}

gboolean OnScroll(GtkWidget*, GdkEventScroll* e, gpointer d) {
    auto* n = static_cast<Node*>(d);
    int delta = 0;
    if (e->direction == GDK_SCROLL_UP)
        delta = 120;
    else if (e->direction == GDK_SCROLL_DOWN)
        delta = -120;
    else
        return FALSE;
    POINT pt{static_cast<LONG>(e->x), static_cast<LONG>(e->y)};
    ::ClientToScreen(n->hwnd, &pt);
    ::PostMessage(
        n->hwnd, WM_MOUSEWHEEL,
        MAKEWPARAM(static_cast<WORD>(MouseKeys(e->state)), static_cast<WORD>(static_cast<short>(delta))),
        Point(pt.x, pt.y));
    return TRUE;
}

gboolean OnKey(GtkWidget*, GdkEventKey* e, gpointer d) {
    auto* n = static_cast<Node*>(d);
    UINT vk = VirtualKey(e->keyval);
    bool down = e->type == GDK_KEY_PRESS;
    if (vk)
        ::PostMessage(n->hwnd, down ? WM_KEYDOWN : WM_KEYUP, vk, down ? 1 : static_cast<LPARAM>(0xC0000001));
    if (down) {
        gunichar c = gdk_keyval_to_unicode(e->keyval);
        if ((e->state & GDK_CONTROL_MASK) && c >= 'a' && c <= 'z')
            c = c - 'a' + 1;
        if (c && (c >= 32 || c == '\r' || c == '\b' || c == '\t' || c == 27 || (e->state & GDK_CONTROL_MASK)))
            ::PostMessage(n->hwnd, WM_CHAR, c, 1);
    }
    return vk != 0;
}

bool IsDialogWindow(HWND h) {
    char cls[64] = {0};
    ::GetClassName(h, cls, sizeof cls);
    return strcmp(cls, kDialogClass) == 0;
}

// Whether the window lies in a dialog below the top-level window (a panel inside a frame).
bool InChildDialog(HWND h, HWND top) {
    for (; h && h != top; h = ::GetParent(h))
        if (IsDialogWindow(h))
            return true;
    return false;
}

// Escape and Enter in a dialog's GTK controls are the dialog's keys: they go to the layer's focus window,
// where the dialog's message handling makes them Cancel and the default button (or what the dialog or a
// control that wants them does with them). That holds for a dialog inside another window too; the other
// controls of such a window keep GTK's handling. Windows drawn by the program get their keys themselves.
gboolean OnDialogKey(GtkWidget* w, GdkEventKey* e, gpointer d) {
    auto* n = static_cast<Node*>(d);
    const bool enter = e->keyval == GDK_KEY_Return || e->keyval == GDK_KEY_KP_Enter;
    if (e->keyval != GDK_KEY_Escape && !enter)
        return FALSE;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(w));
    if (focus && GTK_IS_DRAWING_AREA(focus))
        return FALSE;
    // The window of the GTK control that has the focus; a click into a control does not move the layer's.
    HWND target = nullptr;
    for (GtkWidget* f = focus; f && !target; f = gtk_widget_get_parent(f))
        target = static_cast<HWND>(g_object_get_data(G_OBJECT(f), "qvx-hwnd"));
    if (!target)
        target = ::GetFocus();
    if (!target || (target != n->hwnd && !::IsChild(n->hwnd, target)))
        target = n->hwnd;
    if (!IsDialogWindow(n->hwnd) && !InChildDialog(target, n->hwnd))
        return FALSE;
    ::PostMessage(target, WM_KEYDOWN, enter ? VK_RETURN : VK_ESCAPE, 1);
    return TRUE;
}

// The program's modal window that no other modal window of it is above, or null.
GtkWindow* InnermostModal() {
    GList* tops = gtk_window_list_toplevels();
    std::vector<GtkWindow*> modals;
    for (GList* t = tops; t; t = t->next)
        if (gtk_widget_get_visible(GTK_WIDGET(t->data)) && gtk_window_get_modal(GTK_WINDOW(t->data)))
            modals.push_back(GTK_WINDOW(t->data));
    g_list_free(tops);
    for (GtkWindow* m : modals)
        if (std::none_of(modals.begin(), modals.end(),
                         [m](GtkWindow* o) { return gtk_window_get_transient_for(o) == m; }))
            return m;
    return nullptr;
}

// While a modal window runs, the window manager raises another window of the program that the user
// clicks: the modal window comes back on top, as the program's other windows are out of use while it
// runs. Windows that the modal one owns stay usable.
gboolean OnTopFocus(GtkWidget* w, GdkEventFocus*, gpointer) {
    GtkWindow* modal = InnermostModal();
    if (!modal || gtk_window_get_modal(GTK_WINDOW(w)))
        return FALSE;
    for (GtkWindow* up = GTK_WINDOW(w); up; up = gtk_window_get_transient_for(up))
        if (up == modal)
            return FALSE;
    gtk_window_present(modal);
    return FALSE;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer d) {
    ::PostMessage(static_cast<Node*>(d)->hwnd, WM_CLOSE, 0, 0);
    return TRUE; // the window ends when its window is destroyed
}

// How long a placement or size the mirror asked for may go unanswered before the window's configure
// events are taken for the window manager's or the user's changes again.
constexpr gint64 kPlacementAnswerUs = 1000000;

// A top-level window's rectangle holds its frame (the window manager's border and title, the menu bar);
// GTK places and sizes the window inside it.
void OnClientSize(GtkWidget*, GdkRectangle* a, gpointer d) {
    auto* n = static_cast<Node*>(d);
    if (n->syncing)
        return;
    if (n->resizing && g_get_monotonic_time() - n->resizingSince <= kPlacementAnswerUs)
        return;
    const RECT f = ::GetWindowFrame(n->hwnd);
    const int w = a->width + f.left + f.right, h = a->height + f.top + f.bottom;
    if (w == n->rect.right - n->rect.left && h == n->rect.bottom - n->rect.top)
        return;
    int x = 0, y = 0;
    gtk_window_get_position(GTK_WINDOW(n->outer), &x, &y);
    x -= n->wm.left;
    y -= n->wm.top;
    n->rect = RECT{x, y, x + w, y + h};
    ::MoveWindow(n->hwnd, x, y, w, h, TRUE);
}

bool SyncFrame(Node& n);
bool SameRect(const RECT& a, const RECT& b);

// The window manager gave the window a size that the mirror did not ask for (the user dragged its edge):
// as on Windows, the window is told WM_SIZING with the edge and the proposed rectangle on the screen,
// which it may change (the changed size is asked of the desktop), then WM_SIZE, and it is drawn anew with
// all its children, so that nothing laid out again keeps its old picture.
void OnSizedByDesktop(Node& n, const GdkEventConfigure& e) {
    GdkWindow* gw = gtk_widget_get_window(n.outer);
    const DWORD style = static_cast<DWORD>(::GetWindowLong(n.hwnd, GWL_STYLE));
    // Maximising, minimising and full screen are no drag of an edge: their WM_SIZE comes as today.
    if ((style & (WS_MAXIMIZE | WS_MINIMIZE)) ||
        (gw && (gdk_window_get_state(gw) &
                (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_ICONIFIED))))
        return;
    if (SyncFrame(n))
        n.reframed = true;
    const RECT& m = n.wm;
    const RECT proposed{e.x - m.left, e.y - m.top, e.x + e.width + m.right, e.y + e.height + m.bottom};
    RECT before{0, 0, 0, 0};
    ::GetWindowRect(n.hwnd, &before);
    const UINT edge = SizingEdge(before, proposed);
    if (!edge)
        return;
    RECT r = proposed;
    ::SendMessage(n.hwnd, WM_SIZING, edge, reinterpret_cast<LPARAM>(&r));
    const int w = std::max<int>(1, r.right - r.left), h = std::max<int>(1, r.bottom - r.top);
    if (!SameRect(r, proposed)) {
        // The window's own choice goes to the desktop; until it answers, the client area's allocations
        // for the proposed size are not the window's.
        const GdkRectangle asked{r.left + m.left, r.top + m.top, std::max<int>(1, w - m.left - m.right),
                                 std::max<int>(1, h - m.top - m.bottom)};
        if (asked.x != e.x || asked.y != e.y) {
            gtk_window_move(GTK_WINDOW(n.outer), asked.x, asked.y);
            n.placing = true;
            n.placingSince = g_get_monotonic_time();
            n.asked = GdkPoint{asked.x, asked.y};
        }
        gtk_window_resize(GTK_WINDOW(n.outer), asked.width, asked.height);
        n.onScreen = asked;
        n.resizing = true;
        n.resizingSince = g_get_monotonic_time();
        n.resizeAsked = asked;
    }
    n.rect = RECT{r.left, r.top, r.left + w, r.top + h};
    ::MoveWindow(n.hwnd, r.left, r.top, w, h, TRUE);
    // Erased and painted anew: a window that paints only a part of itself (a meter in a panel) leaves no
    // picture where that part lay before the new layout.
    ClearWindowSurface(n.hwnd);
    ::EnumChildWindows(
        n.hwnd,
        [](HWND c, LPARAM) -> BOOL {
            ClearWindowSurface(c);
            return TRUE;
        },
        0);
    ::RedrawWindow(n.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

gboolean OnConfigure(GtkWidget* w, GdkEventConfigure* e, gpointer d) {
    auto* n = static_cast<Node*>(d);
    n->frameDirty = true;
    // While the window manager frames a shown window it reparents and places it (at the screen's corner
    // first, say): none of those places is a move, and where the window lies is read once it is mapped.
    if (n->framing) {
        n->onScreenKnown = false;
        return FALSE;
    }
    // The window manager's own reports may give its frame's corner for the window's (openbox does while
    // it maps a window): where the window lies is then asked of the display.
    GdkPoint at{e->x, e->y};
    if (e->send_event && (!n->onScreenKnown || at.x != n->onScreen.x || at.y != n->onScreen.y))
        gdk_window_get_origin(gtk_widget_get_window(w), &at.x, &at.y);
    const bool moved = !n->onScreenKnown || at.x != n->onScreen.x || at.y != n->onScreen.y;
    const bool sized = n->onScreenKnown && (e->width != n->onScreen.width || e->height != n->onScreen.height);
    n->onScreen = GdkRectangle{at.x, at.y, e->width, e->height};
    n->onScreenKnown = true;
    // The desktop answered the size the window chose (or gave up on it).
    if (n->resizing && ((e->width == n->resizeAsked.width && e->height == n->resizeAsked.height) ||
                        g_get_monotonic_time() - n->resizingSince > kPlacementAnswerUs))
        n->resizing = false;
    if (sized && !n->syncing && !n->resizing) {
        GdkEventConfigure placed = *e;
        placed.x = at.x;
        placed.y = at.y;
        OnSizedByDesktop(*n, placed);
        if (n->resizing || !moved)
            return FALSE;
    }
    // Until the desktop answered the place the mirror asked for, a configure event tells of that request
    // or of one before it (the window manager framing the window), not of a move by the user.
    if (n->placing) {
        const bool answered = at.x == n->asked.x && at.y == n->asked.y;
        const bool late = g_get_monotonic_time() - n->placingSince > kPlacementAnswerUs;
        if (answered || late)
            n->placing = false;
        if (!late)
            return FALSE;
    }
    if (!moved)
        return FALSE;
    // Moved by the window manager or the user: the layer's rectangle is where the frame now lies, with
    // the frame as it is now (read before a pass would, so that a frame added since is not taken for a
    // move).
    if (SyncFrame(*n))
        n->reframed = true;
    const int x = at.x - n->wm.left, y = at.y - n->wm.top;
    if (!n->syncing && (x != n->rect.left || y != n->rect.top)) {
        n->rect = RECT{x, y, x + (n->rect.right - n->rect.left), y + (n->rect.bottom - n->rect.top)};
        ::SetWindowPos(n->hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return FALSE;
}

// The window manager mapped the window: it is framed.
gboolean OnTopMapped(GtkWidget*, GdkEvent*, gpointer d) {
    auto* n = static_cast<Node*>(d);
    n->framing = false;
    n->frameDirty = true;
    return FALSE;
}

// The window manager framed the window anew, or changed the frame's extents or the window's state: the
// frame is read again at the next pass.
gboolean OnFrameProperty(GtkWidget*, GdkEventProperty* e, gpointer d) {
    if (e->atom == gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"))
        static_cast<Node*>(d)->frameDirty = true;
    return FALSE;
}

gboolean OnFrameState(GtkWidget*, GdkEvent* e, gpointer d) {
    auto* n = static_cast<Node*>(d);
    n->frameDirty = true;
    if (e->type == GDK_WINDOW_STATE &&
        (e->window_state.changed_mask & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)))
        n->stateChangedAt = g_get_monotonic_time();
    return FALSE;
}

void OnClicked(GtkButton*, gpointer d) {
    auto* n = static_cast<Node*>(d);
    if (!n->syncing)
        ::SendMessage(n->hwnd, BM_CLICK, 0, 0);
}

// Shows a check box or radio button checked or not.
void ShowChecked(Node& n, bool on) {
    if (n.radioOff && !on)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(n.radioOff), TRUE);
    else
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(n.control), on);
}

void OnToggled(GtkToggleButton* b, gpointer d) {
    auto* n = static_cast<Node*>(d);
    // A radio button going off is its partner going on: only the user's click on it counts.
    if (n->syncing || (n->radioOff && !gtk_toggle_button_get_active(b)))
        return;
    ::SendMessage(n->hwnd, BM_CLICK, 0, 0);
    // The control decides the state (a plain check box waits for its parent); show what it says.
    n->syncing++;
    ShowChecked(*n, ::SendMessage(n->hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED);
    n->check = static_cast<int>(::SendMessage(n->hwnd, BM_GETCHECK, 0, 0));
    n->syncing--;
}

void OnEntryChanged(GtkEditable* e, gpointer d) {
    auto* n = static_cast<Node*>(d);
    if (n->syncing)
        return;
    const char* text = gtk_entry_get_text(GTK_ENTRY(e));
    ::SendMessage(n->hwnd, QVXM_USER_TYPE, 0, reinterpret_cast<LPARAM>(text));
    n->title = Text(n->hwnd);
}

void OnComboChanged(GtkComboBox* c, gpointer d) {
    auto* n = static_cast<Node*>(d);
    if (n->syncing)
        return;
    int i = gtk_combo_box_get_active(c);
    if (i >= 0)
        ::SendMessage(n->hwnd, QVXM_USER_SELECT, static_cast<WPARAM>(i), 0);
}

// A tool-bar button pressed: its command goes to the frame, and a check button shows what the frame's
// update pass says rather than GTK's own toggle.
void OnToolClicked(GtkButton* b, gpointer d) {
    auto* n = static_cast<Node*>(d);
    if (n->syncing)
        return;
    auto* bar = dynamic_cast<CToolBar*>(CWnd::FromHandlePermanent(n->hwnd));
    int index = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(b), "qvx-index"));
    if (!bar || index < 0 || index >= bar->GetCount())
        return;
    ::PostMessage(::GetAncestorTopLevel(n->hwnd), WM_COMMAND,
                  MAKEWPARAM(static_cast<WORD>(bar->GetItemID(index)), 0), 0);
    if (GTK_IS_TOGGLE_BUTTON(b)) {
        n->syncing++;
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(b), (bar->GetButtonStyle(index) & TBBS_CHECKED) != 0);
        n->syncing--;
    }
}

int RowIndex(GtkListBoxRow* row) {
    return row ? gtk_list_box_row_get_index(row) : -1;
}

void OnListRowSelected(GtkListBox*, GtkListBoxRow* row, gpointer d) {
    auto* n = static_cast<Node*>(d);
    if (n->syncing || !row)
        return;
    ::SendMessage(n->hwnd, QVXM_USER_SELECT, static_cast<WPARAM>(RowIndex(row)), 0);
}

// A click in a list box with multiple selection toggles the row; the list's own state is shown again.
void OnListRowActivated(GtkListBox*, GtkListBoxRow* row, gpointer d) {
    auto* n = static_cast<Node*>(d);
    if (n->syncing || !row)
        return;
    ::SendMessage(n->hwnd, QVXM_USER_TOGGLE, static_cast<WPARAM>(RowIndex(row)), 0);
    n->itemsSig.clear();
}

// Sliders and scroll bars: the user moved the thumb.
void OnRangeChanged(GtkRange* r, gpointer d) {
    auto* n = static_cast<Node*>(d);
    if (n->syncing)
        return;
    int v = static_cast<int>(gtk_range_get_value(r) + (gtk_range_get_value(r) < 0 ? -0.5 : 0.5));
    ::SendMessage(n->hwnd, QVXM_USER_SETPOS, static_cast<WPARAM>(static_cast<intptr_t>(v)), 0);
    n->pos = INT32_MIN; // shown again from the control, which may have refused or moved it
}

// A list view's scroll bar moved by the user: the list shows the rows from there.
void OnListScrolled(GtkRange* r, gpointer d) {
    auto* n = static_cast<Node*>(d);
    if (n->syncing)
        return;
    const int v = static_cast<int>(gtk_range_get_value(r) + 0.5);
    ::SendMessage(n->hwnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(v)), 0);
    n->pos = INT32_MIN;
}

// A list view's rows beyond its height are reached through a scroll bar; the list keeps the top row.
void SyncListScroll(Node& n, int w, int h) {
    const int count = static_cast<int>(::SendMessage(n.hwnd, LVM_GETITEMCOUNT, 0, 0));
    const int page = static_cast<int>(::SendMessage(n.hwnd, LVM_GETCOUNTPERPAGE, 0, 0));
    const int top = static_cast<int>(::SendMessage(n.hwnd, LVM_GETTOPINDEX, 0, 0));
    const bool needed = page > 0 && count > page;
    if (!n.vscroll) {
        if (!needed)
            return;
        n.vscroll = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, nullptr);
        g_signal_connect(n.vscroll, "value-changed", G_CALLBACK(OnListScrolled), &n);
        PutChild(n.fixed, n.vscroll, 0, 0);
    }
    int width = 0;
    gtk_widget_get_preferred_width(n.vscroll, &width, nullptr);
    width = std::max(width, 8);
    MoveChild(n.fixed, n.vscroll, std::max(0, w - width), 0);
    gtk_widget_set_size_request(n.vscroll, width, h);
    if (count != n.hi || page != n.page || top != n.pos) {
        n.hi = count;
        n.page = page;
        n.pos = top;
        gtk_adjustment_configure(gtk_range_get_adjustment(GTK_RANGE(n.vscroll)), top, 0, count, 1,
                                 std::max(1, page - 1), std::max(1, page));
    }
    gtk_widget_set_visible(n.vscroll, needed);
}

void OnSpinClicked(GtkButton* b, gpointer d) {
    auto* n = static_cast<Node*>(d);
    if (n->syncing)
        return;
    int step = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(b), "qvx-step"));
    ::SendMessage(n->hwnd, QVXM_USER_SETPOS, static_cast<WPARAM>(static_cast<intptr_t>(step)), 0);
}

// A click on a sheet's tab: the sheet leaves its page (when it validates) and shows the other; the
// tabs then show the page the sheet has.
void OnTabClicked(GtkButton* b, gpointer d) {
    auto* n = static_cast<Node*>(d);
    if (n->syncing)
        return;
    auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(n->hwnd));
    if (!sheet)
        return;
    SelectSheetPage(*sheet, GPOINTER_TO_INT(g_object_get_data(G_OBJECT(b), "qvx-index")));
    n->syncing++;
    for (size_t i = 0; i < n->tabButtons.size(); ++i)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(n->tabButtons[i]),
                                     static_cast<int>(i) == sheet->GetActiveIndex());
    n->syncing--;
}

// The tabs of a property sheet, above its active page.
void SyncSheetTabs(Node& n, CPropertySheet& sheet) {
    std::string sig;
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        sig += std::string(sheet.GetPageTitle(i).GetString()) + '\n';
    if (sig != n.tabsSig) {
        n.tabsSig = sig;
        if (!n.tabs) {
            n.tabs = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
            PutChild(n.fixed, n.tabs, 0, 0);
        }
        for (GtkWidget* b : n.tabButtons)
            gtk_widget_destroy(b);
        n.tabButtons.clear();
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            GtkWidget* b = gtk_toggle_button_new_with_label(Plain(sheet.GetPageTitle(i).GetString()).c_str());
            g_object_set_data(G_OBJECT(b), "qvx-index", GINT_TO_POINTER(i));
            g_signal_connect(b, "clicked", G_CALLBACK(OnTabClicked), &n);
            gtk_box_pack_start(GTK_BOX(n.tabs), b, FALSE, FALSE, 0);
            gtk_widget_show(b);
            n.tabButtons.push_back(b);
        }
        gtk_widget_show(n.tabs);
    }
    CPropertyPage* page = sheet.GetActivePage();
    if (page && page->GetSafeHwnd()) {
        RECT pr;
        ::GetWindowRect(page->GetSafeHwnd(), &pr);
        POINT sr{0, 0};
        ::ClientToScreen(n.hwnd, &sr);
        CRect row(0, 0, 0, 14); // the tab row's height in dialog units
        sheet.MapDialogRect(&row);
        int h = std::max<int>(1, row.bottom);
        MoveChild(n.fixed, n.tabs, pr.left - sr.x, std::max<int>(0, pr.top - sr.y - h));
        gtk_widget_set_size_request(n.tabs, std::max<int>(1, pr.right - pr.left), h);
    }
    for (size_t i = 0; i < n.tabButtons.size(); ++i)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(n.tabButtons[i]),
                                     static_cast<int>(i) == sheet.GetActiveIndex());
}

void PostCommand(UINT id, void* data) {
    ::PostMessage(static_cast<HWND>(data), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}

void Connect(GtkWidget* w, const char* signal, GCallback cb, Node* n) {
    g_signal_connect(w, signal, cb, n);
}

// The widget with a tip that lies at the point of the container (its coordinates), searched from the
// top of the container's children down, below skip; null when the widget there has no tip.
GtkWidget* TipWidgetAt(GtkWidget* container, int x, int y, GtkWidget* skip) {
    GList* kids = gtk_container_get_children(GTK_CONTAINER(container));
    GtkWidget* found = nullptr;
    bool hit = false;
    for (GList* k = g_list_last(kids); k && !hit; k = k->prev) {
        GtkWidget* c = GTK_WIDGET(k->data);
        int cx = 0, cy = 0;
        if (c == skip || !gtk_widget_is_drawable(c) ||
            !gtk_widget_translate_coordinates(container, c, x, y, &cx, &cy))
            continue;
        if (cx < 0 || cy < 0 || cx >= gtk_widget_get_allocated_width(c) ||
            cy >= gtk_widget_get_allocated_height(c))
            continue;
        hit = true;
        if (GTK_IS_CONTAINER(c))
            found = TipWidgetAt(c, cx, cy, nullptr);
        if (!found && gtk_widget_get_has_tooltip(c))
            found = c;
    }
    g_list_free(kids);
    return found;
}

// GTK asks the first child under the pointer for its tip, which is a window's picture where the
// window's controls lie over it: the picture answers with the tip of the control really there.
gboolean OnAreaTip(GtkWidget* area, gint x, gint y, gboolean keyboard, GtkTooltip* tooltip, gpointer) {
    GtkWidget* parent = gtk_widget_get_parent(area);
    int px = 0, py = 0;
    if (keyboard || !GTK_IS_CONTAINER(parent) ||
        !gtk_widget_translate_coordinates(area, parent, x, y, &px, &py))
        return FALSE;
    GtkWidget* found = TipWidgetAt(parent, px, py, area);
    gchar* text = found ? gtk_widget_get_tooltip_text(found) : nullptr;
    if (!text)
        return FALSE;
    gtk_tooltip_set_text(tooltip, text);
    g_free(text);
    int ax = 0, ay = 0;
    gtk_widget_translate_coordinates(found, area, 0, 0, &ax, &ay);
    // Another control is another tip.
    GdkRectangle r{ax, ay, gtk_widget_get_allocated_width(found), gtk_widget_get_allocated_height(found)};
    gtk_tooltip_set_tip_area(tooltip, &r);
    return TRUE;
}

void MakeArea(Node& n) {
    n.area = gtk_drawing_area_new();
    gtk_widget_add_events(n.area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                      GDK_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);
    gtk_widget_set_can_focus(n.area, TRUE);
    Connect(n.area, "draw", G_CALLBACK(OnDraw), &n);
    Connect(n.area, "button-press-event", G_CALLBACK(OnButton), &n);
    Connect(n.area, "button-release-event", G_CALLBACK(OnButton), &n);
    Connect(n.area, "motion-notify-event", G_CALLBACK(OnMotion), &n);
    Connect(n.area, "scroll-event", G_CALLBACK(OnScroll), &n);
    Connect(n.area, "key-press-event", G_CALLBACK(OnKey), &n);
    Connect(n.area, "key-release-event", G_CALLBACK(OnKey), &n);
    gtk_widget_set_has_tooltip(n.area, TRUE);
    Connect(n.area, "query-tooltip", G_CALLBACK(OnAreaTip), &n);
    PutChild(n.fixed, n.area, 0, 0);
    gtk_widget_show(n.area);
}

void MakeControl(Node& n, DWORD style) {
    std::string text = Text(n.hwnd);
    switch (n.kind) {
    case Kind::Push:
        n.control = gtk_button_new_with_mnemonic(Mnemonic(text).c_str());
        gtk_style_context_add_class(gtk_widget_get_style_context(n.control), "qvx-push");
        Connect(n.control, "clicked", G_CALLBACK(OnClicked), &n);
        break;
    case Kind::Check:
        n.control = gtk_check_button_new_with_mnemonic(Mnemonic(text).c_str());
        Connect(n.control, "toggled", G_CALLBACK(OnToggled), &n);
        break;
    case Kind::Radio:
        n.radioOff = gtk_radio_button_new(nullptr);
        g_object_ref_sink(n.radioOff);
        n.control = gtk_radio_button_new_with_mnemonic_from_widget(GTK_RADIO_BUTTON(n.radioOff),
                                                                   Mnemonic(text).c_str());
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(n.radioOff), TRUE);
        Connect(n.control, "toggled", G_CALLBACK(OnToggled), &n);
        break;
    case Kind::Group:
        n.control = gtk_frame_new(Plain(text).c_str());
        break;
    case Kind::Static: {
        n.control = gtk_label_new(Plain(text).c_str());
        gtk_label_set_line_wrap(GTK_LABEL(n.control), TRUE);
        float x = (style & SS_RIGHT) ? 1.0f : (style & SS_CENTER) ? 0.5f : 0.0f;
        gtk_label_set_xalign(GTK_LABEL(n.control), x);
        gtk_label_set_yalign(GTK_LABEL(n.control), 0.0f);
        break;
    }
    case Kind::Edit:
        n.control = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(n.control), text.c_str());
        gtk_editable_set_editable(GTK_EDITABLE(n.control), !(style & ES_READONLY));
        if (style & ES_PASSWORD)
            gtk_entry_set_visibility(GTK_ENTRY(n.control), FALSE);
        gtk_entry_set_width_chars(GTK_ENTRY(n.control), 1);
        Connect(n.control, "changed", G_CALLBACK(OnEntryChanged), &n);
        break;
    case Kind::Combo:
        n.control = gtk_combo_box_text_new();
        FitComboToItsPlace(n.control);
        Connect(n.control, "changed", G_CALLBACK(OnComboChanged), &n);
        if ((style & 3) != CBS_SIMPLE)
            CComboDropList::Attach(n.control, n.hwnd);
        break;
    case Kind::Status:
        n.control = gtk_fixed_new(); // the pane texts at the panes' places
        DrawStatusBarFace(n.control);
        break;
    case Kind::ToolBar:
        // Only the buttons: a bar's window spans the frame's width and the bars beside it lie in it.
        n.control = gtk_fixed_new();
        break;
    case Kind::ListBox: {
        n.control = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(n.control), GTK_POLICY_AUTOMATIC,
                                       GTK_POLICY_AUTOMATIC);
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(n.control), GTK_SHADOW_IN);
        GtkWidget* list = gtk_list_box_new();
        bool multi = (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
        gtk_list_box_set_selection_mode(GTK_LIST_BOX(list),
                                        multi ? GTK_SELECTION_MULTIPLE : GTK_SELECTION_SINGLE);
        gtk_list_box_set_activate_on_single_click(GTK_LIST_BOX(list), TRUE);
        if (multi)
            Connect(list, "row-activated", G_CALLBACK(OnListRowActivated), &n);
        else
            Connect(list, "row-selected", G_CALLBACK(OnListRowSelected), &n);
        gtk_container_add(GTK_CONTAINER(n.control), list);
        gtk_widget_show(list);
        break;
    }
    case Kind::Progress:
        n.control = gtk_progress_bar_new();
        break;
    case Kind::Slider:
        n.control = gtk_scale_new_with_range(
            (style & TBS_VERT) ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL, 0, 1, 1);
        gtk_scale_set_draw_value(GTK_SCALE(n.control), FALSE);
        Connect(n.control, "value-changed", G_CALLBACK(OnRangeChanged), &n);
        break;
    case Kind::ScrollBar:
        n.control = gtk_scrollbar_new(
            (style & SBS_VERT) ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL, nullptr);
        Connect(n.control, "value-changed", G_CALLBACK(OnRangeChanged), &n);
        break;
    case Kind::Spin: {
        bool horz = (style & UDS_HORZ) != 0;
        n.control = gtk_box_new(horz ? GTK_ORIENTATION_HORIZONTAL : GTK_ORIENTATION_VERTICAL, 0);
        gtk_box_set_homogeneous(GTK_BOX(n.control), TRUE);
        // Up (or right) adds a step, down (or left) takes one away.
        const struct {
            const char* label;
            int step;
        } arrows[2] = {{horz ? "<" : "+", horz ? -1 : 1}, {horz ? ">" : "-", horz ? 1 : -1}};
        for (const auto& a : arrows) {
            GtkWidget* b = gtk_button_new_with_label(a.label);
            g_object_set_data(G_OBJECT(b), "qvx-step", GINT_TO_POINTER(a.step));
            Connect(b, "clicked", G_CALLBACK(OnSpinClicked), &n);
            gtk_box_pack_start(GTK_BOX(n.control), b, TRUE, TRUE, 0);
            gtk_widget_show(b);
        }
        break;
    }
    case Kind::Custom:
        break;
    }
    n.title = text;
    PutChild(n.fixed, n.control, 0, 0);
    gtk_widget_show(n.control);
}

// A slider's or scroll bar's range and position into its GTK range (a scroll bar's page is the thumb).
void SyncRange(Node& n, int lo, int hi, int page, int pos) {
    GtkRange* r = GTK_RANGE(n.control);
    if (lo != n.lo || hi != n.hi || page != n.page) {
        n.lo = lo;
        n.hi = hi;
        n.page = page;
        GtkAdjustment* a = gtk_range_get_adjustment(r);
        double upper = page > 0 ? hi + 1.0 : std::max(hi, lo + 1) * 1.0;
        gtk_adjustment_configure(a, pos, lo, upper, 1, page > 0 ? page : 1, page > 0 ? page : 0);
        n.pos = INT32_MIN;
    }
    if (pos != n.pos) {
        n.pos = pos;
        gtk_range_set_value(r, pos);
    }
}

// A tool's tip as the bar's window gives it (TTN_NEEDTEXTA), else the command's caption in the frame's menu.
std::string ToolTip(HWND bar, CFrameWnd* frame, UINT id) {
    if (HWND top = ::GetAncestorTopLevel(bar)) {
        TOOLTIPTEXTA t{};
        t.hdr.hwndFrom = bar;
        t.hdr.idFrom = id;
        t.hdr.code = TTN_NEEDTEXTA;
        ::SendMessage(top, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&t));
        if (t.lpszText && *t.lpszText)
            return t.lpszText;
    }
    CMenu* menu = frame ? frame->GetMenu() : nullptr;
    return menu ? CommandCaption(*menu, id) : "";
}

// The button's face: the theme's icon (or its symbolic form) with the badge over its lower right corner, or
// the badge alone; within the button's place.
void SetToolFace(GtkWidget* b, const CString& icon, const CString& badge) {
    GtkIconTheme* theme = gtk_icon_theme_get_default();
    std::string name = icon.GetString();
    if (!name.empty() && !gtk_icon_theme_has_icon(theme, name.c_str()))
        name += "-symbolic";
    GtkWidget* face = nullptr;
    if (!name.empty() && gtk_icon_theme_has_icon(theme, name.c_str()))
        face = gtk_image_new_from_icon_name(name.c_str(), GTK_ICON_SIZE_MENU);
    if (face)
        gtk_image_set_pixel_size(GTK_IMAGE(face), 16);
    // The icon in a container of its own: directly in a button, the theme gives it a wider place.
    if (face) {
        GtkWidget* overlay = gtk_overlay_new();
        gtk_container_add(GTK_CONTAINER(overlay), face);
        face = overlay;
    }
    if (!badge.IsEmpty()) {
        GtkWidget* label = gtk_label_new(badge.GetString());
        gtk_style_context_add_class(gtk_widget_get_style_context(label), "qvx-badge");
        if (face) {
            gtk_widget_set_halign(label, GTK_ALIGN_END);
            gtk_widget_set_valign(label, GTK_ALIGN_END);
            gtk_overlay_add_overlay(GTK_OVERLAY(face), label);
        } else {
            face = label;
        }
    }
    if (face) {
        gtk_container_add(GTK_CONTAINER(b), face);
        gtk_widget_show_all(face);
    }
    gtk_style_context_add_class(gtk_widget_get_style_context(b), "qvx-tool");
}

// The bar's buttons at the places the bar gives them, with the states of the frame's last update pass
// (checked buttons pressed, disabled ones grey); the faces are the bar's pictures of the commands.
void SyncToolBar(Node& n) {
    auto* bar = dynamic_cast<CToolBar*>(CWnd::FromHandlePermanent(n.hwnd));
    if (!bar)
        return;
    std::string sig;
    for (int i = 0; i < bar->GetCount(); ++i) {
        RECT r;
        bar->GetItemRect(i, &r);
        sig += std::to_string(bar->GetItemID(i)) + ":" + std::to_string(bar->GetButtonStyle(i) & 0xFF) + ":" +
               std::to_string(r.left) + ";";
    }
    if (sig != n.itemsSig) {
        n.itemsSig = sig;
        for (GtkWidget* w : n.tools)
            if (w)
                gtk_widget_destroy(w);
        n.tools.assign(static_cast<size_t>(bar->GetCount()), nullptr);
        auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(::GetAncestorTopLevel(n.hwnd)));
        for (int i = 0; i < bar->GetCount(); ++i) {
            UINT style = bar->GetButtonStyle(i);
            if (style & TBBS_SEPARATOR)
                continue;
            // Every button can show itself pressed: a command's update handler may check it.
            GtkWidget* b = gtk_toggle_button_new();
            const UINT id = bar->GetItemID(i);
            std::string tip = ToolTip(n.hwnd, frame, id);
            if (!tip.empty())
                gtk_widget_set_tooltip_text(b, tip.c_str());
            CString icon, badge;
            if (bar->GetCommandPicture(id, icon, badge))
                SetToolFace(b, icon, badge);
            g_object_set_data(G_OBJECT(b), "qvx-index", GINT_TO_POINTER(i));
            Connect(b, "clicked", G_CALLBACK(OnToolClicked), &n);
            RECT r;
            bar->GetItemRect(i, &r);
            gtk_widget_set_size_request(b, r.right - r.left, r.bottom - r.top);
            gtk_fixed_put(GTK_FIXED(n.control), b, r.left, r.top);
            gtk_widget_show(b);
            n.tools[static_cast<size_t>(i)] = b;
        }
    }
    for (int i = 0; i < bar->GetCount() && static_cast<size_t>(i) < n.tools.size(); ++i) {
        GtkWidget* b = n.tools[static_cast<size_t>(i)];
        if (!b)
            continue;
        UINT style = bar->GetButtonStyle(i);
        gtk_widget_set_sensitive(b, !(style & TBBS_DISABLED));
        n.syncing++;
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(b), (style & TBBS_CHECKED) != 0);
        n.syncing--;
    }
}

// The list's items and selection; rows are made anew only when the items changed.
void SyncListBox(Node& n) {
    GtkWidget* list = gtk_bin_get_child(GTK_BIN(n.control));
    if (GTK_IS_VIEWPORT(list))
        list = gtk_bin_get_child(GTK_BIN(list));
    int count = static_cast<int>(::SendMessage(n.hwnd, LB_GETCOUNT, 0, 0));
    std::vector<std::string> items;
    std::string sig;
    for (int i = 0; i < count && i < 10000; ++i) {
        int len = static_cast<int>(::SendMessage(n.hwnd, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
        std::string s(static_cast<size_t>(len > 0 ? len : 0) + 1, '\0');
        ::SendMessage(n.hwnd, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
        s.resize(strlen(s.c_str()));
        sig += s + '\n';
        items.push_back(s);
    }
    if (sig != n.itemsSig) {
        n.itemsSig = sig;
        GList* kids = gtk_container_get_children(GTK_CONTAINER(list));
        for (GList* k = kids; k; k = k->next)
            gtk_widget_destroy(GTK_WIDGET(k->data));
        g_list_free(kids);
        for (auto& s : items) {
            GtkWidget* l = gtk_label_new(s.c_str());
            gtk_label_set_xalign(GTK_LABEL(l), 0.0f);
            gtk_list_box_insert(GTK_LIST_BOX(list), l, -1);
            gtk_widget_show(l);
        }
    }
    bool multi = gtk_list_box_get_selection_mode(GTK_LIST_BOX(list)) == GTK_SELECTION_MULTIPLE;
    int cur = multi ? -1 : static_cast<int>(::SendMessage(n.hwnd, LB_GETCURSEL, 0, 0));
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        GtkListBoxRow* row = gtk_list_box_get_row_at_index(GTK_LIST_BOX(list), i);
        bool want = multi ? ::SendMessage(n.hwnd, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0 : i == cur;
        if (row && want != (gtk_list_box_row_is_selected(row) != FALSE)) {
            if (want)
                gtk_list_box_select_row(GTK_LIST_BOX(list), row);
            else
                gtk_list_box_unselect_row(GTK_LIST_BOX(list), row);
        }
    }
}

// The control's text in its own font, wrapped and fitted to its place.
void FitText(Node& n, int w, int h) {
    GtkWidget* label = n.kind == Kind::Static  ? n.control
                       : n.kind == Kind::Group ? gtk_frame_get_label_widget(GTK_FRAME(n.control))
                                               : gtk_bin_get_child(GTK_BIN(n.control));
    const ControlTextKind kind = n.kind == Kind::Static  ? ControlTextKind::Static
                                 : n.kind == Kind::Push  ? ControlTextKind::PushButton
                                 : n.kind == Kind::Group ? ControlTextKind::GroupBox
                                                         : ControlTextKind::BoxButton;
    FitControlText(label, n.hwnd, kind, w, h, n.fitKey);
}

// The least and natural height of a control's GTK control, asked again only when its text or items
// changed (GTK would measure it anew at every pass).
void PreferredHeight(Node& n, int* least, int* natural) {
    if (n.least < 0 || n.title != n.leastTitle || n.itemsSig != n.leastItems) {
        gtk_widget_get_preferred_height(n.control, &n.least, &n.natural);
        n.leastTitle = n.title;
        n.leastItems = n.itemsSig;
    }
    *least = n.least;
    if (natural)
        *natural = n.natural;
}

// The layer's control state into the GTK control.
void SyncControl(Node& n, int w, int h) {
    if (w != n.controlWidth || h != n.controlHeight) {
        n.controlWidth = w;
        n.controlHeight = h;
        gtk_widget_set_size_request(n.control, w, h);
    }
    n.syncing++;
    switch (n.kind) {
    case Kind::Push:
    case Kind::Check:
    case Kind::Radio:
    case Kind::Group:
    case Kind::Static: {
        std::string t = Text(n.hwnd);
        if (t != n.title) {
            n.title = t;
            if (n.kind == Kind::Group)
                gtk_frame_set_label(GTK_FRAME(n.control), Plain(t).c_str());
            else if (n.kind == Kind::Static)
                gtk_label_set_text(GTK_LABEL(n.control), Plain(t).c_str());
            else
                gtk_button_set_label(GTK_BUTTON(n.control), Mnemonic(t).c_str());
        }
        FitText(n, w, h);
        if (n.kind == Kind::Check || n.kind == Kind::Radio) {
            // A box without a text is only its box, as narrow as its place.
            GtkWidget* label = gtk_bin_get_child(GTK_BIN(n.control));
            if (label && gtk_widget_get_visible(label) == t.empty()) {
                gtk_widget_set_visible(label, !t.empty());
                GtkStyleContext* sc = gtk_widget_get_style_context(n.control);
                if (t.empty())
                    gtk_style_context_add_class(sc, "qvx-bare");
                else
                    gtk_style_context_remove_class(sc, "qvx-bare");
            }
            int c = static_cast<int>(::SendMessage(n.hwnd, BM_GETCHECK, 0, 0));
            if (c != n.check) {
                n.check = c;
                ShowChecked(n, c == BST_CHECKED);
                gtk_toggle_button_set_inconsistent(GTK_TOGGLE_BUTTON(n.control), c == BST_INDETERMINATE);
            }
        }
        break;
    }
    case Kind::Edit: {
        std::string t = Text(n.hwnd);
        if (t != gtk_entry_get_text(GTK_ENTRY(n.control)))
            gtk_entry_set_text(GTK_ENTRY(n.control), t.c_str());
        n.title = t;
        break;
    }
    case Kind::Combo: {
        int count = static_cast<int>(::SendMessage(n.hwnd, CB_GETCOUNT, 0, 0));
        std::string sig;
        std::vector<std::string> items;
        for (int i = 0; i < count && i < 10000; ++i) {
            int len = static_cast<int>(::SendMessage(n.hwnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
            std::string s(static_cast<size_t>(len > 0 ? len : 0) + 1, '\0');
            ::SendMessage(n.hwnd, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
            s.resize(strlen(s.c_str()));
            sig += s + '\n';
            items.push_back(s);
        }
        if (sig != n.itemsSig) {
            n.itemsSig = sig;
            gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(n.control));
            for (auto& s : items)
                gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(n.control), s.c_str());
        }
        int cur = static_cast<int>(::SendMessage(n.hwnd, CB_GETCURSEL, 0, 0));
        if (cur != gtk_combo_box_get_active(GTK_COMBO_BOX(n.control)))
            gtk_combo_box_set_active(GTK_COMBO_BOX(n.control), cur);
        break;
    }
    case Kind::Status:
        if (auto* bar = dynamic_cast<CStatusBar*>(CWnd::FromHandlePermanent(n.hwnd)))
            ShowStatusPaneTexts(n.control, *bar, n.itemsSig);
        break;
    case Kind::ToolBar:
        SyncToolBar(n);
        break;
    case Kind::ListBox:
        SyncListBox(n);
        break;
    case Kind::Progress: {
        PBRANGE r{0, 100};
        ::SendMessage(n.hwnd, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&r));
        int pos = static_cast<int>(::SendMessage(n.hwnd, PBM_GETPOS, 0, 0));
        double f = r.iHigh > r.iLow ? static_cast<double>(pos - r.iLow) / (r.iHigh - r.iLow) : 0.0;
        f = std::min(1.0, std::max(0.0, f));
        if (f != gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(n.control)))
            gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(n.control), f);
        break;
    }
    case Kind::Slider: {
        int lo = static_cast<int>(::SendMessage(n.hwnd, TBM_GETRANGEMIN, 0, 0));
        int hi = static_cast<int>(::SendMessage(n.hwnd, TBM_GETRANGEMAX, 0, 0));
        int pos = static_cast<int>(::SendMessage(n.hwnd, TBM_GETPOS, 0, 0));
        SyncRange(n, lo, hi, 0, pos);
        break;
    }
    case Kind::ScrollBar: {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        ::SendMessage(n.hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&si));
        SyncRange(n, si.nMin, si.nMax, static_cast<int>(si.nPage), si.nPos);
        break;
    }
    case Kind::Spin:
    case Kind::Custom:
        break;
    }
    n.syncing--;
}

} // namespace

namespace {

// Every desktop event passes here first: a mouse button pressed over a window asks it (and through it
// its parents) whether the click activates, as the layer's windows expect before the click itself.
int g_buttonsDown = 0; // mouse buttons held on the program's windows

HWND g_grabbed = nullptr; // the window whose GTK window holds the desktop's pointer for its capture

void OnAnyEvent(GdkEvent* e, gpointer) {
    // Another program took the pointer: the window loses its capture, as it would to another window.
    if (e->type == GDK_GRAB_BROKEN && g_grabbed && ::GetCapture() == g_grabbed) {
        g_grabbed = nullptr;
        ::ReleaseCapture();
    }
    if (e->type == GDK_BUTTON_RELEASE)
        g_buttonsDown = std::max(0, g_buttonsDown - 1);
    if (CComboDropList::TakesPress(e))
        return;
    if (e->type == GDK_BUTTON_PRESS) {
        ++g_buttonsDown;
        HWND h = nullptr;
        for (GtkWidget* w = gtk_get_event_widget(e); w && !h; w = gtk_widget_get_parent(w))
            h = static_cast<HWND>(g_object_get_data(G_OBJECT(w), "qvx-hwnd"));
        if (h && (::GetWindowLong(h, GWL_STYLE) & WS_CHILD)) {
            const guint button = e->button.button;
            const UINT msg = button == 1 ? WM_LBUTTONDOWN : button == 3 ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
            LRESULT answer =
                ::SendMessage(h, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(::GetAncestorTopLevel(h)),
                              MAKELPARAM(kHitClient, msg));
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT)
                return;
        }
    }
    gtk_main_do_event(e);
}

// The desktop's name of a standard pointer shape; null for the default.
const char* PointerName(int shapeId) {
    switch (shapeId) {
    case 32512:
    case 32516:
        return "default";
    case 32513:
        return "text";
    case 32514:
        return "wait";
    case 32515:
        return "crosshair";
    case 32642:
        return "nwse-resize";
    case 32643:
        return "nesw-resize";
    case 32644:
        return "ew-resize";
    case 32645:
        return "ns-resize";
    case 32646:
        return "move";
    case 32648:
        return "not-allowed";
    case 32649:
        return "pointer";
    case 32650:
        return "progress";
    default:
        return nullptr;
    }
}

void ShowPointer(GtkWidget* top, int shapeId) {
    GdkWindow* w = top ? gtk_widget_get_window(top) : nullptr;
    if (!w)
        return;
    const char* name = PointerName(shapeId);
    GdkCursor* c = name ? gdk_cursor_new_from_name(gdk_window_get_display(w), name) : nullptr;
    gdk_window_set_cursor(w, c);
    if (c)
        g_object_unref(c);
}

} // namespace

void CGtkWindowMirror::SetPointerShape(int shapeId) {
    m_pointer = shapeId;
    for (auto& kv : m_nodes)
        if (!kv.second->parent && gtk_widget_get_realized(kv.second->outer)) {
            ShowPointer(kv.second->outer, shapeId);
            kv.second->pointer = shapeId;
        }
    // Now: the thread may stay busy (the reason for a wait cursor) before it turns to the desktop again.
    gdk_display_flush(gdk_display_get_default());
}

void CGtkWindowMirror::SyncCapture() {
    HWND holder = ::GetCapture();
    if (holder == g_grabbed)
        return;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (g_grabbed) {
        g_grabbed = nullptr;
        gdk_seat_ungrab(seat);
    }
    auto it = holder ? m_nodes.find(holder) : m_nodes.end();
    if (it == m_nodes.end())
        return;
    Node& n = *it->second;
    GtkWidget* w = n.area ? n.area : n.control ? n.control : n.outer;
    GdkWindow* gw = gtk_widget_get_window(w);
    // Every pointer event goes to the holder's own window, in its coordinates (owner events off); a
    // window not on the screen yet is grabbed on a later pass.
    if (gw && gdk_window_is_viewable(gw) &&
        gdk_seat_grab(seat, gw, GDK_SEAT_CAPABILITY_ALL_POINTING, FALSE, nullptr, nullptr, nullptr,
                      nullptr) == GDK_GRAB_SUCCESS)
        g_grabbed = holder;
}

namespace {

// The window manager's frame last read around a window with a title bar: a new window is placed with
// it before the window manager has framed it.
RECT g_knownFrame{0, 0, 0, 0};

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The frame around a window as the window manager states it (_NET_FRAME_EXTENTS: left, right, top,
// bottom); false where it states none. Computed from the frame's and the window's places instead, the
// sides would mix a size the X server has with one that GTK has not heard of yet.
bool StatedFrame(GdkWindow* gw, RECT* wm) {
    GdkAtom type = nullptr;
    gint format = 0, length = 0;
    guchar* data = nullptr;
    if (!gdk_property_get(gw, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"),
                          gdk_atom_intern_static_string("CARDINAL"), 0, 16, FALSE, &type, &format, &length,
                          &data))
        return false;
    // GDK hands 32-bit items over as longs.
    const bool ok = format == 32 && length >= static_cast<gint>(4 * sizeof(long));
    if (ok) {
        const long* v = reinterpret_cast<const long*>(data);
        *wm = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[2]), static_cast<LONG>(v[1]),
                   static_cast<LONG>(v[3])};
    }
    g_free(data);
    return ok;
}

// Reads the window manager's frame around a shown top-level window and gives the layer the window's
// frame (that with the menu bar); true when the window manager's part changed.
bool SyncFrame(CGtkWindowMirror::Node& n) {
    RECT wm = n.wm;
    GdkWindow* gw = gtk_widget_get_window(n.outer);
    const bool mapped = gtk_widget_get_mapped(n.outer);
    if (!gtk_window_get_decorated(GTK_WINDOW(n.outer))) {
        wm = RECT{0, 0, 0, 0};
    } else if (mapped && gw && n.frameDirty) {
        n.frameDirty = false;
        if (!StatedFrame(gw, &wm)) {
            GdkRectangle fr{0, 0, 0, 0};
            gdk_window_get_frame_extents(gw, &fr);
            int ox = 0, oy = 0;
            gdk_window_get_origin(gw, &ox, &oy);
            const int w = gdk_window_get_width(gw), h = gdk_window_get_height(gw);
            wm = RECT{ox - fr.x, oy - fr.y, fr.x + fr.width - ox - w, fr.y + fr.height - oy - h};
        }
        // A frame is a few pixels of border and a title bar; anything else is not one.
        if (std::min({wm.left, wm.top, wm.right, wm.bottom}) < 0 ||
            std::max({wm.left, wm.top, wm.right, wm.bottom}) > 100)
            wm = RECT{0, 0, 0, 0};
        g_knownFrame = wm;
    } else if (!mapped) {
        wm = g_knownFrame;
    }
    const bool changed = !SameRect(wm, n.wm);
    n.wm = wm;
    int bar = 0;
    if (n.menubar && gtk_widget_get_visible(n.menubar))
        gtk_widget_get_preferred_height(n.menubar, nullptr, &bar);
    const RECT frame{wm.left, wm.top + bar, wm.right, wm.bottom};
    // A dialog's template gives the size of its client area: the frame comes around it.
    if (!SameRect(frame, ::GetWindowFrame(n.hwnd)))
        ::SetWindowFrame(n.hwnd, frame, IsDialogWindow(n.hwnd));
    return changed;
}

} // namespace

CGtkWindowMirror::CGtkWindowMirror() {
    gdk_event_handler_set(&OnAnyEvent, nullptr, nullptr);
    // Dialog templates place controls tightly: keep GTK's paddings small, and leave a text the room the
    // class library leaves it inside a button's and an edit's edges and beside a box. A slider's knob
    // travels inside its place, as a trackbar's thumb does: GTK lets a scale's knob stand out over the
    // ends of its trough by half its length (over the text that a template puts next to the slider's
    // end), so the trough keeps that half inside at each end.
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css,
                                    "* { font-family: \"Liberation Sans\"; font-size: 8pt; }"
                                    "button, combobox button { min-height: 0; padding: 0 3px; }"
                                    "button { padding: 0 2px; }"
                                    "button.qvx-push { min-width: 0; }"
                                    "checkbutton label, radiobutton label { margin: 0; padding: 0; }"
                                    "progressbar trough, progressbar progress"
                                    " { min-width: 0; min-height: 0; }"
                                    "progressbar { -GtkProgressBar-min-horizontal-bar-width: 0;"
                                    " -GtkProgressBar-min-vertical-bar-height: 0; }"
                                    "entry { min-height: 0; padding: 0 1px; }"
                                    "checkbutton, radiobutton { min-height: 0; padding: 0; }"
                                    "check, radio { min-height: 11px; min-width: 11px; margin: 0 5px 0 0; }"
                                    ".qvx-bare check, .qvx-bare radio { margin: 0; }"
                                    "scale { min-height: 0; min-width: 0; padding: 0; }"
                                    "scale slider { min-height: 10px; min-width: 10px; margin: 0; }"
                                    "scale trough { min-height: 3px; min-width: 3px; }"
                                    "scale.vertical trough { margin: 5px 0; }"
                                    "scale.horizontal trough { margin: 0 5px; }"
                                    ".qvx-pane, .qvx-pane * { font-size: 8pt; }"
                                    "button.qvx-tool { padding: 0 1px; min-width: 0; min-height: 0; }"
                                    ".qvx-badge { font-size: 6pt; font-weight: bold; color: #a01010; }"
                                    ".qvx-pane button { padding: 0 2px; }"
                                    ".qvx-pane arrow { min-height: 8px; min-width: 12px; }",
                                    -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
}

CGtkWindowMirror::~CGtkWindowMirror() {
    gdk_event_handler_set(
        +[](GdkEvent* e, gpointer) { gtk_main_do_event(e); }, nullptr, nullptr);
    for (auto& kv : m_nodes)
        if (kv.second->outer) {
            gtk_widget_destroy(kv.second->outer);
            g_object_unref(kv.second->outer);
        }
}

GdkEvent* CGtkWindowMirror::RecentButtonPress() {
    return g_lastPress && g_get_monotonic_time() - g_lastPressTime < 1000000 ? g_lastPress : nullptr;
}

GtkWidget* CGtkWindowMirror::BuildMenu(CMenu& menu, void (*pick)(UINT, void*), void* data) {
    GtkWidget* m = gtk_menu_new();
    BuildItems(m, menu, pick, data, nullptr);
    return m;
}

GtkWidget* CGtkWindowMirror::TopWidget(HWND hWnd) const {
    HWND top = hWnd ? ::GetAncestorTopLevel(hWnd) : nullptr;
    auto it = m_nodes.find(top);
    return it == m_nodes.end() ? nullptr : it->second->outer;
}

void CGtkWindowMirror::Remove(HWND h) {
    auto it = m_nodes.find(h);
    if (it == m_nodes.end())
        return;
    if (it->second->outer) {
        gtk_widget_destroy(it->second->outer);
        g_object_unref(it->second->outer);
    }
    m_nodes.erase(it);
}

void CGtkWindowMirror::Sync() {
    ++m_pass;
    m_hiddenTops.clear();
    DWORD me = GetCurrentThreadId();
    std::vector<HWND> tops;
    // Only this thread's windows: not those of other threads or of the user's other programs (whose
    // list would be read from the runtime folder at every turn of the loop).
    EnumThreadWindows(
        me,
        [](HWND h, LPARAM l) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tops));
    for (HWND h : tops)
        SyncWindow(h, nullptr, h);
    // Windows that are gone, and those whose widgets went with a parent's.
    // (The controls of a window left hidden stay as they are.)
    std::sort(m_hiddenTops.begin(), m_hiddenTops.end());
    std::vector<HWND> gone;
    for (auto& kv : m_nodes)
        if (kv.second->pass != m_pass &&
            !std::binary_search(m_hiddenTops.begin(), m_hiddenTops.end(), kv.second->top))
            gone.push_back(kv.first);
    for (HWND h : gone)
        Remove(h);
    SyncCapture();
}

void CGtkWindowMirror::SyncWindow(HWND h, HWND parent, HWND top) {
    DWORD style = static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE));
    auto it = m_nodes.find(h);
    if (it != m_nodes.end() && it->second->parent != parent) {
        Remove(h);
        it = m_nodes.end();
    }
    // A top-level window that stays hidden is left as it is, its controls too, until the pass that shows
    // it: the program keeps many dialogs made and hidden whose texts follow the measurement.
    if (!parent && it != m_nodes.end() && !it->second->visible && !(style & WS_VISIBLE)) {
        it->second->pass = m_pass;
        m_hiddenTops.push_back(h);
        return;
    }
    if (it == m_nodes.end()) {
        auto node = std::make_unique<Node>();
        Node& n = *node;
        n.hwnd = h;
        n.parent = parent;
        n.top = top;
        n.kind = parent ? KindOf(h, style) : Kind::Custom;
        if (!parent) {
            n.outer = gtk_window_new(GTK_WINDOW_TOPLEVEL);
            // Positions are the GTK window's own, inside the frame the window manager adds.
            gtk_window_set_gravity(GTK_WINDOW(n.outer), GDK_GRAVITY_STATIC);
            n.box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
            gtk_container_add(GTK_CONTAINER(n.outer), n.box);
            // A layout, not a fixed container: what its windows hold never makes the window grow (a
            // control larger than its place, at the bottom of a frame, would push the frame's size up
            // again after every layout).
            n.fixed = gtk_layout_new(nullptr, nullptr);
            gtk_box_pack_end(GTK_BOX(n.box), n.fixed, TRUE, TRUE, 0);
            gtk_widget_show_all(n.box);
            Connect(n.outer, "delete-event", G_CALLBACK(OnDelete), &n);
            Connect(n.outer, "configure-event", G_CALLBACK(OnConfigure), &n);
            gtk_widget_add_events(n.outer, GDK_PROPERTY_CHANGE_MASK | GDK_STRUCTURE_MASK);
            Connect(n.outer, "property-notify-event", G_CALLBACK(OnFrameProperty), &n);
            Connect(n.outer, "window-state-event", G_CALLBACK(OnFrameState), &n);
            Connect(n.outer, "map-event", G_CALLBACK(OnTopMapped), &n);
            Connect(n.outer, "unmap-event", G_CALLBACK(OnFrameState), &n);
            Connect(n.outer, "focus-in-event", G_CALLBACK(OnTopFocus), &n);
            Connect(n.fixed, "size-allocate", G_CALLBACK(OnClientSize), &n);
            if (IsDialogWindow(h))
                gtk_window_set_type_hint(GTK_WINDOW(n.outer), GDK_WINDOW_TYPE_HINT_DIALOG);
            Connect(n.outer, "key-press-event", G_CALLBACK(OnDialogKey), &n);
            // A window without a caption (a panel, a splash) gets no title bar from the window manager.
            gtk_window_set_decorated(GTK_WINDOW(n.outer), (style & WS_CAPTION) == WS_CAPTION);
            MakeArea(n);
        } else {
            Node* pn = m_nodes[parent].get();
            n.fixed = gtk_fixed_new();
            n.outer = n.fixed;
            if (n.kind == Kind::Static && (style & SS_NOTIFY)) {
                gtk_widget_set_has_window(n.fixed, TRUE);
                gtk_widget_add_events(n.fixed, GDK_BUTTON_PRESS_MASK);
                Connect(n.fixed, "button-press-event", G_CALLBACK(OnStaticClick), &n);
            }
            PutChild(pn->fixed, n.outer, 0, 0);
            if (n.kind == Kind::Custom) {
                MakeArea(n);
            } else {
                MakeControl(n, style);
                // A status bar's panes are lower than GTK's controls: its boxes are drawn smaller.
                if (pn->kind == Kind::Status) {
                    gtk_style_context_add_class(gtk_widget_get_style_context(n.control), "qvx-pane");
                    if (n.kind == Kind::Combo)
                        SetComboTextMargin(n.control, 1);
                }
            }
        }
        g_object_ref(n.outer);
        g_object_set_data(G_OBJECT(n.outer), "qvx-hwnd", h);
        it = m_nodes.emplace(h, std::move(node)).first;
    }
    Node& n = *it->second;
    n.pass = m_pass;
    n.syncing++;
    RECT wr{0, 0, 0, 0};
    ::GetWindowRect(h, &wr);
    int w = std::max<int>(1, wr.right - wr.left), ht = std::max<int>(1, wr.bottom - wr.top);
    bool visible = (style & WS_VISIBLE) != 0;
    if (!parent) {
        std::string t = Text(h);
        if (t != n.title) {
            n.title = t;
            gtk_window_set_title(GTK_WINDOW(n.outer), t.c_str());
        }
        // An owned window stays above its owner, and a pop-up without one belongs to the main window (as
        // the class library gives it that owner). The window manager keeps a modal window above the
        // other windows its owner holds, so no panel or floating window covers a modal dialog.
        HWND owner = ::GetWindow(h, GW_OWNER);
        if (!owner && (style & WS_POPUP))
            if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd != h)
                owner = main->m_hWnd;
        auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(h));
        bool modal = dialog ? dialog->IsModal() != FALSE : owner && !::IsWindowEnabled(owner);
        GtkWidget* ow = TopWidget(owner);
        if (ow == n.outer)
            ow = nullptr;
        if (ow != GTK_WIDGET(gtk_window_get_transient_for(GTK_WINDOW(n.outer))))
            gtk_window_set_transient_for(GTK_WINDOW(n.outer), ow ? GTK_WINDOW(ow) : nullptr);
        if (modal != n.modal) {
            n.modal = modal;
            gtk_window_set_modal(GTK_WINDOW(n.outer), modal);
        }
        // The window's menu bar (a frame's, a dialog's), rebuilt when another menu is set or a menu
        // changed (not while it is open).
        auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h));
        CMenu* menu = style & WS_CHILD ? nullptr : frame ? frame->GetMenu() : CMenu::FromHandle(::GetMenu(h));
        const HMENU shownMenu = menu ? menu->GetSafeHmenu() : nullptr;
        const unsigned changes = MenuChangeCount(shownMenu);
        const bool stale = !n.menuMade || shownMenu != n.menuShown || changes != n.menuChanges;
        bool open = stale && n.menubar && gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(n.menubar));
        if (stale && !open) {
            n.menuMade = true;
            n.menuShown = shownMenu;
            n.menuChanges = changes;
            // The bar stays, and with it the window's size.
            if (menu && !n.menubar) {
                n.menubar = gtk_menu_bar_new();
                gtk_box_pack_start(GTK_BOX(n.box), n.menubar, FALSE, FALSE, 0);
            }
            if (n.menubar) {
                UpdateBar(n.menubar, menu, &PostCommand, h);
                gtk_widget_set_visible(n.menubar, menu != nullptr);
            }
        }
        // The window's rectangle holds the window manager's frame: the GTK window lies inside it.
        const bool readBetween = std::exchange(n.reframed, false);
        const bool reframed = SyncFrame(n) || readBetween;
        ::GetWindowRect(h, &wr);
        const RECT& m = n.wm;
        // The frame changed with a state the desktop gave the window (maximised, restored): the window
        // has the desktop's size for that state. Asking the desktop for the window's rectangle instead
        // would hold a restored window at its maximised size.
        if (reframed && n.onScreenKnown && gtk_widget_get_mapped(n.outer) && SameRect(wr, n.rect) &&
            g_get_monotonic_time() - n.stateChangedAt <= kPlacementAnswerUs) {
            const GdkRectangle& d = n.onScreen;
            wr = RECT{d.x - m.left, d.y - m.top, d.x + d.width + m.right, d.y + d.height + m.bottom};
            ::MoveWindow(h, wr.left, wr.top, wr.right - wr.left, wr.bottom - wr.top, TRUE);
            ::GetWindowRect(h, &wr);
            n.rect = wr;
        }
        w = std::max<int>(1, wr.right - wr.left);
        ht = std::max<int>(1, wr.bottom - wr.top);
        const int cx = wr.left + m.left, cy = wr.top + m.top;
        const int cw = std::max<int>(1, w - m.left - m.right), ch = std::max<int>(1, ht - m.top - m.bottom);
        // Only real changes go to the desktop: a request for the geometry a window already has is
        // never answered without a window manager, and GTK would wait for that answer. Where the window
        // is comes from its configure events (a question to the X server at every pass would cost it
        // and the program a round trip per window); only a mapped window that none reached yet is asked.
        const bool mapped = gtk_widget_get_mapped(n.outer);
        if (mapped && !n.onScreenKnown) {
            gtk_window_get_position(GTK_WINDOW(n.outer), &n.onScreen.x, &n.onScreen.y);
            gtk_window_get_size(GTK_WINDOW(n.outer), &n.onScreen.width, &n.onScreen.height);
            n.onScreenKnown = true;
        }
        GdkRectangle& g = n.onScreen;
        if (reframed || wr.left != n.rect.left || wr.top != n.rect.top || n.rect.right < n.rect.left)
            if (g.x != cx || g.y != cy || !mapped) {
                gtk_window_move(GTK_WINDOW(n.outer), cx, cy);
                n.placing = true;
                n.placingSince = g_get_monotonic_time();
                n.asked = GdkPoint{cx, cy};
                if (mapped) {
                    g.x = cx;
                    g.y = cy;
                }
            }
        if (reframed || w != n.rect.right - n.rect.left || ht != n.rect.bottom - n.rect.top) {
            if (!mapped) {
                gtk_window_set_default_size(GTK_WINDOW(n.outer), cw, ch);
            } else if (g.width != cw || g.height != ch) {
                gtk_window_resize(GTK_WINDOW(n.outer), cw, ch);
                g.width = cw;
                g.height = ch;
            }
        }
        n.rect = wr;
        if (visible != n.visible) {
            n.visible = visible;
            if (visible) {
                n.framing = true;
                gtk_widget_show(n.outer);
            } else {
                gtk_widget_hide(n.outer);
                // Placed anew when shown again; where the desktop then has it comes with its events (a
                // window manager unmaps a window also when it frames it, so that is no sign).
                n.onScreenKnown = false;
                n.placing = false;
                n.framing = false;
            }
        }
        bool zoomed = (style & WS_MAXIMIZE) != 0;
        if (zoomed && visible && !gtk_window_is_maximized(GTK_WINDOW(n.outer)) && !n.maximizeAsked) {
            n.maximizeAsked = true;
            gtk_window_maximize(GTK_WINDOW(n.outer));
        }
        if (!zoomed)
            n.maximizeAsked = false;
        if (auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(h)))
            SyncSheetTabs(n, *sheet);
        if (n.pointer != m_pointer && gtk_widget_get_realized(n.outer)) {
            ShowPointer(n.outer, m_pointer);
            n.pointer = m_pointer;
        }
    } else {
        // A drop-down combo box's window spans its list as dropped down; GTK drops its own list, so the
        // closed box takes only the height GTK needs for it.
        if (n.kind == Kind::Combo && n.control && (style & 3) != CBS_SIMPLE) {
            int least = 0, natural = 0;
            PreferredHeight(n, &least, &natural);
            ht = std::min(ht, std::max(least, natural));
        }
        POINT po{0, 0};
        ::ClientToScreen(parent, &po);
        RECT pr{0, 0, 0, 0};
        ::GetClientRect(parent, &pr);
        RECT rc{wr.left - po.x, wr.top - po.y, wr.left - po.x + w, wr.top - po.y + ht};
        Node* pn = m_nodes[parent].get();
        // A control does not hang below its parent's bottom edge for GTK's sake (a status bar's boxes at
        // the bottom of a frame): one taller than its parent is as high as the parent, one that GTK draws
        // taller than its place rises as far as it needs, and a status bar's box stays inside the bar.
        // Other controls that the program itself places past the edge stay where it put them.
        int top = rc.top, shownHeight = ht;
        if (n.control) {
            const int below = pr.bottom - pr.top;
            if (shownHeight > below && below > 0)
                shownHeight = below;
            int least = 0;
            PreferredHeight(n, &least, nullptr);
            if (least > shownHeight && top + least > below)
                top = std::max(0, std::min<int>(top, below - least));
            else if (top + shownHeight > below && (shownHeight == below || pn->kind == Kind::Status))
                top = std::max(0, below - shownHeight); // a status bar's box stays inside the bar
            // A tool bar's box lines up with the bar's buttons: their top and their height.
            if (n.kind == Kind::Combo && pn->kind == Kind::ToolBar)
                if (auto* bar = dynamic_cast<CToolBar*>(CWnd::FromHandlePermanent(parent));
                    bar && bar->GetCount()) {
                    RECT b{0, 0, 0, 0};
                    bar->GetItemRect(0, &b);
                    top = b.top;
                    shownHeight = std::max<int>(least, b.bottom - b.top);
                }
        }
        if (rc.left != n.rect.left || top != n.shownTop)
            MoveChild(pn->fixed, n.outer, rc.left, top);
        n.shownTop = top;
        if (rc.right - rc.left != n.rect.right - n.rect.left || shownHeight != n.shownHeight)
            gtk_widget_set_size_request(n.outer, w, shownHeight);
        n.shownHeight = shownHeight;
        n.rect = rc;
        if (visible != n.visible) {
            n.visible = visible;
            gtk_widget_set_visible(n.outer, visible);
        }
        if (n.control)
            SyncControl(n, w, shownHeight);
    }
    if (n.area) {
        if (w != n.controlWidth || ht != n.controlHeight) {
            n.controlWidth = w;
            n.controlHeight = ht;
            gtk_widget_set_size_request(n.area, w, ht);
        }
        const unsigned drawn = GetWindowDrawCount(h);
        if (drawn != n.drawCount) {
            n.drawCount = drawn;
            // Only what changed is drawn again (and sent to the display server).
            WindowPixels px;
            if (GetWindowPixels(h, &px))
                for (const RECT& r : n.damage.Update(px.bits, px.width, px.height, px.stride))
                    gtk_widget_queue_draw_area(n.area, r.left, r.top, r.right - r.left, r.bottom - r.top);
            else
                gtk_widget_queue_draw(n.area);
        }
        char cls[64] = {0};
        ::GetClassName(h, cls, sizeof cls);
        if (parent && strcasecmp(cls, kListViewClass) == 0 && (style & LVS_TYPEMASK) == LVS_REPORT) {
            n.syncing++;
            SyncListScroll(n, w, ht);
            n.syncing--;
        }
    }
    bool enabled = ::IsWindowEnabled(h) != FALSE;
    if (parent && enabled != n.enabled) {
        n.enabled = enabled;
        gtk_widget_set_sensitive(n.outer, enabled);
    }
    n.syncing--;
    // Controls inside windows: the views' and frames' children, a bar's combo boxes (a status bar's panes
    // hold the frame's selection boxes).
    if (!n.fixed || (n.kind != Kind::Custom && n.kind != Kind::ToolBar && n.kind != Kind::Status))
        return;
    std::vector<HWND> frames;
    for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (::GetWindowLong(c, GWL_STYLE) & WS_CHILD) {
            SyncWindow(c, h, top);
            if (dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(c)))
                frames.push_back(c);
        }
    Restack(n, frames);
}

void CGtkWindowMirror::Restack(Node& n, const std::vector<HWND>& frames) {
    // Not while a button is held: taking a widget out would break the press's grab on it.
    if (frames == n.stack || g_buttonsDown > 0)
        return;
    n.stack = frames;
    if (frames.size() < 2)
        return;
    // GTK draws (and gives the pointer to) the children of a container in the order they were added: the
    // frames go in again from the bottom of the stack up, the top one last.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        auto found = m_nodes.find(*it);
        if (found == m_nodes.end() || found->second->parent != n.hwnd)
            continue;
        Node& c = *found->second;
        gtk_container_remove(GTK_CONTAINER(n.fixed), c.outer); // the node's own reference keeps it
        PutChild(n.fixed, c.outer, c.rect.left, c.rect.top);
    }
}
