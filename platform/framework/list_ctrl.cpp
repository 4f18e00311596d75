// The headless list view: its window procedure with the state of each list, and CListCtrl over it.
#include "platform/framework/list_ctrl.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/window_dc.h"
#include "platform/system/key_state.h"

namespace {

// Implements a report-style list control in portable code: a window procedure answers the LVM_
// messages, and CListCtrl turns its method calls into those messages. Each window handle has its
// own ListState, made on the first message and dropped at WM_NCDESTROY. Rows live either in that
// state or, with LVS_OWNERDATA, with the parent, which is asked for text through LVN_GETDISPINFO.
// Painting, hit testing and scrolling share one geometry: fixed row and header heights plus the
// index of the top row. The window class must be registered before a list is created, which the
// CListCtrl constructor sees to.
constexpr int kHeaderHeight = 20;
constexpr int kRowHeight = 16;
constexpr UINT kKeyReturn = 0x0D;
constexpr UINT kKeyEscape = 0x1B;

// Column layout and heading only. Cell texts sit in the rows, so inserting or deleting a column
// does not shift them.
struct Column {
    std::string text;
    int width = 50;
    int fmt = LVCFMT_LEFT;
    // Reported back by LVM_GETCOLUMN. Paint picks the cell text by column position and does not
    // consult this value.
    int subItem = 0;
};

// One stored row, used only when the list lacks LVS_OWNERDATA. texts is indexed by sub-item and
// may be shorter than the column list; a missing entry reads as empty text.
struct Item {
    std::vector<std::string> texts;
    UINT state = 0;
    LPARAM param = 0;
};

// Everything one list window remembers between messages. Depending on the window style, either
// items or the pair virtualCount and virtualStates describes the rows; Count and StateGet hide the
// difference.
struct ListState {
    std::vector<Column> columns;
    std::vector<Item> items; // lists that keep their texts
    int virtualCount = 0;    // LVS_OWNERDATA lists
    // Sparse: a row without an entry has state 0, so a huge virtual list costs memory only for
    // rows with some state bit set.
    std::map<int, UINT> virtualStates;
    DWORD exStyle = 0;
    // Non-null exactly while a label edit is open. edit, editItem and editSuper are set and
    // cleared together.
    HWND edit = nullptr;
    // The editor's window procedure before LabelEditProc replaced it. It is needed to forward
    // messages and to undo the subclassing.
    WNDPROC editSuper = nullptr;
    int editItem = -1;
    // Guards EndEdit against re-entry: the parent's handler for the end notification may move the
    // focus, which would end the same edit again.
    bool ending = false;
    int top = 0; // the first row shown (the user scrolls the list)
};

// Allocated once and never freed, so the mutex stays usable for windows torn down during static
// destruction. The state map below follows the same rule.
std::mutex& Lock() {
    static std::mutex* m = new std::mutex;
    return *m;
}

std::unordered_map<HWND, std::unique_ptr<ListState>>& States() {
    static auto* m = new std::unordered_map<HWND, std::unique_ptr<ListState>>;
    return *m;
}

// The state of a list; only its own (UI) thread touches it.
ListState& StateOf(HWND h) {
    // The lock covers the map lookup only. The returned reference is used after the lock is
    // released, and stays valid until DropState removes this window's entry, even when other lists
    // are added.
    std::lock_guard<std::mutex> g(Lock());
    auto& p = States()[h];
    if (!p)
        p = std::make_unique<ListState>();
    return *p;
}

void DropState(HWND h) {
    // Declared before the lock guard, so it is destroyed after it: the ListState is freed once the
    // mutex has been released.
    std::unique_ptr<ListState> gone;
    std::lock_guard<std::mutex> g(Lock());
    auto it = States().find(h);
    if (it != States().end()) {
        gone = std::move(it->second);
        States().erase(it);
    }
}

// Read from the window style on each call rather than cached. It decides which half of ListState
// is in use.
bool OwnerData(HWND h) {
    return (GetWindowLong(h, GWL_STYLE) & LVS_OWNERDATA) != 0;
}

int Count(HWND h, const ListState& s) {
    return OwnerData(h) ? s.virtualCount : static_cast<int>(s.items.size());
}

int HeaderHeight(HWND h);

// Whole rows below the header.
int RowsPerPage(HWND h) {
    // Rounds down: a client height of 200 with a 20 pixel header leaves 180, and 180 / 16 gives 11
    // rows. A window lower than its header yields 0, so callers that page or divide the view raise
    // the result to at least 1.
    RECT c;
    GetClientRect(h, &c);
    return std::max<int>(0, (c.bottom - HeaderHeight(h)) / kRowHeight);
}

// Scrolls so that row first is the top row, as far as the rows go (the last page stays full).
void ScrollTo(HWND h, ListState& s, int first) {
    // With 100 rows and 11 per page the largest top is 89, so a request for 100 stops there. Fewer
    // rows than a page give an upper limit of 0. Counting at least one row per page keeps the last
    // row reachable as top row even in a tiny window.
    const int top = std::clamp(first, 0, std::max(0, Count(h, s) - std::max(1, RowsPerPage(h))));
    // An unchanged top row causes no repaint, so callers that changed the contents must invalidate
    // the window themselves.
    if (top == s.top)
        return;
    s.top = top;
    InvalidateRect(h, nullptr, TRUE);
}

// Fills in the common header and sends WM_NOTIFY synchronously, so the parent's answers are
// already in the structure when this returns. The header must be the first member of a larger
// notification structure, because the parent casts the pointer back. A list without a parent gets
// 0, the same as an indifferent answer.
LRESULT Notify(HWND h, NMHDR* hdr, int code) {
    hdr->hwndFrom = h;
    hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
    hdr->code = static_cast<UINT>(code);
    HWND parent = GetParent(h);
    return parent ? SendMessage(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

int HeaderHeight(HWND h) {
    return (GetWindowLong(h, GWL_STYLE) & LVS_NOCOLUMNHEADER) ? 0 : kHeaderHeight;
}

// Client coordinates of a row, scrolled position included: with a header and top row 3, item 5
// spans 20 + 2 * 16 = 52 to 68. The width is the sum of the columns, not the client width. The
// index is not checked, and rows above the top row get a position above the first visible one.
RECT RowRect(HWND h, const ListState& s, int item) {
    int width = 0;
    for (const Column& c : s.columns)
        width += c.width;
    int top = HeaderHeight(h) + (item - s.top) * kRowHeight;
    return RECT{0, top, width, top + kRowHeight};
}

// An index out of range reads as state 0, so callers may ask without checking first.
UINT StateGet(HWND h, ListState& s, int item) {
    if (OwnerData(h)) {
        auto it = s.virtualStates.find(item);
        return it == s.virtualStates.end() ? 0 : it->second;
    }
    return item >= 0 && item < static_cast<int>(s.items.size()) ? s.items[static_cast<size_t>(item)].state
                                                                : 0;
}

// Changes only the bits in mask, for one row or, with item -1, for every row. Other indexes out of
// range are ignored. Each row whose state really changes sends its own LVN_ITEMCHANGED.
void StateSet(HWND h, ListState& s, int item, UINT state, UINT mask) {
    auto apply = [&](int i) {
        UINT old = StateGet(h, s, i);
        // Example: selected and focused is 3; with state 0 and mask LVIS_SELECTED (2) the result
        // is 1, so the focus survives.
        UINT now = (old & ~mask) | (state & mask);
        if (OwnerData(h)) {
            // Zero states are erased instead of stored, which keeps the map sparse.
            if (now)
                s.virtualStates[i] = now;
            else
                s.virtualStates.erase(i);
        } else {
            s.items[static_cast<size_t>(i)].state = now;
        }
        // The new state is stored before the parent is told, so a handler that queries the list
        // sees the change.
        if (now != old) {
            NMLISTVIEW nm{};
            nm.iItem = i;
            nm.uNewState = now;
            nm.uOldState = old;
            nm.uChanged = LVIF_STATE;
            Notify(h, &nm.hdr, LVN_ITEMCHANGED);
        }
    };
    int n = Count(h, s);
    if (item == -1) {
        for (int i = 0; i < n; ++i)
            apply(i);
    } else if (item >= 0 && item < n) {
        apply(item);
    }
}

// Text of a cell: kept texts, or the parent's answer for a virtual list.
int TextOf(HWND h, ListState& s, int item, int sub, char* buf, int len) {
    if (!buf || len <= 0)
        return 0;
    // Makes the result an empty string if the row does not exist or the parent leaves the buffer
    // alone.
    buf[0] = 0;
    if (OwnerData(h)) {
        NMLVDISPINFO di{};
        di.item.mask = LVIF_TEXT;
        di.item.iItem = item;
        di.item.iSubItem = sub;
        di.item.pszText = buf;
        di.item.cchTextMax = len;
        Notify(h, &di.hdr, LVN_GETDISPINFO);
        // The answer may point elsewhere instead of filling the buffer.
        if (di.item.pszText && di.item.pszText != buf)
            snprintf(buf, static_cast<size_t>(len), "%s", di.item.pszText);
        // The parent writes into the buffer itself, so the terminator is forced here before strlen
        // reads it.
        buf[len - 1] = 0;
        return static_cast<int>(strlen(buf));
    }
    if (item < 0 || item >= static_cast<int>(s.items.size()))
        return 0;
    const Item& it = s.items[static_cast<size_t>(item)];
    // Cuts text that does not fit; the returned length is that of the copy, not of the stored
    // text.
    if (sub >= 0 && sub < static_cast<int>(it.texts.size()))
        snprintf(buf, static_cast<size_t>(len), "%s", it.texts[static_cast<size_t>(sub)].c_str());
    return static_cast<int>(strlen(buf));
}

// Closes the open label edit, if there is one. The sequence is: read the text, ask the parent,
// store the text if it agrees, undo the subclassing, clear the state, destroy the editor. A
// virtual list stores nothing here; its parent has to take the text from the notification.
void EndEdit(HWND h, ListState& s, bool cancel) {
    if (!s.edit || s.ending)
        return;
    s.ending = true;
    HWND edit = s.edit;
    char text[1024] = {0};
    GetWindowText(edit, text, sizeof text);
    NMLVDISPINFO di{};
    di.item.mask = LVIF_TEXT;
    di.item.iItem = s.editItem;
    di.item.iSubItem = 0;
    // A null text pointer is how the parent recognises a cancelled edit.
    di.item.pszText = cancel ? nullptr : text;
    di.item.cchTextMax = cancel ? 0 : static_cast<int>(sizeof text);
    LRESULT keep = Notify(h, &di.hdr, LVN_ENDLABELEDIT);
    // The row is checked against the current size because the parent's handler has just run and
    // may have removed rows.
    if (keep && !cancel && !OwnerData(h) && s.editItem >= 0 &&
        s.editItem < static_cast<int>(s.items.size())) {
        auto& texts = s.items[static_cast<size_t>(s.editItem)].texts;
        if (texts.empty())
            texts.resize(1);
        texts[0] = text;
    }
    // The list gets its label editor back before it goes.
    if (IsWindow(edit) && s.editSuper)
        SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s.editSuper));
    // Cleared before DestroyWindow, so a focus loss during destruction no longer matches s.edit in
    // LabelEditProc.
    s.edit = nullptr;
    s.editItem = -1;
    s.editSuper = nullptr;
    if (IsWindow(edit))
        DestroyWindow(edit);
    InvalidateRect(h, nullptr, TRUE);
    s.ending = false;
}

// Stands in front of the editor's own procedure while a label is edited. Enter and focus loss
// offer the text to the parent, Escape cancels, and all else is passed on.
LRESULT LabelEditProc(HWND e, UINT msg, WPARAM w, LPARAM l) {
    HWND list = GetParent(e);
    ListState& s = StateOf(list);
    // Copied first, because EndEdit clears editSuper.
    WNDPROC super = s.editSuper;
    if (msg == WM_KEYDOWN && (w == kKeyReturn || w == kKeyEscape)) {
        EndEdit(list, s, w == kKeyEscape);
        // The editor has been destroyed by now, so the key must not be forwarded to it.
        return 0;
    }
    if (msg == WM_KILLFOCUS && s.edit == e) {
        // The original procedure handles the focus loss while the window still exists; EndEdit
        // destroys it right after.
        LRESULT r = super ? CallWindowProc(super, e, msg, w, l) : 0;
        EndEdit(list, s, false);
        return r;
    }
    return super ? CallWindowProc(super, e, msg, w, l) : DefWindowProc(e, msg, w, l);
}

// Opens the editor over the first column of a row and returns it, or null if editing is not
// allowed, the row does not exist, the window cannot be created or the parent refuses.
HWND BeginEdit(HWND h, ListState& s, int item) {
    // An edit already open is finished first and its text offered to the parent, even if the new
    // request is then turned down.
    if (s.edit)
        EndEdit(h, s, false);
    if (!(GetWindowLong(h, GWL_STYLE) & LVS_EDITLABELS) || item < 0 || item >= Count(h, s))
        return nullptr;
    EnsureFrameworkClasses();
    RECT r = RowRect(h, s, item);
    int w = s.columns.empty() ? r.right - r.left : s.columns[0].width;
    char text[1024];
    TextOf(h, s, item, 0, text, sizeof text);
    // Created without WS_VISIBLE, so nothing flashes up if the parent refuses the edit below.
    HWND edit = CreateWindowEx(0, "Edit", text, WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, r.left, r.top, w,
                               kRowHeight, h, nullptr, nullptr, nullptr);
    if (!edit)
        return nullptr;
    // The state is filled in before LVN_BEGINLABELEDIT goes out, so the parent can already fetch
    // the editor with LVM_GETEDITCONTROL inside its handler.
    s.edit = edit;
    s.editItem = item;
    s.editSuper = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LabelEditProc)));
    NMLVDISPINFO di{};
    di.item.mask = LVIF_TEXT;
    di.item.iItem = item;
    di.item.pszText = text;
    di.item.cchTextMax = sizeof text;
    // A nonzero answer forbids the edit.
    if (Notify(h, &di.hdr, LVN_BEGINLABELEDIT) != 0) {
        // Refused: the editor goes without an end notification.
        if (IsWindow(edit)) {
            SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s.editSuper));
            DestroyWindow(edit);
        }
        s.edit = nullptr;
        s.editItem = -1;
        s.editSuper = nullptr;
        return nullptr;
    }
    // Placing the editor: whoever holds it may change the proposed position (WM_WINDOWPOSCHANGING).
    MoveWindow(edit, static_cast<int>(r.left), static_cast<int>(r.top), w, kRowHeight, TRUE);
    ShowWindow(edit, SW_SHOW);
    // Focus comes last: from here on, losing it ends the edit through LabelEditProc.
    SetFocus(edit);
    return edit;
}

