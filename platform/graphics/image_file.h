#pragma once
// Picture files: an RGB picture taken from a bitmap or a DC, saved as PNG (libpng), JPEG (libjpeg) or
// BMP, and loaded back from any of the three. This is the image kit the charts, screenshots and
// reports save their pictures with.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/graphics/gdi_types.h"

// File types, numbered as the program's settings and commands pass them.
constexpr int IMAGE_FORMAT_UNKNOWN = 0;
constexpr int IMAGE_FORMAT_BMP = 1;
constexpr int IMAGE_FORMAT_JPG = 3;
constexpr int IMAGE_FORMAT_PNG = 4;

class CImageFile {
public:
    CImageFile() = default;

    // Copies the pixels of a bitmap (any bitmap handle, also one selected into a DC).
    BOOL CreateFromHBITMAP(HBITMAP bitmap, HPALETTE palette = nullptr);
    // Copies a rectangle (device coordinates; null: everything) of what a DC draws into.
    BOOL CreateFromDC(HDC dc, const RECT* area = nullptr);
    // Reads a PNG, JPEG or BMP file; the type is found from the file's content (the argument is a hint).
    BOOL Load(LPCSTR path, int type = IMAGE_FORMAT_UNKNOWN);
    // The same for a picture file held in memory (a data resource).
    BOOL LoadFromMemory(const void* data, size_t size);
    // Writes the picture; an incomplete file is removed again when writing fails.
    BOOL Save(LPCSTR path, int type) const;

    BOOL IsValid() const { return m_width > 0 && m_height > 0; }
    void Destroy();
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // 8 for a grey picture, else 24.
    WORD GetBpp() const { return m_gray ? 8 : 24; }
    BOOL IsGrayScale() const { return m_gray; }
    // Makes a grey picture an RGB one (24); other depths are not offered.
    BOOL IncreaseBpp(WORD bpp);
    void SetJpegQuality(int quality) { m_quality = quality < 1 ? 1 : (quality > 100 ? 100 : quality); }
    int GetJpegQuality() const { return m_quality; }
    COLORREF GetPixelColor(int x, int y) const;
    // A new bitmap with the picture (the caller deletes it).
    HBITMAP MakeBitmap() const;
    // Puts the picture on the clipboard as a bitmap.
    BOOL CopyToClipboard() const;
    const CString& GetLastError() const { return m_error; }

private:
    BOOL LoadStream(FILE* f);
    bool SavePng(FILE* f) const;
    bool SaveJpeg(FILE* f) const;
    bool SaveBmp(FILE* f) const;
    bool LoadPng(FILE* f);
    bool LoadJpeg(FILE* f);
    bool LoadBmp(FILE* f);

    int m_width = 0;
    int m_height = 0;
    bool m_gray = false;
    int m_quality = 90;
    std::vector<uint8_t> m_rgb; // rows top-down, R G B per pixel (also for grey pictures)
    mutable CString m_error;
};

// Short forms for the usual "save this bitmap / this DC" calls; they return TRUE when the file is written.
BOOL SaveBitmapToFile(HBITMAP bitmap, LPCSTR path, int type, int jpegQuality = 90);
BOOL SaveDCToFile(HDC dc, LPCSTR path, int type, int jpegQuality = 90);
// Loads a picture file into a new bitmap; null when the file cannot be read.
HBITMAP LoadBitmapFromFile(LPCSTR path);
