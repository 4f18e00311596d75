#include "platform/framework/edit.h"

#include <algorithm>
#include <cctype>

#include "platform/framework/control_classes.h"

using namespace qvx_controls;

IMPLEMENT_DYNAMIC(CEdit, CWnd)

namespace {

struct EditState {
    int selStart = 0;
    int selEnd = 0;
    bool modified = false;
    UINT limit = 0x7FFFFFFE;
    char password = '*';
};

std::vector<std::pair<int, int>> Lines(const std::string& t) {
    // (start, length) of every line; lines end at "\r\n" or "\n".
    std::vector<std::pair<int, int>> v;
    int start = 0;
    for (int i = 0; i <= static_cast<int>(t.size()); ++i) {
        if (i == static_cast<int>(t.size()) || t[static_cast<size_t>(i)] == '\n') {
            int end = i;
            if (end > start && t[static_cast<size_t>(end - 1)] == '\r')
                --end;
            v.emplace_back(start, end - start);
            start = i + 1;
        }
    }
    return v;
}

int LineOf(const std::string& t, int ch) {
    auto lines = Lines(t);
    for (size_t i = 0; i < lines.size(); ++i)
        if (ch <= lines[i].first + lines[i].second)
            return static_cast<int>(i);
    return static_cast<int>(lines.size()) - 1;
}

std::string Filter(HWND h, std::string text) {
    DWORD style = Style(h);
    if (style & ES_UPPERCASE)
        for (auto& c : text)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    if (style & ES_LOWERCASE)
        for (auto& c : text)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (!(style & ES_MULTILINE)) {
        auto nl = text.find_first_of("\r\n");
        if (nl != std::string::npos)
            text.resize(nl);
    }
    return text;
}

// Puts text at the selection as typing or pasting would; false when nothing could go in.
bool Replace(HWND h, const std::string& in) {
    auto& s = State<EditState>(h);
    std::string t = WindowText(h);
    int a = std::min(std::max(std::min(s.selStart, s.selEnd), 0), static_cast<int>(t.size()));
    int b = std::min(std::max(std::max(s.selStart, s.selEnd), 0), static_cast<int>(t.size()));
    std::string add = Filter(h, in);
    if ((Style(h) & ES_NUMBER) && add.find_first_not_of("0123456789") != std::string::npos)
        return false;
    size_t room = s.limit > t.size() - static_cast<size_t>(b - a)
                      ? s.limit - (t.size() - static_cast<size_t>(b - a))
                      : 0;
    if (add.size() > room)
        add.resize(room);
    t.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), add);
    ::DefWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
    s.selStart = s.selEnd = a + static_cast<int>(add.size());
    return true;
}

} // namespace