// Draws background, header and then only the rows in view. With LVS_OWNERDRAWFIXED the parent
// draws each row through WM_DRAWITEM; otherwise the cells are drawn here as text.
void Paint(HWND h, ListState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    if (!dc)
        return;
    RECT client;
    GetClientRect(h, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    DWORD style = GetWindowLong(h, GWL_STYLE);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(h, WM_GETFONT, 0, 0));
    // The previous font is kept and selected back before EndPaint, so the device context is handed
    // back as it came.
    HGDIOBJ oldFont = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    int hh = HeaderHeight(h);
    if (hh > 0) {
        int x = 0;
        for (const Column& c : s.columns) {
            RECT cell{x, 0, x + c.width, hh};
            FillRect(dc, &cell, GetSysColorBrush(COLOR_BTNFACE));
            FrameRect(dc, &cell, GetSysColorBrush(COLOR_BTNSHADOW));
            RECT tr{cell.left + 4, cell.top, cell.right - 4, cell.bottom};
            UINT align = c.fmt == LVCFMT_RIGHT ? DT_RIGHT : c.fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
            DrawText(dc, c.text.c_str(), -1, &tr, align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
            x += c.width;
        }
    }
    int n = Count(h, s);
    // Rounds up, unlike RowsPerPage, so that a partly visible last row is drawn too: 180 pixels
    // give (180 + 15) / 16 = 12 rows, the twelfth cut off.
    int visible = (client.bottom - hh + kRowHeight - 1) / kRowHeight;
    for (int i = s.top; i < std::min(n, s.top + visible); ++i) {
        RECT row = RowRect(h, s, i);
        if (style & LVS_OWNERDRAWFIXED) {
            if (OwnerData(h)) {
                // A list view asks for the row's indent before drawing it.
                NMLVDISPINFO di{};
                di.item.mask = LVIF_INDENT;
                di.item.iItem = i;
                // Only the question matters here; the indent in the answer is not used.
                Notify(h, &di.hdr, LVN_GETDISPINFO);
            }
            UINT state = StateGet(h, s, i);
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_LISTVIEW;
            dis.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
            dis.itemID = static_cast<UINT>(i);
            dis.itemAction = ODA_DRAWENTIRE;
            // List view state bits and owner-draw state bits are different sets, so they are
            // translated one by one.
            dis.itemState =
                ((state & LVIS_SELECTED) ? ODS_SELECTED : 0) | ((state & LVIS_FOCUSED) ? ODS_FOCUS : 0);
            dis.hwndItem = h;
            dis.hDC = dc;
            dis.rcItem = row;
            HWND parent = GetParent(h);
            if (parent)
                SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            continue;
        }
        int x = 0;
        for (size_t c = 0; c < s.columns.size(); ++c) {
            char text[500];
            TextOf(h, s, i, static_cast<int>(c), text, sizeof text);
            RECT cell{x + 2, row.top, x + s.columns[c].width - 2, row.bottom};
            DrawText(dc, text, -1, &cell,
                     DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
            x += s.columns[c].width;
        }
    }
    SelectObject(dc, oldFont);
    EndPaint(h, &ps);
}

// Handles every message of the list window. Messages that change rows, columns or selection work
// on the state directly; the input messages reuse the same helpers, so the keyboard, the mouse and
// CListCtrl follow the same rules.
LRESULT ListViewProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    ListState& s = StateOf(h);
    // Most LVM_ messages carry a row or column in wParam. Going through the signed type keeps -1
    // intact, which means all rows for LVM_SETITEMSTATE and before the first row for
    // LVM_GETNEXTITEM.
    int index = static_cast<int>(static_cast<intptr_t>(w));
    switch (msg) {
    case WM_NCDESTROY: {
        LRESULT r = DefWindowProc(h, msg, w, l);
        // Comes after DefWindowProc because s refers to this state; nothing may use s from here
        // on.
        DropState(h);
        return r;
    }
    case WM_PAINT:
        Paint(h, s);
        return 0;
    case WM_KEYDOWN: {
        // The arrows, the page keys, Home and End move the focused row, which becomes the only
        // selected one and is scrolled into sight.
        const int n = Count(h, s);
        const int page = std::max(1, RowsPerPage(h));
        // Gives -1 when no row has the focus. Down then leads to row 0, Page Down to the last row
        // of the first page, and Up and Page Up are clamped to row 0.
        const int at =
            static_cast<int>(SendMessage(h, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
        int to;
        switch (w) {
        case VK_UP:
            to = at - 1;
            break;
        case VK_DOWN:
            to = at + 1;
            break;
        case VK_PRIOR:
            to = at - page;
            break;
        case VK_NEXT:
            to = at < 0 ? page - 1 : at + page;
            break;
        case VK_HOME:
            to = 0;
            break;
        case VK_END:
            to = n - 1;
            break;
        default:
            return DefWindowProc(h, msg, w, l);
        }
        // Has to precede the clamp, whose upper limit would be -1 for an empty list.
        if (n <= 0)
            return 0;
        to = std::clamp(to, 0, n - 1);
        // The old selection is cleared before the new row is set, so the parent hears the
        // deselection first.
        for (int i = 0; i < n; ++i)
            if (i != to && (StateGet(h, s, i) & (LVIS_SELECTED | LVIS_FOCUSED)))
                StateSet(h, s, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
        StateSet(h, s, to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Scrolls just far enough: with top 0 and 11 rows per page, moving to row 11 makes 11 - 11
        // + 1 = 1 the top row.
        if (to < s.top)
            ScrollTo(h, s, to);
        else if (to >= s.top + page)
            ScrollTo(h, s, to - page + 1);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A click on a row makes it the selected and focused row (with Ctrl, in a list with multiple
        // selection, it toggles the row's selection instead); the parent then hears NM_CLICK or NM_DBLCLK
        // with the row (-1 below the last row or on the header).
        const int x = GET_X_LPARAM(l), y = GET_Y_LPARAM(l);
        int item = -1;
        if (y >= HeaderHeight(h)) {
            // With a header and top row 0, a click at y = 40 gives (40 - 20) / 16 = row 1. The x
            // position is not considered, so a click to the right of the columns still hits the
            // row.
            int i = s.top + (y - HeaderHeight(h)) / kRowHeight;
            if (i < Count(h, s))
                item = i;
        }
        if (item >= 0) {
            const bool single = (GetWindowLong(h, GWL_STYLE) & LVS_SINGLESEL) != 0;
            if ((w & MK_CONTROL) && !single) {
                // The mask holds only the selection bit, so toggling leaves the focus where it
                // was.
                StateSet(h, s, item, StateGet(h, s, item) ^ LVIS_SELECTED, LVIS_SELECTED);
            } else {
                for (int i = 0, n = Count(h, s); i < n; ++i)
                    if (i != item && (StateGet(h, s, i) & (LVIS_SELECTED | LVIS_FOCUSED)))
                        StateSet(h, s, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
                StateSet(h, s, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            }
            InvalidateRect(h, nullptr, TRUE);
        }
        // Sent after the selection has changed, so the handler can already read the new state. A
        // click outside the rows leaves the selection alone but is still reported.
        NMLISTVIEW nm{};
        nm.iItem = item;
        nm.ptAction = POINT{x, y};
        Notify(h, &nm.hdr, msg == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_CLICK);
        return 0;
    }
    case WM_VSCROLL: {
        // The user's scroll bar: by a row, by a page, to a place.
        const int page = std::max(1, RowsPerPage(h));
        switch (LOWORD(w)) {
        case SB_LINEUP:
            ScrollTo(h, s, s.top - 1);
            break;
        case SB_LINEDOWN:
            ScrollTo(h, s, s.top + 1);
            break;
        case SB_PAGEUP:
            ScrollTo(h, s, s.top - page);
            break;
        case SB_PAGEDOWN:
            ScrollTo(h, s, s.top + page);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The scroll position is taken directly as the index of the top row; ScrollTo limits
            // it.
            ScrollTo(h, s, static_cast<short>(HIWORD(w)));
            break;
        case SB_TOP:
            ScrollTo(h, s, 0);
            break;
        case SB_BOTTOM:
            // The row count is deliberately past the end; ScrollTo reduces it to the last full
            // page.
            ScrollTo(h, s, Count(h, s));
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        // Three rows a notch, away from the user scrolls up.
        ScrollTo(h, s, s.top - 3 * static_cast<short>(HIWORD(w)) / 120);
        return 0;
    case LVM_GETITEMCOUNT:
        return Count(h, s);
    // For a virtual list this sets the number of rows and forgets the states of rows past the new
    // end. For a list that keeps its rows it only reserves memory; the row count stays the same.
    case LVM_SETITEMCOUNT:
        if (OwnerData(h)) {
            s.virtualCount = std::max(index, 0);
            for (auto it = s.virtualStates.begin(); it != s.virtualStates.end();)
                it = it->first >= s.virtualCount ? s.virtualStates.erase(it) : std::next(it);
        } else if (index > static_cast<int>(s.items.capacity())) {
            s.items.reserve(static_cast<size_t>(index));
        }
        // The same top row is requested again so that it is clamped to the new count.
        ScrollTo(h, s, s.top);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case LVM_INSERTITEM: {
        auto* it = reinterpret_cast<const LVITEM*>(l);
        if (!it || OwnerData(h))
            return -1;
        // An index past the end appends, a negative one inserts at the front. The index really
        // used is returned.
        int at = std::clamp(it->iItem, 0, static_cast<int>(s.items.size()));
        Item item;
        item.texts.resize(1);
        if ((it->mask & LVIF_TEXT) && it->pszText)
            item.texts[0] = it->pszText;
        // Only the bits the caller marks as valid are taken over.
        if (it->mask & LVIF_STATE)
            item.state = it->state & it->stateMask;
        if (it->mask & LVIF_PARAM)
            item.param = it->lParam;
        s.items.insert(s.items.begin() + at, item);
        InvalidateRect(h, nullptr, TRUE);
        return at;
    }
    case LVM_DELETEITEM:
        if (OwnerData(h) || index < 0 || index >= static_cast<int>(s.items.size()))
            return FALSE;
        s.items.erase(s.items.begin() + index);
        // The row must be gone before this call, since the limit depends on the new count.
        ScrollTo(h, s, s.top);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case LVM_DELETEALLITEMS:
        // Clears both kinds of storage, so the message works whichever kind of list this is.
        s.items.clear();
        s.virtualCount = 0;
        s.virtualStates.clear();
        s.top = 0;
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case LVM_SETITEMTEXT: {
        auto* it = reinterpret_cast<const LVITEM*>(l);
        if (!it || OwnerData(h) || index < 0 || index >= static_cast<int>(s.items.size()) || it->iSubItem < 0)
            return FALSE;
        auto& texts = s.items[static_cast<size_t>(index)].texts;
        // Grows the row up to the wanted sub-item: setting sub-item 3 of a row with one text makes
        // four, those between being empty.
        if (static_cast<int>(texts.size()) <= it->iSubItem)
            texts.resize(static_cast<size_t>(it->iSubItem) + 1);
        texts[static_cast<size_t>(it->iSubItem)] = it->pszText ? it->pszText : "";
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETITEMTEXT: {
        auto* it = reinterpret_cast<LVITEM*>(l);
        if (!it)
            return 0;
        return TextOf(h, s, index, it->iSubItem, it->pszText, it->cchTextMax);
    }
    case LVM_GETITEMSTATE:
        return StateGet(h, s, index) & static_cast<UINT>(l);
    case LVM_SETITEMSTATE: {
        auto* it = reinterpret_cast<const LVITEM*>(l);
        if (!it)
            return FALSE;
        StateSet(h, s, index, it->state, it->stateMask);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    // Searches after the given row and does not wrap around. LVNI_ALL accepts any row; with both
    // flags set, a row that is selected or focused is enough.
    case LVM_GETNEXTITEM: {
        UINT flags = static_cast<UINT>(l);
        for (int i = index + 1; i < Count(h, s); ++i) {
            UINT st = StateGet(h, s, i);
            if (flags == LVNI_ALL || ((flags & LVNI_SELECTED) && (st & LVIS_SELECTED)) ||
                ((flags & LVNI_FOCUSED) && (st & LVIS_FOCUSED)))
                return i;
        }
        return -1;
    }
    case LVM_GETSELECTEDCOUNT: {
        int n = 0;
        for (int i = 0; i < Count(h, s); ++i)
            n += (StateGet(h, s, i) & LVIS_SELECTED) != 0;
        return n;
    }
    // The rectangle is input as well as output: left holds the area code and, for a sub-item, top
    // holds the column. Both must be read before the result overwrites them.
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(l);
        if (!r || index < 0 || index >= Count(h, s))
            return FALSE;
        RECT row = RowRect(h, s, index);
        int code = r->left;
        // -1 stands for the whole row. The label area is column 0, so it fails when there are no
        // columns.
        int sub = msg == LVM_GETSUBITEMRECT ? r->top : (code == LVIR_LABEL ? 0 : -1);
        if (sub >= 0) {
            if (sub >= static_cast<int>(s.columns.size()))
                return FALSE;
            // Sums the widths to the left: with widths 50 and 80, column 1 runs from 50 to 130.
            int x = 0;
            for (int c = 0; c < sub; ++c)
                x += s.columns[static_cast<size_t>(c)].width;
            row.left = x;
            row.right = x + s.columns[static_cast<size_t>(sub)].width;
        }
        *r = row;
        return TRUE;
    }
    case LVM_GETTOPINDEX:
        return s.top;
    case LVM_GETCOUNTPERPAGE:
        return RowsPerPage(h);
    case LVM_REDRAWITEMS:
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case LVM_INSERTCOLUMN: {
        auto* c = reinterpret_cast<const LVCOLUMN*>(l);
        if (!c)
            return -1;
        int at = std::clamp(index, 0, static_cast<int>(s.columns.size()));
        Column col;
        if (c->mask & LVCF_TEXT)
            col.text = c->pszText ? c->pszText : "";
        if (c->mask & LVCF_WIDTH)
            col.width = std::max(c->cx, 0);
        // Keeps only the two alignment bits, which lets Paint compare fmt directly with the
        // LVCFMT_ values.
        if (c->mask & LVCF_FMT)
            col.fmt = c->fmt & 3;
        // Without an explicit sub-item, the position of the column is used.
        col.subItem = (c->mask & LVCF_SUBITEM) ? c->iSubItem : at;
        s.columns.insert(s.columns.begin() + at, col);
        InvalidateRect(h, nullptr, TRUE);
        return at;
    }
    case LVM_DELETECOLUMN:
        if (index < 0 || index >= static_cast<int>(s.columns.size()))
            return FALSE;
        s.columns.erase(s.columns.begin() + index);
        return TRUE;
    case LVM_GETCOLUMN:
    // One handler for both directions; mask says which fields are to be written or read, and other
    // fields are left untouched.
    case LVM_SETCOLUMN: {
        auto* c = reinterpret_cast<LVCOLUMN*>(l);
        if (!c || index < 0 || index >= static_cast<int>(s.columns.size()))
            return FALSE;
        Column& col = s.columns[static_cast<size_t>(index)];
        if (msg == LVM_SETCOLUMN) {
            if ((c->mask & LVCF_TEXT) && c->pszText)
                col.text = c->pszText;
            if (c->mask & LVCF_WIDTH)
                col.width = std::max(c->cx, 0);
            if (c->mask & LVCF_FMT)
                col.fmt = c->fmt & 3;
            return TRUE;
        }
        if (c->mask & LVCF_WIDTH)
            c->cx = col.width;
        if (c->mask & LVCF_FMT)
            c->fmt = col.fmt;
        if (c->mask & LVCF_SUBITEM)
            c->iSubItem = col.subItem;
        if ((c->mask & LVCF_TEXT) && c->pszText && c->cchTextMax > 0)
            snprintf(c->pszText, static_cast<size_t>(c->cchTextMax), "%s", col.text.c_str());
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
        return index >= 0 && index < static_cast<int>(s.columns.size())
                   ? s.columns[static_cast<size_t>(index)].width
                   : 0;
    case LVM_SETCOLUMNWIDTH:
        if (index < 0 || index >= static_cast<int>(s.columns.size()))
            return FALSE;
        // The width comes as a signed 16-bit value in the low word, so 0xFFFF means -1 and ends up
        // as 0.
        s.columns[static_cast<size_t>(index)].width =
            std::max(static_cast<int>(static_cast<short>(LOWORD(l))), 0);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = s.exStyle;
        // A zero mask replaces the whole style. Otherwise only the masked bits change: old 0x20
        // with mask 1 and value 1 gives 0x21. The previous style is returned.
        DWORD mask = w ? static_cast<DWORD>(w) : 0xFFFFFFFFu;
        s.exStyle = (s.exStyle & ~mask) | (static_cast<DWORD>(l) & mask);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return s.exStyle;
    case LVM_EDITLABEL:
        return reinterpret_cast<LRESULT>(BeginEdit(h, s, index));
    case LVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(s.edit);
    case LVM_CANCELEDITLABEL:
        // A nonzero wParam discards the text, zero offers it to the parent.
        // CListCtrl::EndEditLabel passes its argument this way.
        EndEdit(h, s, w != 0);
        return 0;
    default:
        return DefWindowProc(h, msg, w, l);
    }
}

} // namespace

// Registers the window class once per process, however many threads or lists ask for it.
void EnsureListViewClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        EnsureFrameworkClasses();
        WNDCLASS wc{};
        // Without this style Windows-style windows receive no WM_LBUTTONDBLCLK, and NM_DBLCLK
        // would not be sent.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &ListViewProc;
        wc.lpszClassName = kListViewClass;
        RegisterClass(&wc);
    });
}

// The map has no entries of its own, so messages are looked up in CWnd's map.
BEGIN_MESSAGE_MAP(CListCtrl, CWnd)
END_MESSAGE_MAP()

CListCtrl::CListCtrl() {
    EnsureListViewClass();
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(kListViewClass, "", dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::GetItemCount() const {
    return static_cast<int>(SendMessage(LVM_GETITEMCOUNT));
}
BOOL CListCtrl::SetItemCount(int nItems) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(nItems), 0));
}
// The flags travel in lParam, but ListViewProc does not read them: the list is repainted and its
// top row clamped whatever they say.
BOOL CListCtrl::SetItemCountEx(int iCount, DWORD dwFlags) {
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(iCount), static_cast<LPARAM>(dwFlags)));
}

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem) {
    LVITEM it{};
    it.mask = LVIF_TEXT;
    it.iItem = nItem;
    // The cast only satisfies the structure's type; the handler copies the text and does not write
    // through the pointer.
    it.pszText = const_cast<LPSTR>(lpszItem);
    return InsertItem(&it);
}

int CListCtrl::InsertItem(const LVITEM* pItem) {
    return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}

BOOL CListCtrl::DeleteItem(int nItem) {
    return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(nItem)));
}
BOOL CListCtrl::DeleteAllItems() {
    return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS));
}

