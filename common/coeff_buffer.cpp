#include "common/coeff_buffer.h"

#include <cstddef>

void CCoeffBuffer::Free() {
    delete[] m_pValues;
    m_pValues = nullptr;
    m_nAllocated = 0;
}

int CCoeffBuffer::Reserve(int count) {
    if (m_nAllocated >= count)
        return m_nAllocated;
    Free();
    m_pValues = new float[static_cast<size_t>(count)];
    m_nAllocated = count;
    return m_nAllocated;
}
