#include "app/controls/dialog_font_scaler.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/text_encoding.h"
#include "platform/framework/dialog_template.h"
#include "platform/graphics/gdi_api.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/messages.h"

namespace {

// The 52 letters whose mean width gives the horizontal base unit of a dialog font.
constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

int Scale(int units, int base, int divisor) {
    return static_cast<int>(static_cast<double>(units) * base / divisor + 0.5);
}

// The next child of the dialog, from `after` on (from the first child when `after` is null), that has
// the control id; null when none is left.
HWND FindChildFrom(HWND dialog, HWND after, int id) {
    HWND child = after ? ::GetWindow(after, GW_HWNDNEXT) : ::GetWindow(dialog, GW_CHILD);
    for (; child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::GetDlgCtrlID(child) == id)
            return child;
    return nullptr;
}

} // namespace

CDialogFontScaler::~CDialogFontScaler() {
    Restore();
}

BOOL CDialogFontScaler::Apply(HINSTANCE instance, HWND window, UINT templateId, double dpi) {
    if (m_hWnd)
        Restore();
    m_instance = instance;
    m_templateId = templateId;
    const DialogTemplate* t = FindDialogTemplate(templateId);
    if (!t || !::IsWindow(window))
        return FALSE;
    m_hWnd = window;

    // The template's font; a template without its own font is laid out in 8-point Tahoma.
    int points = 8, weight = FW_NORMAL;
    bool italic = false;
    const char* face = "Tahoma";
    if (t->style & DS_SETFONT) {
        points = std::abs(t->fontSize);
        weight = t->fontWeight;
        italic = t->fontItalic;
        face = t->fontFace.c_str();
    }
    const int height = -static_cast<int>(points * dpi / 72.0 + 0.5);
    const std::u16string faceName = Utf8ToUtf16(face);
    m_scaledFont = ::CreateFontW(height, 0, 0, 0, weight, italic ? 1 : 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                 faceName.c_str());
    m_previousFont = reinterpret_cast<HFONT>(::SendMessage(window, WM_GETFONT, 0, 0));
    ::SendMessage(window, WM_SETFONT, reinterpret_cast<WPARAM>(m_scaledFont), TRUE);

    // Base units of the new font, measured as the window draws it.
    int bx = 0, by = 0;
    if (HDC dc = ::GetDC(window)) {
        HGDIOBJ old = ::SelectObject(dc, m_scaledFont);
        TEXTMETRIC tm;
        SIZE extent{0, 0};
        ::GetTextMetrics(dc, &tm);
        ::GetTextExtentPoint32(dc, kAlphabet, static_cast<int>(std::strlen(kAlphabet)), &extent);
        bx = static_cast<int>((extent.cx / 26 + 1) / 2);
        by = static_cast<int>(tm.tmHeight);
        ::SelectObject(dc, old);
        ::ReleaseDC(window, dc);
    }

    // The dialog: its new client area at its client origin, grown to a window rectangle.
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    RECT r{origin.x, origin.y, origin.x + Scale(t->cx, bx, 4), origin.y + Scale(t->cy, by, 8)};
    ::AdjustWindowRectEx(&r, t->style, FALSE, t->exStyle); // windows carry no menu bar of their own
    // A child dialog is moved in its parent's client coordinates, not in the screen's.
    if (HWND parent = (::GetWindowLong(window, GWL_STYLE) & WS_CHILD) ? ::GetParent(window) : nullptr) {
        POINT topLeft{r.left, r.top};
        ::ScreenToClient(parent, &topLeft);
        r = RECT{topLeft.x, topLeft.y, topLeft.x + (r.right - r.left), topLeft.y + (r.bottom - r.top)};
    }
    const int x = m_keepPosition ? m_storedX : static_cast<int>(r.left);
    const int y = m_keepPosition ? m_storedY : static_cast<int>(r.top);
    ::MoveWindow(window, x, y, r.right - r.left, r.bottom - r.top, TRUE);

    // The controls in template order; the walk ends at the first item without a window.
    HWND previous = nullptr;
    for (const DialogItemTemplate& item : t->items) {
        HWND child = FindChildFrom(window, previous, item.id);
        if (!child)
            break;
        ::MoveWindow(child, Scale(item.x, bx, 4), Scale(item.y, by, 8), Scale(item.cx, bx, 4),
                     Scale(item.cy, by, 8), TRUE);
        ::SendMessage(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_scaledFont), TRUE);
        previous = child;
    }
    // Done with the template, as freeing a loaded resource succeeds.
    return TRUE;
}

void CDialogFontScaler::Restore() {
    if (!m_hWnd)
        return;
    if (::IsWindow(m_hWnd))
        ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_previousFont), TRUE);
    if (m_scaledFont)
        ::DeleteObject(m_scaledFont);
    m_hWnd = nullptr;
    m_scaledFont = nullptr;
    m_previousFont = nullptr;
}