// No mask is needed, since the handler looks only at the sub-item and the text. It returns FALSE
// for a virtual list, whose texts belong to the parent.
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText) {
    LVITEM it{};
    it.iSubItem = nSubItem;
    it.pszText = const_cast<LPSTR>(lpszText);
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&it)));
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const {
    LVITEM it{};
    it.mask = LVIF_TEXT;
    it.iSubItem = nSubItem;
    it.pszText = lpszText;
    it.cchTextMax = nLen;
    return static_cast<int>(
        SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&it)));
}

// Returns at most 1023 characters; longer text is cut. A row that does not exist in a list keeping
// its texts gives an empty string.
CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    char buf[1024];
    GetItemText(nItem, nSubItem, buf, sizeof buf);
    return CString(buf);
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
    return static_cast<UINT>(
        SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), static_cast<LPARAM>(nMask)));
}

// Passing -1 as the row applies the change to all rows.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEM it{};
    it.stateMask = nMask;
    it.state = nState;
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&it)));
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const {
    return static_cast<int>(
        SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), static_cast<LPARAM>(nFlags)));
}

UINT CListCtrl::GetSelectedCount() const {
    return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT));
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    if (!lpRect)
        return FALSE;
    // The area code goes in through the field that later receives the left edge, so the caller's
    // rectangle is overwritten even when the call fails.
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(
        SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, RECT& ref) const {
    ref.left = nArea;
    ref.top = iSubItem;
    return static_cast<BOOL>(
        SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&ref)));
}

