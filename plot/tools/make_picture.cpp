// Writes the pictures that the 3-D waterfall loads: "logo" (the program's logo wall) or "surface"
// (the source of the built-in surface picture), as JPEG files.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/font.h"
#include "platform/graphics/gdi_api.h"
#include "platform/graphics/image_file.h"

int main(int argc, char** argv) {
    if (argc != 3 || (strcmp(argv[2], "logo") != 0 && strcmp(argv[2], "surface") != 0)) {
        fprintf(stderr, "usage: make_picture <file.jpg> logo|surface\n");
        return 2;
    }
    bool logo = strcmp(argv[2], "logo") == 0;
    int w = logo ? 256 : 64, h = logo ? 128 : 64;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(w, h, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double t = static_cast<double>(x + y) / (w + h);
            COLORREF c = logo ? RGB(26 + static_cast<int>(40 * t), 58 + static_cast<int>(60 * t), 138)
                              : RGB(48 + static_cast<int>(192 * t), 96 + static_cast<int>(128 * t),
                                    192 - static_cast<int>(32 * t));
            SetPixel(dc, x, y, c);
        }
    if (logo) {
        HFONT font =
            CreateFont(-72, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, "Arial");
        HGDIOBJ oldFont = SelectObject(dc, font);
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkMode(dc, TRANSPARENT);
        RECT r{0, 0, w, h};
        DrawText(dc, "QVX", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    CImageFile picture;
    bool ok = picture.CreateFromHBITMAP(bitmap) && picture.Save(argv[1], IMAGE_FORMAT_JPG);
    DeleteObject(bitmap);
    if (!ok) {
        fprintf(stderr, "make_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
