#pragma once
// Device contexts of windows. Headless windows keep their pixels in a backing bitmap of their client
// size (made on first use, kept while the window lives); the DCs of GetDC and BeginPaint draw into it,
// and GetWindowSurface hands it out for pictures of what a window shows.
#include "platform/graphics/dc.h"
#include "platform/system/window_api.h"

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// The screen is a desktop-sized picture (SM_CXSCREEN x SM_CYSCREEN, white at the start) in screen
// coordinates; what is drawn on it stays until it is drawn over. The DC of driver "DISPLAY" draws on it
// (free it with DeleteDC); any other driver gives null.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
// The screen's picture (it belongs to the layer).
HBITMAP GetScreenSurface();
// A DC on the window's backing bitmap (null window: a DC of the screen). Free it with ReleaseDC.
HDC GetDC(HWND hWnd);
HDC GetWindowDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);
// Validates the window and gives a DC for painting it; EndPaint frees it.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT ps);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* ps);
// The window's backing bitmap, resized to the client area (the picture is kept where it fits);
// null for a window that does not exist. The bitmap belongs to the window.
HBITMAP GetWindowSurface(HWND hWnd);
// Forgets what the window's backing bitmap shows: it is white again, as a new window's (the erased
// background of a window that the desktop resized and that is drawn anew). Its next drawing shows it.
void ClearWindowSurface(HWND hWnd);

// What a display shows of a window: its backing bitmap's pixels (32-bit 0x00RRGGBB words, top row
// first), valid until the window is drawn on, resized or destroyed. FALSE for a window that does not
// exist.
struct WindowPixels {
    const BYTE* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};
BOOL GetWindowPixels(HWND hWnd, WindowPixels* pixels);
// A count that grows each time a DC that drew on the window's bitmap is released: a display compares
// it with the count it last showed.
unsigned GetWindowDrawCount(HWND hWnd);
