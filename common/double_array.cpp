#include "common/double_array.h"

#include <cstring>
#include <new>

#include "platform/framework/exceptions.h"

IMPLEMENT_DYNAMIC(CDoubleArray, CObject)

namespace {
double* Allocate(int n) {
    double* p = new (std::nothrow) double[static_cast<size_t>(n)];
    if (!p)
        AfxThrowMemoryException();
    return p;
}
} // namespace

CDoubleArray::~CDoubleArray() {
    delete[] m_pData;
}

void CDoubleArray::SetSize(int nNewSize, int nGrowBy) {
    if (nNewSize < 0)
        AfxThrowInvalidArgException();
    if (nGrowBy != -1)
        m_nGrowBy = nGrowBy;
    if (nNewSize == 0) {
        delete[] m_pData;
        m_pData = nullptr;
        m_nSize = m_nMaxSize = 0;
        return;
    }
    if (!m_pData) {
        m_pData = Allocate(nNewSize);
        std::memset(m_pData, 0, static_cast<size_t>(nNewSize) * sizeof(double));
        m_nSize = m_nMaxSize = nNewSize;
        return;
    }
    if (nNewSize <= m_nMaxSize) {
        if (nNewSize > m_nSize)
            std::memset(m_pData + m_nSize, 0, static_cast<size_t>(nNewSize - m_nSize) * sizeof(double));
        m_nSize = nNewSize;
        return;
    }
    int step = m_nGrowBy;
    if (step == 0) {
        step = m_nSize / 8;
        step = step < 4 ? 4 : (step > 1024 ? 1024 : step);
    }
    long long grown = static_cast<long long>(m_nMaxSize) + step;
    int newMax = nNewSize < grown ? static_cast<int>(grown) : nNewSize;
    double* p = Allocate(newMax);
    std::memcpy(p, m_pData, static_cast<size_t>(m_nSize) * sizeof(double));
    std::memset(p + m_nSize, 0, static_cast<size_t>(nNewSize - m_nSize) * sizeof(double));
    delete[] m_pData;
    m_pData = p;
    m_nSize = nNewSize;
    m_nMaxSize = newMax;
}

void CDoubleArray::SetAtGrow(int nIndex, double value) {
    if (nIndex < 0 || nIndex == 0x7FFFFFFF)
        AfxThrowInvalidArgException();
    if (nIndex >= m_nSize)
        SetSize(nIndex + 1, -1);
    m_pData[nIndex] = value;
}

void CDoubleArray::Copy(const CDoubleArray& src) {
    if (this == &src)
        return;
    SetSize(src.m_nSize, -1);
    if (src.m_nSize)
        std::memcpy(m_pData, src.m_pData, static_cast<size_t>(src.m_nSize) * sizeof(double));
}

void CopyDoubleArray(const CDoubleArray& source, CDoubleArray& destination) {
    if (&source == &destination)
        return;
    destination.SetSize(source.GetSize());
    for (int i = 0; i < source.GetSize(); ++i)
        destination[i] = source[i];
}

int IsEqualDoubleArray(const CDoubleArray& a, const CDoubleArray& b) {
    if (a.GetSize() != b.GetSize())
        return 0;
    for (int i = 0; i < a.GetSize(); ++i)
        if (a[i] != b[i])
            return 0;
    return 1;
}
