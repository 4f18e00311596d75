#pragma once
// A white memory DC of a given size for drawing tests, and small pixel helpers.
#include <algorithm>

#include "platform/graphics/dc.h"

struct Canvas {
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    int width, height;
    Canvas(int w, int h, COLORREF fill = RGB(255, 255, 255)) : width(w), height(h) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        old = dc.SelectObject(&bitmap);
        RECT r{0, 0, w, h};
        dc.FillSolidRect(&r, fill);
    }
    ~Canvas() { dc.SelectObject(old); }
    COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
    // Pixels of a colour inside a rectangle.
    int Count(COLORREF c, RECT r) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += At(x, y) == c;
        return n;
    }
    int Count(COLORREF c) const { return Count(c, RECT{0, 0, width, height}); }
    // Bounding box of the pixels that differ from a background colour.
    RECT Ink(COLORREF background) const {
        RECT b{width, height, -1, -1};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y) != background) {
                    b.left = std::min<LONG>(b.left, x);
                    b.top = std::min<LONG>(b.top, y);
                    b.right = std::max<LONG>(b.right, x + 1);
                    b.bottom = std::max<LONG>(b.bottom, y + 1);
                }
        return b;
    }
};
