#pragma once
// A picture of a dialog as a user would see it, for tests that save windows as PNG: what the dialog
// painted itself, and over it every visible child control drawn from its class, rectangle, text and
// state (headless controls keep no pixels of their own).
#include <algorithm>
#include <string>

#include "platform/framework/wnd.h"
#include "platform/graphics/brush.h"
#include "platform/graphics/image_file.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/control_messages.h"
#include "platform/system/owner_draw.h"
#include "tests/support/gdi_test_util.h"

namespace dialog_picture {

struct Context {
    Canvas* canvas;
    HWND dialog;
};

inline void DrawControl(Canvas& c, HWND dialog, HWND h) {
    CDC& dc = c.dc;
    RECT r;
    ::GetWindowRect(h, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ::ScreenToClient(dialog, &a);
    ::ScreenToClient(dialog, &b);
    CRect rc(a.x, a.y, b.x, b.y);
    char cls[64] = {};
    ::GetClassName(h, cls, sizeof cls);
    char text[256] = {};
    ::GetWindowText(h, text, sizeof text);
    const std::string kind = cls;
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(h, GWL_STYLE));
    CBrush black(RGB(0, 0, 0)), grey(RGB(128, 128, 128));
    dc.SetBkMode(TRANSPARENT);
    if (kind == "Button") {
        const DWORD type = style & 0xF;
        const bool checked = ::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
        if (type == BS_OWNERDRAW) {
            // The button draws itself, through its parent as on the screen.
            DRAWITEMSTRUCT di{};
            di.CtlType = ODT_BUTTON;
            di.CtlID = static_cast<UINT>(::GetDlgCtrlID(h));
            di.itemAction = ODA_DRAWENTIRE;
            di.hwndItem = h;
            di.hDC = dc.GetSafeHdc();
            di.rcItem = RECT{0, 0, rc.Width(), rc.Height()};
            const CPoint origin = dc.SetViewportOrg(rc.left, rc.top);
            ::SendMessage(dialog, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
            dc.SetViewportOrg(origin);
        } else if (type == BS_GROUPBOX) {
            CRect frame(rc.left, rc.top + 6, rc.right, rc.bottom);
            dc.FrameRect(&frame, &grey);
            CRect label(rc.left + 6, rc.top, rc.right, rc.top + 13);
            dc.DrawText(text, -1, &label, DT_LEFT | DT_SINGLELINE);
        } else if (type == 2 || type == 3 || type == 4 || type == 9) {
            CRect box(rc.left, rc.top + 1, rc.left + 11, rc.top + 12);
            dc.FillSolidRect(&box, RGB(255, 255, 255));
            dc.FrameRect(&box, &black);
            if (checked) {
                CRect mark(box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
                dc.FillSolidRect(&mark, RGB(0, 0, 0));
            }
            CRect label(rc.left + 14, rc.top, rc.right, rc.bottom);
            dc.DrawText(text, -1, &label, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        } else {
            dc.FillSolidRect(&rc, RGB(225, 225, 225));
            dc.FrameRect(&rc, &black);
            dc.DrawText(text, -1, &rc, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
        }
    } else if (kind == "Static") {
        dc.DrawText(text, -1, &rc, DT_LEFT | DT_SINGLELINE);
    } else if (kind == "Edit" || kind == "ComboBox") {
        if (kind == "ComboBox") // the closed box: its edit line only
            rc.bottom = std::min<LONG>(rc.bottom, rc.top + 20);
        dc.FillSolidRect(&rc, RGB(255, 255, 255));
        dc.FrameRect(&rc, &grey);
        CRect inner(rc.left + 2, rc.top, rc.right, rc.bottom);
        dc.DrawText(text, -1, &inner, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    } else if (kind == "msctls_trackbar32") {
        const int lo = static_cast<int>(::SendMessage(h, TBM_GETRANGEMIN, 0, 0));
        const int hi = static_cast<int>(::SendMessage(h, TBM_GETRANGEMAX, 0, 0));
        const int pos = static_cast<int>(::SendMessage(h, TBM_GETPOS, 0, 0));
        const double t = hi > lo ? double(pos - lo) / (hi - lo) : 0.0;
        if (style & TBS_VERT) {
            const int x = (rc.left + rc.right) / 2, y = rc.top + 4 + int(t * (rc.Height() - 8));
            CRect track(x - 2, rc.top + 4, x + 2, rc.bottom - 4);
            dc.FillSolidRect(&track, RGB(160, 160, 160));
            CRect thumb(rc.left + 2, y - 4, rc.right - 2, y + 4);
            dc.FillSolidRect(&thumb, RGB(0, 90, 200));
        } else {
            const int y = (rc.top + rc.bottom) / 2, x = rc.left + 4 + int(t * (rc.Width() - 8));
            CRect track(rc.left + 4, y - 2, rc.right - 4, y + 2);
            dc.FillSolidRect(&track, RGB(160, 160, 160));
            CRect thumb(x - 4, rc.top + 2, x + 4, rc.bottom - 2);
            dc.FillSolidRect(&thumb, RGB(0, 90, 200));
        }
    } else if (kind == "msctls_progress32") {
        PBRANGE range{0, 100};
        ::SendMessage(h, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
        const int pos = static_cast<int>(::SendMessage(h, PBM_GETPOS, 0, 0));
        const double t =
            range.iHigh > range.iLow ? double(pos - range.iLow) / (range.iHigh - range.iLow) : 0.0;
        dc.FillSolidRect(&rc, RGB(255, 255, 255));
        CRect fill(rc.left, rc.top, rc.left + int(std::clamp(t, 0.0, 1.0) * rc.Width()), rc.bottom);
        dc.FillSolidRect(&fill, RGB(0, 180, 0));
        dc.FrameRect(&rc, &grey);
    }
}

inline BOOL Child(HWND h, LPARAM p) {
    auto* ctx = reinterpret_cast<Context*>(p);
    // Its own visible style: the dialog itself may be hidden.
    if (::GetParent(h) == ctx->dialog && (::GetWindowLongPtr(h, GWL_STYLE) & WS_VISIBLE))
        DrawControl(*ctx->canvas, ctx->dialog, h);
    return TRUE;
}

} // namespace dialog_picture

// Paints the dialog, draws its controls over what it painted and saves the client area as PNG.
inline bool SaveDialogPicture(CWnd& dialog, const std::string& path) {
    HWND h = dialog.GetSafeHwnd();
    if (!h)
        return false;
    ::SendMessage(h, WM_PAINT, 0, 0);
    RECT client;
    ::GetClientRect(h, &client);
    Canvas canvas(client.right, client.bottom, RGB(240, 240, 240));
    if (HBITMAP surface = GetWindowSurface(h)) {
        CDC src;
        src.CreateCompatibleDC(nullptr);
        HGDIOBJ old = src.SelectObject(surface);
        canvas.dc.BitBlt(0, 0, client.right, client.bottom, &src, 0, 0, SRCCOPY);
        src.SelectObject(old);
    }
    dialog_picture::Context ctx{&canvas, h};
    ::EnumChildWindows(h, dialog_picture::Child, reinterpret_cast<LPARAM>(&ctx));
    CImageFile image;
    return image.CreateFromDC(canvas.dc.GetSafeHdc()) && image.Save(path.c_str(), IMAGE_FORMAT_PNG);
}