int CListCtrl::GetTopIndex() const {
    return static_cast<int>(SendMessage(LVM_GETTOPINDEX));
}
int CListCtrl::GetCountPerPage() const {
    return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE));
}
// The range is passed along, but the window procedure invalidates the whole client area.
BOOL CListCtrl::RedrawItems(int nFirst, int nLast) {
    return static_cast<BOOL>(
        SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(nFirst), static_cast<LPARAM>(nLast)));
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn) {
    return static_cast<int>(
        SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}

// The value -1 for width or sub-item means not given: the mask bit stays clear, and the column
// gets the default width of 50 or its own position as sub-item.
int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
    LVCOLUMN c{};
    c.mask = LVCF_TEXT | LVCF_FMT;
    c.pszText = const_cast<LPSTR>(lpszColumnHeading);
    c.fmt = nFormat;
    if (nWidth != -1) {
        c.mask |= LVCF_WIDTH;
        c.cx = nWidth;
    }
    if (nSubItem != -1) {
        c.mask |= LVCF_SUBITEM;
        c.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &c);
}

BOOL CListCtrl::DeleteColumn(int nCol) {
    return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(nCol)));
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const {
    return static_cast<BOOL>(
        SendMessage(LVM_GETCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}

int CListCtrl::GetColumnWidth(int nCol) const {
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol)));
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
    return static_cast<BOOL>(
        SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(static_cast<WORD>(cx), 0)));
}

