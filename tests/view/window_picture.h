#pragma once
#include <algorithm>
// What a window's picture shows: pixels of a colour and the box around them.
#include "platform/base/geometry.h"
#include "platform/framework/wnd.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/window_dc.h"

// Pixels of the colour in the window's client picture.
inline int CountColour(CWnd& wnd, COLORREF colour) {
    CRect client;
    wnd.GetClientRect(&client);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc.SelectObject(GetWindowSurface(wnd.GetSafeHwnd()));
    int n = 0;
    for (int y = 0; y < client.Height(); ++y)
        for (int x = 0; x < client.Width(); ++x)
            n += dc.GetPixel(x, y) == colour;
    dc.SelectObject(old);
    return n;
}

// The box (right and bottom exclusive) around the pixels of the colour from row `top` down; empty when
// there are none.
inline CRect ColourBounds(CWnd& wnd, COLORREF colour, int top = 0) {
    CRect client;
    wnd.GetClientRect(&client);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc.SelectObject(GetWindowSurface(wnd.GetSafeHwnd()));
    CRect box(client.Width(), client.Height(), 0, 0);
    for (int y = top; y < client.Height(); ++y)
        for (int x = 0; x < client.Width(); ++x)
            if (dc.GetPixel(x, y) == colour) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    dc.SelectObject(old);
    if (box.right <= box.left)
        return CRect(0, 0, 0, 0);
    return box;
}