LRESULT EditProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_SETTEXT: {
        auto& s = State<EditState>(h);
        std::string t = Filter(h, l ? reinterpret_cast<LPCSTR>(l) : "");
        ::DefWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
        s.selStart = s.selEnd = 0;
        s.modified = false;
        ::InvalidateRect(h, nullptr, TRUE);
        NotifyParent(h, EN_UPDATE);
        NotifyParent(h, EN_CHANGE);
        return TRUE;
    }
    case QVXM_USER_TYPE: {
        if (Style(h) & ES_READONLY || !::IsWindowEnabled(h))
            return FALSE;
        auto& s = State<EditState>(h);
        s.selStart = 0;
        s.selEnd = static_cast<int>(WindowText(h).size());
        Replace(h, l ? reinterpret_cast<LPCSTR>(l) : "");
        s.modified = true;
        NotifyParent(h, EN_UPDATE);
        NotifyParent(h, EN_CHANGE);
        return TRUE;
    }
    case WM_CHAR: {
        if (Style(h) & ES_READONLY)
            return 0;
        char c = static_cast<char>(w);
        auto& s = State<EditState>(h);
        if (c == '\b') {
            if (s.selStart == s.selEnd && s.selStart > 0)
                --s.selStart;
            Replace(h, "");
        } else if (!Replace(h, std::string(1, c))) {
            return 0;
        }
        s.modified = true;
        NotifyParent(h, EN_UPDATE);
        NotifyParent(h, EN_CHANGE);
        return 0;
    }
    case EM_GETSEL: {
        auto& s = State<EditState>(h);
        if (w)
            *reinterpret_cast<DWORD*>(w) = static_cast<DWORD>(s.selStart);
        if (l)
            *reinterpret_cast<DWORD*>(l) = static_cast<DWORD>(s.selEnd);
        return MAKELRESULT(static_cast<WORD>(s.selStart), static_cast<WORD>(s.selEnd));
    }
    case EM_SETSEL: {
        auto& s = State<EditState>(h);
        int n = static_cast<int>(WindowText(h).size());
        int a = static_cast<int>(static_cast<intptr_t>(w)), b = static_cast<int>(l);
        if (a < 0) {
            s.selStart = s.selEnd = n; // -1: no selection, caret at the end
            return 0;
        }
        if (b < 0 || b > n)
            b = n;
        s.selStart = std::min(a, n);
        s.selEnd = b;
        return 0;
    }
    case EM_REPLACESEL:
        if (Replace(h, l ? reinterpret_cast<LPCSTR>(l) : "")) {
            NotifyParent(h, EN_UPDATE);
            NotifyParent(h, EN_CHANGE);
        }
        return 0;
    case EM_GETMODIFY:
        return State<EditState>(h).modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        State<EditState>(h).modified = w != 0;
        return 0;
    case EM_LIMITTEXT:
        State<EditState>(h).limit = w ? static_cast<UINT>(w) : 0x7FFFFFFE;
        return 0;
    case EM_GETLIMITTEXT:
        return State<EditState>(h).limit;
    case EM_SETREADONLY: {
        DWORD st = Style(h);
        st = w ? (st | ES_READONLY) : (st & ~ES_READONLY);
        ::SetWindowLongPtr(h, GWL_STYLE, static_cast<LONG_PTR>(st));
        return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
        State<EditState>(h).password = static_cast<char>(w);
        DWORD st = Style(h);
        st = w ? (st | ES_PASSWORD) : (st & ~ES_PASSWORD);
        ::SetWindowLongPtr(h, GWL_STYLE, static_cast<LONG_PTR>(st));
        return 0;
    }
    case EM_GETPASSWORDCHAR:
        return (Style(h) & ES_PASSWORD) ? static_cast<unsigned char>(State<EditState>(h).password) : 0;
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(Lines(WindowText(h)).size());
    case EM_LINEINDEX: {
        std::string t = WindowText(h);
        auto lines = Lines(t);
        int line = static_cast<int>(static_cast<intptr_t>(w));
        if (line < 0)
            line = LineOf(t, State<EditState>(h).selStart);
        return line < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(line)].first : -1;
    }
    case EM_LINELENGTH: {
        std::string t = WindowText(h);
        auto lines = Lines(t);
        int ch = static_cast<int>(static_cast<intptr_t>(w));
        int line = LineOf(t, ch < 0 ? State<EditState>(h).selStart : ch);
        return lines[static_cast<size_t>(line)].second;
    }
    case EM_LINEFROMCHAR: {
        std::string t = WindowText(h);
        int ch = static_cast<int>(static_cast<intptr_t>(w));
        return LineOf(t, ch < 0 ? State<EditState>(h).selStart : ch);
    }
    case EM_GETLINE: {
        // The buffer's first WORD holds its size; the line is not zero-terminated.
        std::string t = WindowText(h);
        auto lines = Lines(t);
        char* buf = reinterpret_cast<char*>(l);
        if (!buf || w >= lines.size())
            return 0;
        WORD size = *reinterpret_cast<WORD*>(buf);
        auto [start, len] = lines[w];
        int n = std::min<int>(len, size);
        std::copy(t.begin() + start, t.begin() + start + n, buf);
        return n;
    }
    case WM_GETDLGCODE:
        return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS |
               ((Style(h) & ES_MULTILINE) && (Style(h) & ES_WANTRETURN) ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
        NotifyParent(h, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(h, EN_KILLFOCUS);
        return 0;
    default:
        return ::DefWindowProc(h, msg, w, l);
    }
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(kEditClass, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
    DWORD a = 0, b = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    nStartChar = static_cast<int>(a);
    nEndChar = static_cast<int>(b);
}
DWORD CEdit::GetSel() const {
    return static_cast<DWORD>(SendMessage(EM_GETSEL));
}
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
}
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
    SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)), bNoScroll);
}
void CEdit::ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo) {
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
}
void CEdit::LimitText(int nChars) {
    SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars));
}
UINT CEdit::GetLimitText() const {
    return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT));
}
int CEdit::GetLineCount() const {
    return static_cast<int>(SendMessage(EM_GETLINECOUNT));
}
int CEdit::GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const {
    if (!lpszBuffer || nMaxLength < 2)
        return 0;
    *reinterpret_cast<WORD*>(lpszBuffer) = static_cast<WORD>(nMaxLength);
    return static_cast<int>(
        SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
int CEdit::LineIndex(int nLine) const {
    return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine)));
}
int CEdit::LineLength(int nLine) const {
    return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine)));
}
int CEdit::LineFromChar(int nIndex) const {
    return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(nIndex)));
}
BOOL CEdit::SetReadOnly(BOOL bReadOnly) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly));
}
void CEdit::SetPasswordChar(char ch) {
    SendMessage(EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch));
}
char CEdit::GetPasswordChar() const {
    return static_cast<char>(SendMessage(EM_GETPASSWORDCHAR));
}
BOOL CEdit::GetModify() const {
    return static_cast<BOOL>(SendMessage(EM_GETMODIFY));
}
void CEdit::SetModify(BOOL bModified) {
    SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified));
}
