#include "dsp/sample_buffer.h"

#include <new>

IMPLEMENT_DYNAMIC(CSampleBuffer, CObject)

CSampleBuffer::~CSampleBuffer() {
    Free();
}

int CSampleBuffer::Reserve(int n) {
    if (n < 0) {
        Free();
        return -2;
    }
    if (m_capacity < n) {
        Free();
        m_samples = new (std::nothrow) float[static_cast<size_t>(n)];
        if (!m_samples)
            return -2;
        m_capacity = n;
    }
    m_count = n;
    return 0;
}

void CSampleBuffer::Free() {
    delete[] m_samples;
    m_samples = nullptr;
    m_count = 0;
    m_capacity = 0;
}
