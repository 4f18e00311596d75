#include "platform/framework/list_box.h"

#include <cstring>

#include "platform/framework/control_classes.h"

using namespace qvx_controls;

IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace {

struct ListState {
    ItemList list;
};

bool Multi(HWND h) {
    return (Style(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

bool NoStrings(HWND h) {
    DWORD st = Style(h);
    return (st & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) && !(st & LBS_HASSTRINGS);
}

} // namespace

LRESULT ListBoxProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    auto& list = State<ListState>(h).list;
    int index = static_cast<int>(static_cast<intptr_t>(w));
    switch (msg) {
    case LB_GETCOUNT:
        return static_cast<LRESULT>(list.items.size());
    case LB_GETCURSEL:
        return list.cur;
    case LB_SETCURSEL:
        if (Multi(h))
            return LB_ERR;
        for (auto& it : list.items)
            it.selected = false;
        list.cur = list.Valid(index) ? index : -1;
        if (list.cur >= 0)
            list.items[static_cast<size_t>(list.cur)].selected = true;
        ::InvalidateRect(h, nullptr, FALSE);
        return list.cur >= 0 ? list.cur : LB_ERR;
    case LB_GETSEL:
        return list.Valid(index) ? (list.items[static_cast<size_t>(index)].selected ? 1 : 0) : LB_ERR;
    case LB_SETSEL: {
        // wParam: select or not; lParam: the index, -1 for all.
        if (!Multi(h))
            return LB_ERR;
        int i = static_cast<int>(l);
        if (i == -1) {
            for (auto& it : list.items)
                it.selected = w != 0;
        } else if (list.Valid(i)) {
            list.items[static_cast<size_t>(i)].selected = w != 0;
            list.cur = i;
        } else {
            return LB_ERR;
        }
        return LB_OKAY;
    }
    case LB_GETSELCOUNT: {
        if (!Multi(h))
            return LB_ERR;
        int n = 0;
        for (auto& it : list.items)
            n += it.selected ? 1 : 0;
        return n;
    }
    case LB_GETSELITEMS: {
        if (!Multi(h))
            return LB_ERR;
        int* out = reinterpret_cast<int*>(l);
        int n = 0;
        for (int i = 0; i < static_cast<int>(list.items.size()) && n < index; ++i)
            if (list.items[static_cast<size_t>(i)].selected)
                out[n++] = i;
        return n;
    }
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        bool noStrings = NoStrings(h);
        const char* text = noStrings ? "" : reinterpret_cast<LPCSTR>(l);
        int at = msg == LB_ADDSTRING ? list.Add(text, (Style(h) & LBS_SORT) && !noStrings)
                                     : list.Insert(index, text);
        if (at < 0)
            return LB_ERR;
        if (noStrings)
            list.items[static_cast<size_t>(at)].data = static_cast<ULONG_PTR>(l);
        return at;
    }
    case LB_DELETESTRING:
        return list.Valid(index) ? list.Delete(index) : LB_ERR;
    case LB_RESETCONTENT:
        list.items.clear();
        list.cur = -1;
        list.top = 0;
        return 0;
    case LB_GETTEXT: {
        if (!list.Valid(index) || !l)
            return LB_ERR;
        const Item& it = list.items[static_cast<size_t>(index)];
        if (NoStrings(h)) {
            memcpy(reinterpret_cast<void*>(l), &it.data, sizeof it.data);
            return sizeof it.data;
        }
        memcpy(reinterpret_cast<char*>(l), it.text.c_str(), it.text.size() + 1);
        return static_cast<LRESULT>(it.text.size());
    }
    case LB_GETTEXTLEN:
        if (!list.Valid(index))
            return LB_ERR;
        return NoStrings(h) ? sizeof(ULONG_PTR)
                            : static_cast<LRESULT>(list.items[static_cast<size_t>(index)].text.size());
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return list.Find(index, reinterpret_cast<LPCSTR>(l), msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        int found = list.Find(index, reinterpret_cast<LPCSTR>(l), false);
        if (found < 0)
            return LB_ERR;
        if (Multi(h)) {
            list.items[static_cast<size_t>(found)].selected = true;
            list.cur = found;
        } else {
            ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
        }
        return found;
    }
    case LB_GETITEMDATA:
        return list.Valid(index) ? static_cast<LRESULT>(list.items[static_cast<size_t>(index)].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!list.Valid(index))
            return LB_ERR;
        list.items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(l);
        return LB_OKAY;
    case LB_GETTOPINDEX:
        return list.top;
    case LB_SETTOPINDEX:
        if (!list.Valid(index) && index != 0)
            return LB_ERR;
        list.top = index;
        return LB_OKAY;
    case LB_SETITEMHEIGHT:
        list.itemHeight = static_cast<int>(l);
        return LB_OKAY;
    case LB_GETITEMHEIGHT:
        return list.itemHeight;
    case QVXM_USER_SELECT:
        if (!::IsWindowEnabled(h) || !list.Valid(index))
            return FALSE;
        if (Multi(h)) {
            list.items[static_cast<size_t>(index)].selected = true;
            list.cur = index;
        } else {
            ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        }
        if (Style(h) & LBS_NOTIFY)
            NotifyParent(h, LBN_SELCHANGE);
        return TRUE;
    case QVXM_USER_TOGGLE:
        if (!::IsWindowEnabled(h) || !list.Valid(index) || !Multi(h))
            return FALSE;
        list.items[static_cast<size_t>(index)].selected = !list.items[static_cast<size_t>(index)].selected;
        list.cur = index;
        if (Style(h) & LBS_NOTIFY)
            NotifyParent(h, LBN_SELCHANGE);
        return TRUE;
    case WM_LBUTTONDBLCLK:
        if (Style(h) & LBS_NOTIFY)
            NotifyParent(h, LBN_DBLCLK);
        return 0;
    case WM_SETFOCUS:
        if (Style(h) & LBS_NOTIFY)
            NotifyParent(h, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (Style(h) & LBS_NOTIFY)
            NotifyParent(h, LBN_KILLFOCUS);
        return 0;
    default:
        return ::DefWindowProc(h, msg, w, l);
    }
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(kListBoxClass, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListBox::GetCount() const {
    return static_cast<int>(SendMessage(LB_GETCOUNT));
}
int CListBox::GetCurSel() const {
    return static_cast<int>(SendMessage(LB_GETCURSEL));
}
int CListBox::SetCurSel(int n) {
    return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(n)));
}
int CListBox::GetSel(int n) const {
    return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(n)));
}
int CListBox::SetSel(int n, BOOL b) {
    return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(b), n));
}
int CListBox::GetSelCount() const {
    return static_cast<int>(SendMessage(LB_GETSELCOUNT));
}
int CListBox::GetSelItems(int nMax, LPINT rg) const {
    return static_cast<int>(
        SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(nMax), reinterpret_cast<LPARAM>(rg)));
}
int CListBox::AddString(LPCSTR s) {
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s)));
}
int CListBox::InsertString(int n, LPCSTR s) {
    return static_cast<int>(
        SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(s)));
}
int CListBox::DeleteString(UINT n) {
    return static_cast<int>(SendMessage(LB_DELETESTRING, n));
}
void CListBox::ResetContent() {
    SendMessage(LB_RESETCONTENT);
}
int CListBox::GetText(int n, LPSTR buf) const {
    return static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(buf)));
}
void CListBox::GetText(int n, CString& r) const {
    int len = GetTextLen(n);
    if (len < 0) {
        r.Empty();
        return;
    }
    std::string buf(static_cast<size_t>(len) + sizeof(ULONG_PTR) + 1, '\0');
    int got = GetText(n, &buf[0]);
    buf.resize(static_cast<size_t>(got < 0 ? 0 : got));
    r = CString(std::move(buf));
}
int CListBox::GetTextLen(int n) const {
    return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(n)));
}
int CListBox::FindString(int a, LPCSTR s) const {
    return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(a), reinterpret_cast<LPARAM>(s)));
}
int CListBox::FindStringExact(int a, LPCSTR s) const {
    return static_cast<int>(
        SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(a), reinterpret_cast<LPARAM>(s)));
}
int CListBox::SelectString(int a, LPCSTR s) {
    return static_cast<int>(
        SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(a), reinterpret_cast<LPARAM>(s)));
}
DWORD_PTR CListBox::GetItemData(int n) const {
    return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(n)));
}
int CListBox::SetItemData(int n, DWORD_PTR d) {
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(n), static_cast<LPARAM>(d)));
}
void* CListBox::GetItemDataPtr(int n) const {
    return reinterpret_cast<void*>(GetItemData(n));
}
int CListBox::SetItemDataPtr(int n, void* p) {
    return SetItemData(n, reinterpret_cast<DWORD_PTR>(p));
}
int CListBox::GetTopIndex() const {
    return static_cast<int>(SendMessage(LB_GETTOPINDEX));
}
int CListBox::SetTopIndex(int n) {
    return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(n)));
}
int CListBox::SetItemHeight(int n, UINT cy) {
    return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(n), static_cast<LPARAM>(cy)));
}
int CListBox::GetItemHeight(int n) const {
    return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(n)));
}
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_DRAWITEM)
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    else if (message == WM_MEASUREITEM)
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    else
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}