DWORD CListCtrl::GetExtendedStyle() const {
    return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
}
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
    // A wParam of 0 means no mask, so the new style replaces the old one completely.
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
}

// Returns null when no editor was opened, for instance because the list lacks LVS_EDITLABELS or
// the parent refused.
CEdit* CListCtrl::EditLabel(int nItem) {
    HWND e = reinterpret_cast<HWND>(SendMessage(LVM_EDITLABEL, static_cast<WPARAM>(nItem)));
    return e ? reinterpret_cast<CEdit*>(CWnd::FromHandle(e)) : nullptr;
}

CEdit* CListCtrl::GetEditControl() const {
    HWND e = reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL));
    return e ? reinterpret_cast<CEdit*>(CWnd::FromHandle(e)) : nullptr;
}

// Returns TRUE even if no edit was open; the message is then without effect.
BOOL CListCtrl::EndEditLabel(BOOL bCancel) {
    SendMessage(LVM_CANCELEDITLABEL, bCancel ? 1 : 0);
    return TRUE;
}

// The height is fixed and does not depend on the font; Paint and the hit test use the same
// constant.
int CListCtrl::GetRowHeight() const {
    return kRowHeight;
}

// Draws nothing by default. A derived class overrides it for lists with LVS_OWNERDRAWFIXED.
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

// Receives the notifications the parent hands back to the control. The WM_DRAWITEM that Paint
// sends to the parent arrives at DrawItem this way, and returning TRUE marks it as handled.
BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
