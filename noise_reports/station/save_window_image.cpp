/*
 * Takes a picture of the desktop or of one window by copying bitmaps through memory device
 * contexts. For the desktop it asks the user-interface backend first and otherwise has SavePicture
 * draw the top-level windows from the bottom up. For a window it clips the client area to the
 * screen and has SavePicture copy just that part. The screen context from GetDC is released on
 * every way out.
 */
#include "noise_reports/station/save_window_image.h"

#include <algorithm>
#include <vector>

#include "platform/framework/headless_ui.h"
#include "platform/graphics/gdi_api.h"
#include "platform/graphics/image_file.h"
#include "platform/graphics/window_dc.h"

namespace {

BOOL CollectWindow(HWND hWnd, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(hWnd);
    return TRUE;
}

// Copies w x h pixels of the bitmap from (sx, sy) to (x, y) of the target DC.
void CopyBitmap(HDC target, HBITMAP bitmap, int x, int y, int w, int h, int sx, int sy) {
    if (!bitmap || w <= 0 || h <= 0)
        return;
    HDC source = CreateCompatibleDC(target);
    HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(target, x, y, w, h, source, sx, sy, SRCCOPY);
    // The old object goes back first, so that the caller's bitmap is no longer selected when the
    // context is deleted.
    SelectObject(source, old);
    DeleteDC(source);
}

void SavePicture(HDC screen, int width, int height, const std::vector<HWND>& bottomFirst, HWND single, int sx,
                 int sy, const CString& path, int format) {
    HDC target = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(target, picture);
    if (single) {
        CopyBitmap(target, GetWindowSurface(single), 0, 0, width, height, sx, sy);
    } else {
        // The screen's own picture is the background; the windows are painted over it, later ones
        // covering earlier ones.
        CopyBitmap(target, GetScreenSurface(), 0, 0, width, height, 0, 0);
        for (HWND h : bottomFirst) {
            RECT r;
            if (!IsWindowVisible(h) || !GetWindowRect(h, &r))
                continue;
            CopyBitmap(target, GetWindowSurface(h), r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0);
        }
    }
    // The picture is taken out of the context before its pixels are read and before it is deleted.
    SelectObject(target, old);
    CImageFile image;
    if (image.CreateFromHBITMAP(picture))
        image.Save(path.GetString(), format);
    DeleteObject(picture);
    DeleteDC(target);
}

} // namespace

void SaveWindowImage(HWND window, CString path, int format) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    if (!window || window == GetDesktopWindow()) {
        // On a desktop the picture is what its screen shows, other programs' windows included.
        if (HBITMAP shown = GetUiBackend().CaptureScreen()) {
            CImageFile image;
            if (image.CreateFromHBITMAP(shown))
                image.Save(path.GetString(), format);
            DeleteObject(shown);
            ReleaseDC(nullptr, screen);
            return;
        }
        std::vector<HWND> windows;
        EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
        // EnumWindows lists the topmost window first, but painting needs it last.
        std::reverse(windows.begin(), windows.end());
        if (screenWidth > 0 && screenHeight > 0)
            SavePicture(screen, screenWidth, screenHeight, windows, nullptr, 0, 0, path, format);
        ReleaseDC(nullptr, screen);
        return;
    }
    RECT client;
    POINT origin{0, 0};
    if (GetClientRect(window, &client) && ClientToScreen(window, &origin)) {
        int left = origin.x, top = origin.y;
        int right = std::min(origin.x + client.right, screenWidth);
        int bottom = std::min(origin.y + client.bottom, screenHeight);
        int sx = 0, sy = 0;
        // A client area 200 wide at x = -30 has right = 170 and gets sx = 30 and left = 0: 170
        // columns are copied, starting at column 30 of the source.
        if (left < 0) {
            sx = -left;
            left = 0;
        }
        if (top < 0) {
            sy = -top;
            top = 0;
        }
        if (right - left > 0 && bottom - top > 0) {
            // The flags keep place, size and activation as they are, so the zeros are not used.
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            SavePicture(screen, right - left, bottom - top, {}, window, sx, sy, path, format);
        }
    }
    ReleaseDC(nullptr, screen);
}
