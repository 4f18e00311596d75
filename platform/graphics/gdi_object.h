#pragma once
// CGdiObject: owner of one drawing-object handle, the base of CPen, CBrush, CFont, CBitmap and CRgn.
#include "platform/graphics/gdi_api.h"

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    BOOL Attach(HGDIOBJ h);
    HGDIOBJ Detach();
    // Deletes the handle (stock objects stay); the object can be created again afterwards.
    BOOL DeleteObject();
    BOOL CreateStockObject(int index);
    int GetObject(int count, LPVOID buffer) const { return ::GetObject(m_hObject, count, buffer); }
    UINT GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }
    BOOL UnrealizeObject() { return m_hObject != nullptr; }

    // The object that owns a handle: the attached one when there is one, else a wrapper kept for the
    // handle's lifetime (its type follows the handle's kind).
    static CGdiObject* FromHandle(HGDIOBJ h);
};
