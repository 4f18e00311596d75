#pragma once
// CDoubleArray: a growable array of doubles in one contiguous buffer, with a size, a capacity and a
// grow-by step (0 = automatic: an eighth of the size, at least 4 and at most 1024 elements).
#include "platform/framework/object.h"

class CDoubleArray : public CObject {
    DECLARE_DYNAMIC(CDoubleArray)
public:
    CDoubleArray() = default;
    ~CDoubleArray() override;
    CDoubleArray(const CDoubleArray&) = delete;
    CDoubleArray& operator=(const CDoubleArray&) = delete;

    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    int GetUpperBound() const { return m_nSize - 1; }
    bool IsEmpty() const { return m_nSize == 0; }
    int GetCapacity() const { return m_nMaxSize; }
    int GetGrowBy() const { return m_nGrowBy; }
    const double* GetData() const { return m_pData; }
    double* GetData() { return m_pData; }

    // Sets the size; new elements are 0.0. The buffer never shrinks except at size 0, where it is freed.
    // A growBy other than -1 first replaces the stored step. A failed allocation raises CMemoryException
    // and leaves the array as it was; a negative size raises CInvalidArgException.
    void SetSize(int nNewSize, int nGrowBy = -1);
    void RemoveAll() { SetSize(0, -1); }

    // No bounds tests, as callers index within 0..size-1.
    double GetAt(int nIndex) const { return m_pData[nIndex]; }
    double& ElementAt(int nIndex) { return m_pData[nIndex]; }
    void SetAt(int nIndex, double value) { m_pData[nIndex] = value; }
    double operator[](int nIndex) const { return GetAt(nIndex); }
    double& operator[](int nIndex) { return ElementAt(nIndex); }

    void SetAtGrow(int nIndex, double value);
    int Add(double value) {
        int index = m_nSize;
        SetAtGrow(index, value);
        return index;
    }
    void Copy(const CDoubleArray& src);

private:
    double* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;
};

// Sizes the destination to the source (its grow-by kept) and copies element by element.
void CopyDoubleArray(const CDoubleArray& source, CDoubleArray& destination);
// 1 when both have the same size and equal elements (exact comparison), else 0.
int IsEqualDoubleArray(const CDoubleArray& a, const CDoubleArray& b);
