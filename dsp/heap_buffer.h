#pragma once
// A plain heap buffer with two counts, freed with its owner.
#include <cstdlib>

class CHeapBuffer {
public:
    CHeapBuffer() = default;
    CHeapBuffer(const CHeapBuffer&) = delete;
    CHeapBuffer& operator=(const CHeapBuffer&) = delete;
    ~CHeapBuffer() { Free(); }

    // Replaces the buffer by one of the given size in bytes (zeroed); false when out of memory.
    bool Allocate(size_t bytes) {
        Free();
        if (bytes == 0)
            return true;
        m_pBuffer = std::calloc(bytes, 1);
        return m_pBuffer != nullptr;
    }
    void Free() {
        std::free(m_pBuffer);
        m_pBuffer = nullptr;
        m_nCount1 = 0;
        m_nCount2 = 0;
    }

    void* m_pBuffer = nullptr;
    int m_nCount1 = 0;
    int m_nCount2 = 0;
};
