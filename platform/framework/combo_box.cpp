#include "platform/framework/combo_box.h"

#include <algorithm>
#include <cstring>

#include "platform/framework/control_classes.h"

using namespace qvx_controls;

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace {

struct ComboState {
    ItemList list;
    bool dropped = false;
    UINT limit = 0;
    int droppedWidth = 0;
    int editStart = 0, editEnd = 0;
    int editHeight = 16;
    int listHeight = 0; // a drop-down's height with its list open, as its creator sized it
};

// A drop-down (with or without edit field) is one line high; the height it is given is the height
// with its list open. A simple combo box shows its list always and keeps its height.
bool DropsDown(HWND h) {
    return (Style(h) & 0x3) != CBS_SIMPLE;
}
int ClosedHeight(const ComboState& s) {
    return s.editHeight + 6;
}

bool OwnerDrawNoStrings(HWND h) {
    DWORD st = Style(h);
    return (st & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) && !(st & CBS_HASSTRINGS);
}

bool HasEdit(HWND h) {
    return (Style(h) & 0x3) != CBS_DROPDOWNLIST;
}

void ShowSelection(HWND h, ComboState& s) {
    const char* t =
        s.list.Valid(s.list.cur) ? s.list.items[static_cast<size_t>(s.list.cur)].text.c_str() : "";
    ::DefWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t));
    ::InvalidateRect(h, nullptr, FALSE);
}

void SendDeleteItem(HWND h, int index, ULONG_PTR data) {
    if (!(Style(h) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)))
        return;
    DELETEITEMSTRUCT d{ODT_COMBOBOX, static_cast<UINT>(::GetDlgCtrlID(h)), static_cast<UINT>(index), h, data};
    if (HWND p = ::GetParent(h))
        ::SendMessage(p, WM_DELETEITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
}

void MeasureNew(HWND h, ComboState& s, int index) {
    if (!(Style(h) & CBS_OWNERDRAWVARIABLE))
        return;
    MEASUREITEMSTRUCT m{ODT_COMBOBOX,
                        static_cast<UINT>(::GetDlgCtrlID(h)),
                        static_cast<UINT>(index),
                        0,
                        static_cast<UINT>(s.list.itemHeight),
                        s.list.items[static_cast<size_t>(index)].data};
    if (HWND p = ::GetParent(h))
        ::SendMessage(p, WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
}

} // namespace

