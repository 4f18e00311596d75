#include "platform/threed/vertex_buffer.h"

CD3DVertexBuffer::CD3DVertexBuffer(UINT length, DWORD fvf) : m_bytes(length, 0), m_fvf(fvf) {}

HRESULT CD3DVertexBuffer::Lock(UINT offset, UINT size, BYTE** data, DWORD) {
    if (!data)
        return D3DERR_INVALIDCALL;
    *data = nullptr;
    if (m_locked || offset > m_bytes.size() || size > m_bytes.size() - offset)
        return D3DERR_INVALIDCALL;
    m_locked = true;
    *data = m_bytes.data() + offset;
    return S_OK;
}

HRESULT CD3DVertexBuffer::Unlock() {
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    return S_OK;
}

ULONG CD3DVertexBuffer::Release() {
    delete this;
    return 0;
}

UINT VertexSizeOfFVF(DWORD fvf) {
    UINT size = 0;
    if (fvf & D3DFVF_XYZ)
        size += 12;
    if (fvf & D3DFVF_NORMAL)
        size += 12;
    if (fvf & D3DFVF_DIFFUSE)
        size += 4;
    if (fvf & D3DFVF_TEX1)
        size += 8;
    return size;
}
