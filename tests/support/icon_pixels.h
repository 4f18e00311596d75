#pragma once
// Whether a window shows an icon: its opaque pixels (those that two drawings on different backgrounds
// agree on) compared with what the window painted last.
#include "platform/framework/wnd.h"
#include "platform/graphics/icon_resources.h"
#include "platform/graphics/window_dc.h"
#include "tests/support/gdi_test_util.h"

// True when the window's last painting shows every opaque pixel of the icon with its top-left corner at
// (x, y) of the client area, and the icon has at least one opaque pixel.
inline bool WindowShowsIconAt(CWnd& wnd, HICON icon, int x, int y) {
    int w = 0, h = 0;
    HBITMAP surface = GetWindowSurface(wnd.GetSafeHwnd());
    if (!GetIconSize(icon, &w, &h) || !surface)
        return false;
    Canvas dark(w, h, RGB(1, 2, 3)), light(w, h, RGB(250, 251, 252));
    dark.dc.DrawIcon(0, 0, icon);
    light.dc.DrawIcon(0, 0, icon);
    CDC shown;
    shown.CreateCompatibleDC(nullptr);
    HGDIOBJ old = shown.SelectObject(surface);
    int opaque = 0, same = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (dark.At(i, j) == light.At(i, j)) {
                ++opaque;
                same += shown.GetPixel(x + i, y + j) == dark.At(i, j);
            }
    shown.SelectObject(old);
    return opaque > 0 && same == opaque;
}

// The same, with the icon centred in the client area as a minimised window draws it.
inline bool WindowShowsIconCentred(CWnd& wnd, HICON icon) {
    CRect client;
    wnd.GetClientRect(&client);
    return WindowShowsIconAt(wnd, icon, (client.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2,
                             (client.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2);
}
