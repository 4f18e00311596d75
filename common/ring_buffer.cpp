#include "common/ring_buffer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "platform/framework/exceptions.h"

CRingBuffer::~CRingBuffer() {
    Free();
}

void CRingBuffer::Reset() {
    m_nWritePos = 0;
    m_nReadPos = 0;
    m_nFillCount = 0;
    m_nStored = 0;
}

void CRingBuffer::Allocate(int bytes) {
    if (bytes < 0)
        bytes = 0;
    // A failed allocation leaves the ring as it was.
    unsigned char* buffer = new (std::nothrow) unsigned char[static_cast<size_t>(bytes)];
    if (!buffer)
        AfxThrowMemoryException();
    if (m_nOwnedSize >= 0)
        delete[] m_pBuffer;
    m_pBuffer = nullptr;
    m_nOwnedSize = -1;
    Attach(buffer, bytes);
    m_nOwnedSize = bytes;
}

void CRingBuffer::Attach(void* buffer, int bytes) {
    if (m_nOwnedSize >= 0 && m_pBuffer != buffer)
        delete[] m_pBuffer;
    m_pBuffer = static_cast<unsigned char*>(buffer);
    m_nCapacity = bytes > 0 ? bytes : 0;
    m_nOwnedSize = -1;
    Reset();
}

void CRingBuffer::Free() {
    if (m_nOwnedSize >= 0) {
        delete[] m_pBuffer;
        m_pBuffer = nullptr;
    }
}

int CRingBuffer::GetCount() const {
    if (m_nElementSize == 0)
        return 0;
    return m_nStored / m_nElementSize;
}

int CRingBuffer::GetFree() const {
    if (m_nElementSize == 0)
        return 0;
    return m_nCapacity / m_nElementSize - GetCount();
}

int CRingBuffer::Wrap(long long position) const {
    if (m_nCapacity <= 0)
        return 0;
    long long p = position % m_nCapacity;
    if (p < 0)
        p += m_nCapacity;
    return static_cast<int>(p);
}

// The stored count may legitimately run past the capacity after an overrun; it saturates
// instead of overflowing when a ring is written for a long time without being read.
int CRingBuffer::AddSaturated(int count, long long delta) {
    long long v = static_cast<long long>(count) + delta;
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

void CRingBuffer::WriteUnits(unsigned char* base, const unsigned char* source, int n, int unitBytes,
                             int storedPerUnit) {
    // Without a buffer or a capacity there is nowhere to write (and no ring to wrap in).
    if (n <= 0 || base == nullptr || source == nullptr || m_nCapacity <= 0 || unitBytes <= 0)
        return;
    if (m_nWritePos < 0 || m_nWritePos >= m_nCapacity)
        m_nWritePos = Wrap(m_nWritePos);
    while (n > 0) {
        int piece = std::min(n, m_nCapacity - m_nWritePos);
        std::memcpy(base + static_cast<size_t>(m_nWritePos) * unitBytes, source,
                    static_cast<size_t>(piece) * unitBytes);
        m_nWritePos = Wrap(static_cast<long long>(m_nWritePos) + piece);
        m_nFillCount = std::min(m_nCapacity, AddSaturated(m_nFillCount, piece));
        m_nStored = AddSaturated(m_nStored, static_cast<long long>(piece) * storedPerUnit);
        n -= piece;
        source += static_cast<size_t>(piece) * unitBytes;
    }
}

void CRingBuffer::ReadUnits(const unsigned char* base, unsigned char* destination, int n, int unitBytes,
                            int storedPerUnit) {
    if (n <= 0 || base == nullptr || destination == nullptr || m_nCapacity <= 0 || unitBytes <= 0)
        return;
    if (m_nReadPos < 0 || m_nReadPos >= m_nCapacity)
        m_nReadPos = Wrap(m_nReadPos);
    while (n > 0) {
        int piece = std::min(n, m_nCapacity - m_nReadPos);
        std::memcpy(destination, base + static_cast<size_t>(m_nReadPos) * unitBytes,
                    static_cast<size_t>(piece) * unitBytes);
        m_nReadPos = Wrap(static_cast<long long>(m_nReadPos) + piece);
        m_nStored = AddSaturated(m_nStored, -static_cast<long long>(piece) * storedPerUnit);
        n -= piece;
        destination += static_cast<size_t>(piece) * unitBytes;
    }
}

int CRingBuffer::Write(const void* source, int bytes) {
    WriteUnits(m_pBuffer, static_cast<const unsigned char*>(source), bytes, 1, 1);
    return 0;
}

int CRingBuffer::Read(void* destination, int bytes) {
    ReadUnits(m_pBuffer, static_cast<unsigned char*>(destination), bytes, 1, 1);
    return 0;
}

int CRingBuffer::CopyBehind(const void* ringData, void* destination, int bytes, int end) const {
    if (bytes <= 0 || ringData == nullptr || destination == nullptr || m_nCapacity <= 0)
        return 0;
    const unsigned char* ring = static_cast<const unsigned char*>(ringData);
    unsigned char* out = static_cast<unsigned char*>(destination);
    int n = bytes;
    while (n > 0) {
        int start = Wrap(static_cast<long long>(end) - n);
        int piece = std::min(n, m_nCapacity - start);
        std::memcpy(out, ring + start, static_cast<size_t>(piece));
        out += piece;
        n -= piece;
    }
    return 0;
}

int CRingBuffer::AddBehind(const void* ringData, float* destination, int bytes, int end) const {
    if (bytes <= 0 || ringData == nullptr || destination == nullptr || m_nCapacity <= 0)
        return 0;
    const unsigned char* ring = static_cast<const unsigned char*>(ringData);
    unsigned char* out = reinterpret_cast<unsigned char*>(destination);
    int n = bytes;
    while (n > 0) {
        int start = Wrap(static_cast<long long>(end) - n);
        int piece = std::min(n, m_nCapacity - start);
        // Byte copies keep this free of alignment assumptions about either side.
        for (int k = 0; k + 4 <= piece; k += 4) {
            float ringValue, sum;
            std::memcpy(&ringValue, ring + start + k, 4);
            std::memcpy(&sum, out + k, 4);
            sum += ringValue;
            std::memcpy(out + k, &sum, 4);
        }
        out += piece;
        n -= piece;
    }
    return 0;
}
