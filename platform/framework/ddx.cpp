#include "platform/framework/ddx.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/framework/control_classes.h"
#include "platform/framework/exceptions.h"
#include "platform/system/message_box.h"

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    m_hWndLastControl = h;
    m_idLastControl = static_cast<UINT>(nIDC);
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND h = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail() {
    if (m_hWndLastControl && ::IsWindow(m_hWndLastControl)) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

namespace {

std::string Text(HWND h) {
    if (!h)
        return std::string();
    int n = ::GetWindowTextLength(h);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    int got = ::GetWindowText(h, &s[0], n + 1);
    s.resize(static_cast<size_t>(got < 0 ? 0 : got));
    return s;
}

// Sets the text only when it differs, so an unchanged field sends no change notification.
void SetText(HWND h, const char* text) {
    if (h && Text(h) != text)
        ::SetWindowText(h, text);
}

void Refuse(CDataExchange* pDX, const char* text) {
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    pDX->Fail();
}

bool Blank(const char* p) {
    while (*p == ' ' || *p == '\t')
        ++p;
    return *p == 0;
}

// Whole numbers: optional blanks, sign and digits, optional blanks; nothing else.
bool ParseSigned(const std::string& s, long long lo, long long hi, long long& out) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    if (!*p)
        return false;
    char* end = nullptr;
    errno = 0;
    long long v = strtoll(p, &end, 10);
    if (end == p || errno == ERANGE || !Blank(end) || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

bool ParseUnsigned(const std::string& s, unsigned long long hi, unsigned long long& out) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    if (!*p || *p == '-')
        return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = strtoull(p, &end, 10);
    if (end == p || errno == ERANGE || !Blank(end) || v > hi)
        return false;
    out = v;
    return true;
}

bool ParseReal(const std::string& s, double& out) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    if (!*p)
        return false;
    char* end = nullptr;
    errno = 0;
    double v = strtod(p, &end);
    if (end == p || !Blank(end) || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

template <class T> void SignedText(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        if (!ParseSigned(Text(h), lo, hi, v))
            Refuse(pDX, kDdxEnterInteger);
        value = static_cast<T>(v);
    } else {
        CString s;
        s.Format("%lld", static_cast<long long>(value));
        SetText(h, s);
    }
}

template <class T> void UnsignedText(CDataExchange* pDX, int nIDC, T& value, unsigned long long hi) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        unsigned long long v = 0;
        if (!ParseUnsigned(Text(h), hi, v))
            Refuse(pDX, kDdxEnterPositiveInteger);
        value = static_cast<T>(v);
    } else {
        CString s;
        s.Format("%llu", static_cast<unsigned long long>(value));
        SetText(h, s);
    }
}

template <class T> void RangeRefusal(CDataExchange* pDX, const char* format, T lo, T hi) {
    CString s;
    s.Format(format, lo, hi);
    Refuse(pDX, s);
}

bool IsClass(HWND h, const char* cls) {
    char buf[32] = {};
    ::GetClassName(h, buf, sizeof buf);
    return CString(buf).CompareNoCase(cls) == 0;
}

} // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = CString(Text(h));
    else
        SetText(h, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    SignedText(pDX, nIDC, value, INT_MIN, INT_MAX);
}
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
    SignedText(pDX, nIDC, value, LONG_MIN, LONG_MAX);
}
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) {
    SignedText(pDX, nIDC, value, SHRT_MIN, SHRT_MAX);
}
void DDX_Text(CDataExchange* pDX, int nIDC, long long& value) {
    SignedText(pDX, nIDC, value, LLONG_MIN, LLONG_MAX);
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    UnsignedText(pDX, nIDC, value, UINT_MAX);
}
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned long& value) {
    UnsignedText(pDX, nIDC, value, ULONG_MAX);
}
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) {
    UnsignedText(pDX, nIDC, value, 255);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        if (!ParseReal(Text(h), v))
            Refuse(pDX, kDdxEnterNumber);
        value = v;
    } else {
        CString s;
        s.Format("%.*g", DBL_DIG, value);
        SetText(h, s);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        if (!ParseReal(Text(h), v) || std::fabs(v) > FLT_MAX)
            Refuse(pDX, kDdxEnterNumber);
        value = static_cast<float>(v);
    } else {
        CString s;
        s.Format("%.*g", FLT_DIG, static_cast<double>(value));
        SetText(h, s);
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value < 0 || value > 2 ? 0 : value), 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h)
        return;
    if (pDX->m_bSaveAndValidate)
        value = -1;
    // The group: this button and the radio buttons after it up to the next WS_GROUP.
    int index = 0;
    for (HWND c = h; c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (c != h && (qvx_controls::Style(c) & WS_GROUP))
            break;
        DWORD kind = qvx_controls::Style(c) & BS_TYPEMASK;
        if (!IsClass(c, kButtonClass) || (kind != BS_RADIOBUTTON && kind != BS_AUTORADIOBUTTON))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessage(c, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else {
            ::SendMessage(c, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = CString(Text(h));
        return;
    }
    // Selects the first item that begins with the text; a combo with an edit field shows the text itself.
    if (::SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR &&
        (qvx_controls::Style(h) & 0x3) != CBS_DROPDOWNLIST)
        ::SetWindowText(h, value);
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = CString(Text(h));
        return;
    }
    int i = static_cast<int>(::SendMessage(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(value.GetString())));
    if (i >= 0)
        ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    else if ((qvx_controls::Style(h) & 0x3) != CBS_DROPDOWNLIST)
        ::SetWindowText(h, value);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, LB_GETCURSEL, 0, 0));
    else
        ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