LRESULT ComboBoxProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    auto& s = State<ComboState>(h);
    auto& list = s.list;
    int index = static_cast<int>(static_cast<intptr_t>(w));
    switch (msg) {
    case CB_GETCOUNT:
        return static_cast<LRESULT>(list.items.size());
    case CB_GETCURSEL:
        return list.cur;
    case CB_SETCURSEL:
        list.cur = list.Valid(index) ? index : -1;
        ShowSelection(h, s);
        return list.cur >= 0 ? list.cur : CB_ERR;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        bool noStrings = OwnerDrawNoStrings(h);
        const char* text = noStrings ? "" : reinterpret_cast<LPCSTR>(l);
        int at = msg == CB_ADDSTRING ? list.Add(text, (Style(h) & CBS_SORT) && !noStrings)
                                     : list.Insert(index, text);
        if (at < 0)
            return CB_ERR;
        if (noStrings)
            list.items[static_cast<size_t>(at)].data = static_cast<ULONG_PTR>(l);
        MeasureNew(h, s, at);
        return at;
    }
    case CB_DELETESTRING: {
        if (!list.Valid(index))
            return CB_ERR;
        ULONG_PTR data = list.items[static_cast<size_t>(index)].data;
        int left = list.Delete(index);
        SendDeleteItem(h, index, data);
        return left;
    }
    case CB_RESETCONTENT: {
        auto items = list.items;
        list.items.clear();
        list.cur = -1;
        for (size_t i = 0; i < items.size(); ++i)
            SendDeleteItem(h, static_cast<int>(i), items[i].data);
        ::DefWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        return CB_OKAY;
    }
    case CB_GETLBTEXT: {
        if (!list.Valid(index) || !l)
            return CB_ERR;
        const Item& it = list.items[static_cast<size_t>(index)];
        if (OwnerDrawNoStrings(h)) {
            memcpy(reinterpret_cast<void*>(l), &it.data, sizeof it.data);
            return sizeof it.data;
        }
        memcpy(reinterpret_cast<char*>(l), it.text.c_str(), it.text.size() + 1);
        return static_cast<LRESULT>(it.text.size());
    }
    case CB_GETLBTEXTLEN:
        if (!list.Valid(index))
            return CB_ERR;
        return OwnerDrawNoStrings(h)
                   ? sizeof(ULONG_PTR)
                   : static_cast<LRESULT>(list.items[static_cast<size_t>(index)].text.size());
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return list.Find(index, reinterpret_cast<LPCSTR>(l), msg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
        int found = list.Find(index, reinterpret_cast<LPCSTR>(l), false);
        if (found < 0)
            return CB_ERR;
        list.cur = found;
        ShowSelection(h, s);
        return found;
    }
    case CB_GETITEMDATA:
        return list.Valid(index) ? static_cast<LRESULT>(list.items[static_cast<size_t>(index)].data) : CB_ERR;
    case CB_SETITEMDATA:
        if (!list.Valid(index))
            return CB_ERR;
        list.items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(l);
        return CB_OKAY;
    case CB_SETITEMHEIGHT:
        if (index == -1) {
            s.editHeight = static_cast<int>(l);
            if (DropsDown(h)) {
                RECT r{};
                ::GetWindowRect(h, &r);
                const int open = s.listHeight;
                ::SetWindowPos(h, nullptr, 0, 0, r.right - r.left, open,
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        } else
            list.itemHeight = static_cast<int>(l);
        return CB_OKAY;
    case CB_GETITEMHEIGHT:
        return index == -1 ? s.editHeight : list.itemHeight;
    case CB_SHOWDROPDOWN:
        if ((w != 0) != s.dropped) {
            s.dropped = w != 0;
            NotifyParent(h, s.dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
        }
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s.dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        if (!l)
            return CB_ERR;
        RECT r{};
        ::GetWindowRect(h, &r);
        if (DropsDown(h))
            r.bottom = r.top + std::max(s.listHeight, ClosedHeight(s));
        *reinterpret_cast<RECT*>(l) = r;
        return CB_OKAY;
    }
    case WM_CREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(l);
        if (cs && DropsDown(h))
            ::SetWindowPos(h, nullptr, 0, 0, cs->cx, cs->cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return ::DefWindowProc(h, msg, w, l);
    }
    case WM_WINDOWPOSCHANGING: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(l);
        if (wp && !(wp->flags & SWP_NOSIZE) && DropsDown(h)) {
            s.listHeight = wp->cy;
            wp->cy = ClosedHeight(s);
        }
        return ::DefWindowProc(h, msg, w, l);
    }
    case CB_LIMITTEXT:
        s.limit = static_cast<UINT>(w);
        return TRUE;
    case CB_GETEDITSEL:
        if (!HasEdit(h))
            return CB_ERR;
        return MAKELRESULT(static_cast<WORD>(s.editStart), static_cast<WORD>(s.editEnd));
    case CB_SETEDITSEL:
        if (!HasEdit(h))
            return CB_ERR;
        s.editStart = GET_X_LPARAM(l);
        s.editEnd = GET_Y_LPARAM(l);
        return TRUE;
    case CB_SETDROPPEDWIDTH:
        s.droppedWidth = index;
        return index;
    case CB_GETDROPPEDWIDTH: {
        RECT r{};
        ::GetClientRect(h, &r);
        return s.droppedWidth > r.right ? s.droppedWidth : r.right;
    }
    case QVXM_USER_SELECT:
        if (!::IsWindowEnabled(h) || !list.Valid(index))
            return FALSE;
        list.cur = index;
        ShowSelection(h, s);
        NotifyParent(h, CBN_SELCHANGE);
        NotifyParent(h, CBN_SELENDOK);
        return TRUE;
    case QVXM_USER_TYPE: {
        if (!HasEdit(h) || !::IsWindowEnabled(h))
            return FALSE;
        std::string t = l ? reinterpret_cast<LPCSTR>(l) : "";
        if (s.limit && t.size() > s.limit)
            t.resize(s.limit);
        ::DefWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
        NotifyParent(h, CBN_EDITUPDATE);
        NotifyParent(h, CBN_EDITCHANGE);
        return TRUE;
    }
    case WM_SETTEXT:
        if (!HasEdit(h)) {
            // A drop-down list shows only its items: setting the text selects a matching item.
            int found = list.Find(-1, l ? reinterpret_cast<LPCSTR>(l) : "", true);
            if (found < 0)
                return CB_ERR;
            list.cur = found;
            ShowSelection(h, s);
            return TRUE;
        }
        return ::DefWindowProc(h, msg, w, l);
    case WM_SETFOCUS:
        NotifyParent(h, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(h, CBN_KILLFOCUS);
        return 0;
    default:
        return ::DefWindowProc(h, msg, w, l);
    }
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(kComboBoxClass, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::GetCount() const {
    return static_cast<int>(SendMessage(CB_GETCOUNT));
}
int CComboBox::GetCurSel() const {
    return static_cast<int>(SendMessage(CB_GETCURSEL));
}
int CComboBox::SetCurSel(int nSelect) {
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect)));
}
int CComboBox::AddString(LPCSTR s) {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s)));
}
int CComboBox::InsertString(int nIndex, LPCSTR s) {
    return static_cast<int>(
        SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(s)));
}
int CComboBox::DeleteString(UINT nIndex) {
    return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex));
}
void CComboBox::ResetContent() {
    SendMessage(CB_RESETCONTENT);
}
int CComboBox::GetLBText(int nIndex, LPSTR lpszText) const {
    return static_cast<int>(
        SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszText)));
}
void CComboBox::GetLBText(int nIndex, CString& rString) const {
    int n = GetLBTextLen(nIndex);
    if (n < 0) {
        rString.Empty();
        return;
    }
    std::string buf(static_cast<size_t>(n) + sizeof(ULONG_PTR) + 1, '\0');
    int got = GetLBText(nIndex, &buf[0]);
    buf.resize(static_cast<size_t>(got < 0 ? 0 : got));
    rString = CString(std::move(buf));
}
int CComboBox::GetLBTextLen(int nIndex) const {
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex)));
}
int CComboBox::FindString(int nStartAfter, LPCSTR s) const {
    return static_cast<int>(
        SendMessage(CB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(s)));
}
int CComboBox::FindStringExact(int nIndexStart, LPCSTR s) const {
    return static_cast<int>(
        SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(s)));
}
int CComboBox::SelectString(int nStartAfter, LPCSTR s) {
    return static_cast<int>(
        SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(s)));
}
DWORD_PTR CComboBox::GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR d) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(d)));
}
void* CComboBox::GetItemDataPtr(int nIndex) const {
    return reinterpret_cast<void*>(GetItemData(nIndex));
}
int CComboBox::SetItemDataPtr(int nIndex, void* p) {
    return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(p));
}
int CComboBox::SetItemHeight(int nIndex, UINT cy) {
    return static_cast<int>(
        SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(cy)));
}
int CComboBox::GetItemHeight(int nIndex) const {
    return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)));
}
void CComboBox::ShowDropDown(BOOL bShowIt) {
    SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt));
}
BOOL CComboBox::GetDroppedState() const {
    return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE));
}
BOOL CComboBox::LimitText(int nMaxChars) {
    return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars)));
}
DWORD CComboBox::GetEditSel() const {
    return static_cast<DWORD>(SendMessage(CB_GETEDITSEL));
}
BOOL CComboBox::SetEditSel(int a, int b) {
    return static_cast<BOOL>(
        SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(a), static_cast<WORD>(b))));
}
int CComboBox::SetDroppedWidth(UINT nWidth) {
    return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, nWidth));
}
int CComboBox::GetDroppedWidth() const {
    return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH));
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) {
    return 0;
}
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        break;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        break;
    case WM_COMPAREITEM:
        if (pResult)
            *pResult = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        return TRUE;
    case WM_DELETEITEM:
        DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        break;
    default:
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}
