#pragma once
// CBitmap: colour bitmaps (device-dependent ones and DIB sections attached to it).
#include "platform/graphics/gdi_object.h"

class CDC;

class CBitmap : public CGdiObject {
public:
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
        return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
    }
    BOOL CreateBitmapIndirect(const BITMAP* bm) {
        return bm ? CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits)
                  : FALSE;
    }
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // The bitmap resource of the id (platform/graphics/bitmap_resources.h); FALSE when none is registered.
    BOOL LoadBitmap(UINT id);
    BOOL CreateDiscardableBitmap(CDC* dc, int width, int height) {
        return CreateCompatibleBitmap(dc, width, height);
    }
    int GetBitmap(BITMAP* bm) const { return ::GetObject(m_hObject, sizeof(BITMAP), bm); }
    DWORD GetBitmapBits(DWORD count, LPVOID bits) const {
        return static_cast<DWORD>(
            ::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(count), bits));
    }
    DWORD SetBitmapBits(DWORD count, const void* bits) {
        return static_cast<DWORD>(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), count, bits));
    }
    SIZE SetBitmapDimension(int width, int height);
    SIZE GetBitmapDimension() const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }

    static CBitmap* FromHandle(HBITMAP h) { return static_cast<CBitmap*>(CGdiObject::FromHandle(h)); }
};