namespace {
void LBString(CDataExchange* pDX, int nIDC, CString& value, bool exact) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        int i = static_cast<int>(::SendMessage(h, LB_GETCURSEL, 0, 0));
        value.Empty();
        if (i >= 0) {
            int n = static_cast<int>(::SendMessage(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
            std::string buf(static_cast<size_t>(n) + sizeof(ULONG_PTR) + 1, '\0');
            int got = static_cast<int>(
                ::SendMessage(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&buf[0])));
            buf.resize(static_cast<size_t>(got < 0 ? 0 : got));
            value = CString(buf);
        }
        return;
    }
    UINT find = exact ? LB_FINDSTRINGEXACT : LB_FINDSTRING;
    int i = static_cast<int>(
        ::SendMessage(h, find, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())));
    ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
}
} // namespace

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
    LBString(pDX, nIDC, value, false);
}
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
    LBString(pDX, nIDC, value, true);
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(h, TBM_GETPOS, 0, 0));
    else
        ::SendMessage(h, TBM_SETPOS, TRUE, value);
}

void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(h, SBM_GETPOS, 0, 0));
    else
        ::SendMessage(h, SBM_SETPOS, static_cast<WPARAM>(value), TRUE);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (rControl.m_hWnd)
        return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h || !rControl.SubclassWindow(h)) {
        // A template without that control is a programming fault; leave the member without a window.
        return;
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        RangeRefusal(pDX, "Please enter an integer between %d and %d.", minVal, maxVal);
}
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        RangeRefusal(pDX, "Please enter an integer between %ld and %ld.", minVal, maxVal);
}
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
    DDV_MinMaxInt(pDX, value, minVal, maxVal);
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        RangeRefusal(pDX, "Please enter a positive integer between %u and %u.", minVal, maxVal);
}
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
    DDV_MinMaxUInt(pDX, value, minVal, maxVal);
}
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
    DDV_MinMaxUInt(pDX, value, minVal, maxVal);
}
void DDV_MinMaxSlider(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
    if (!pDX->m_bSaveAndValidate) {
        // Loading: the slider takes the range.
        ::SendMessage(pDX->m_hWndLastControl, TBM_SETRANGEMIN, FALSE, static_cast<LPARAM>(minVal));
        ::SendMessage(pDX->m_hWndLastControl, TBM_SETRANGEMAX, TRUE, static_cast<LPARAM>(maxVal));
        return;
    }
    DDV_MinMaxUInt(pDX, value, minVal, maxVal);
}
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal) {
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString s;
    s.Format("Please enter a number between %.*g and %.*g.", DBL_DIG, minVal, DBL_DIG, maxVal);
    Refuse(pDX, s);
}
void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal) {
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString s;
    s.Format("Please enter a number between %.*g and %.*g.", FLT_DIG, static_cast<double>(minVal), FLT_DIG,
             static_cast<double>(maxVal));
    Refuse(pDX, s);
}
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    if (!pDX->m_bSaveAndValidate) {
        if (pDX->m_hWndLastControl && pDX->m_bEditLastControl)
            ::SendMessage(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
        return;
    }
    if (value.GetLength() > nChars)
        RangeRefusal(pDX, "Please enter no more than %d characters.", nChars, 0);
}
