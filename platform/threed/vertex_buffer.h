#pragma once
// A vertex buffer of the 3-D device: bytes in one of the flexible vertex formats, locked for writing.
// A buffer is locked once at a time; a second lock before the unlock fails.
#include <vector>

#include "platform/threed/d3d_types.h"

class CD3DVertexBuffer {
public:
    CD3DVertexBuffer(UINT length, DWORD fvf);

    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags);
    HRESULT Unlock();
    // Frees the buffer (the device keeps no reference to it after it is released).
    ULONG Release();

    DWORD GetFVF() const { return m_fvf; }
    UINT GetLength() const { return static_cast<UINT>(m_bytes.size()); }
    bool IsLocked() const { return m_locked; }
    const BYTE* Data() const { return m_bytes.data(); }

private:
    ~CD3DVertexBuffer() = default;
    std::vector<BYTE> m_bytes;
    DWORD m_fvf;
    bool m_locked = false;
};

// Bytes of one vertex of the format.
UINT VertexSizeOfFVF(DWORD fvf);
