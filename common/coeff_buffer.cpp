#include "common/coeff_buffer.h"

#include <cstddef>
#include <new>

#include "platform/framework/exceptions.h"

void CCoeffBuffer::Free() {
    delete[] m_pValues;
    m_pValues = nullptr;
    m_nAllocated = 0;
}

int CCoeffBuffer::Reserve(int count) {
    if (m_nAllocated >= count)
        return m_nAllocated;
    float* values = new (std::nothrow) float[static_cast<size_t>(count)];
    if (!values)
        AfxThrowMemoryException();
    Free();
    m_pValues = values;
    m_nAllocated = count;
    return m_nAllocated;
}
