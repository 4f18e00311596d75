#include "common/controls/color_button.h"

#include <vector>

#include "platform/graphics/dc.h"

namespace {
// Alignment bits of the button style.
constexpr DWORD kBsLeft = 0x0100;
constexpr DWORD kBsRight = 0x0200;
constexpr DWORD kBsCenter = 0x0300;
constexpr DWORD kBsTop = 0x0400;
constexpr DWORD kBsBottom = 0x0800;
} // namespace

IMPLEMENT_DYNAMIC(CColorButton, CButton)

BEGIN_MESSAGE_MAP(CColorButton, CButton)
END_MESSAGE_MAP()

CColorButton::CColorButton() {
    SetDefaultColors();
}
CColorButton::~CColorButton() = default;

void CColorButton::SetDefaultColors() {
    m_clrText = ::GetSysColor(COLOR_BTNTEXT);
    m_clrFace = ::GetSysColor(COLOR_BTNFACE);
    m_clrDisabledFace = ::GetSysColor(COLOR_BTNFACE);
    m_clrLight = ::GetSysColor(COLOR_3DLIGHT);
    m_clrHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    m_clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    m_clrDarkShadow = ::GetSysColor(COLOR_3DDKSHADOW);
}

BOOL CColorButton::Attach(UINT nID, CWnd* pParent, COLORREF, COLORREF, COLORREF, UINT) {
    if (!pParent)
        return FALSE;
    return SubclassDlgItem(nID, pParent) ? TRUE : FALSE;
}

void CColorButton::SetColor(COLORREF clrText, COLORREF clrFace) {
    m_clrText = clrText;
    m_clrFace = clrFace;
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    if (!lpDIS)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    if (!pDC)
        return;
    UINT state = lpDIS->itemState;
    CRect rc(lpDIS->rcItem);
    CRect focusRect(rc);
    focusRect.DeflateRect(4, 4);
    CRect pushedText(rc);
    CRect normalText(rc);
    normalText.OffsetRect(-1, -1);
    CString caption;
    GetWindowText(caption);
    DrawFilledRect(pDC, rc, (state & ODS_DISABLED) ? m_clrDisabledFace : m_clrFace);
    if (state & ODS_SELECTED)
        DrawFrame(pDC, rc, FRAME_PUSHED);
    else if (state & (ODS_DEFAULT | ODS_FOCUS))
        DrawFrame(pDC, rc, FRAME_OUTLINE | FRAME_RAISED);
    else
        DrawFrame(pDC, rc, FRAME_RAISED);
    if (state & ODS_DISABLED) {
        DrawButtonText(pDC, pushedText, caption, RGB(255, 255, 255));
        DrawButtonText(pDC, normalText, caption, RGB(128, 128, 128));
    } else if (state & ODS_SELECTED) {
        DrawButtonText(pDC, pushedText, caption, m_clrText);
    } else {
        DrawButtonText(pDC, normalText, caption, m_clrText);
    }
    if (state & ODS_FOCUS)
        pDC->DrawFocusRect(&focusRect);
}

void CColorButton::DrawFrame(CDC* pDC, CRect rc, int nKind) {
    auto ring = [&](COLORREF topLeft, COLORREF bottomRight) {
        DrawLine(pDC, rc.left, rc.top, rc.right, rc.top, topLeft);
        DrawLine(pDC, rc.left, rc.top, rc.left, rc.bottom, topLeft);
        DrawLine(pDC, rc.left, rc.bottom - 1, rc.right, rc.bottom - 1, bottomRight);
        DrawLine(pDC, rc.right - 1, rc.top, rc.right - 1, rc.bottom, bottomRight);
    };
    if (nKind & FRAME_OUTLINE) {
        ring(RGB(0, 0, 0), RGB(0, 0, 0));
        rc.DeflateRect(1, 1);
    }
    if (nKind & FRAME_RAISED) {
        ring(m_clrHighlight, m_clrDarkShadow);
        rc.DeflateRect(1, 1);
        ring(m_clrLight, m_clrShadow);
    }
    if (nKind & FRAME_PUSHED) {
        ring(m_clrDarkShadow, m_clrDarkShadow);
        rc.DeflateRect(1, 1);
        ring(m_clrShadow, m_clrShadow);
    }
}

void CColorButton::DrawFilledRect(CDC* pDC, CRect rc, COLORREF color) {
    CBrush brush(color);
    pDC->FillRect(&rc, &brush);
}

void CColorButton::DrawLine(CDC* pDC, long x1, long y1, long x2, long y2, COLORREF color) {
    CPen pen(PS_SOLID, 1, color);
    CPen* old = pDC->SelectObject(&pen);
    pDC->MoveTo(static_cast<int>(x1), static_cast<int>(y1));
    pDC->LineTo(static_cast<int>(x2), static_cast<int>(y2));
    pDC->SelectObject(old);
}

void CColorButton::DrawButtonText(CDC* pDC, CRect rc, const char* caption, COLORREF color) {
    DWORD style = GetStyle();
    CString text = caption ? caption : "";
    std::vector<CString> lines;
    if (style & BS_MULTILINE) {
        int start = 0;
        for (;;) {
            int nl = text.Find('\n', start);
            if (nl < 0) {
                lines.push_back(text.Mid(start));
                break;
            }
            lines.push_back(text.Mid(start, nl - start));
            start = nl + 1;
        }
    } else {
        lines.push_back(text);
    }
    int n = static_cast<int>(lines.size());
    int h = pDC->GetTextExtent(lines.back()).cy;
    COLORREF oldColor = pDC->SetTextColor(color);
    pDC->SetBkMode(TRANSPARENT);
    int y = (rc.Height() - n * h) / 2 - 1;
    DWORD vertical = style & (kBsTop | kBsBottom);
    if (vertical == kBsTop)
        y = rc.top + 2;
    else if (vertical == kBsBottom)
        y = rc.bottom - n * h - 2;
    UINT format;
    if ((style & kBsCenter) == kBsCenter)
        format = DT_CENTER;
    else if (style & kBsLeft)
        format = DT_LEFT;
    else if (style & kBsRight)
        format = DT_RIGHT;
    else
        format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    for (int i = 0; i < n; ++i) {
        CRect line(rc.left + 3, y + i * h, rc.right - 3, y + (i + 1) * h);
        pDC->DrawText(lines[static_cast<size_t>(i)], &line, format);
    }
    pDC->SetTextColor(oldColor);
}
