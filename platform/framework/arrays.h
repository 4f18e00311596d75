#pragma once
// Growable arrays in the manner of the class library's collection classes, over std::vector.
#include <vector>

#include "platform/base/cstring.h"
#include "platform/framework/object.h"

template <class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject {
public:
    CArray() = default;
    CArray(const CArray&) = default;
    CArray& operator=(const CArray&) = default;
    ~CArray() override = default;

    int GetSize() const { return static_cast<int>(m_v.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_v.empty(); }
    void SetSize(int newSize, int growBy = -1) {
        (void)growBy;
        m_v.resize(newSize > 0 ? static_cast<size_t>(newSize) : 0);
    }
    void RemoveAll() { m_v.clear(); }
    void FreeExtra() { m_v.shrink_to_fit(); }

    const TYPE& GetAt(int i) const { return m_v[static_cast<size_t>(i)]; }
    TYPE& GetAt(int i) { return m_v[static_cast<size_t>(i)]; }
    TYPE& ElementAt(int i) { return m_v[static_cast<size_t>(i)]; }
    const TYPE& operator[](int i) const { return m_v[static_cast<size_t>(i)]; }
    TYPE& operator[](int i) { return m_v[static_cast<size_t>(i)]; }
    void SetAt(int i, ARG_TYPE v) { m_v[static_cast<size_t>(i)] = v; }
    TYPE* GetData() { return m_v.empty() ? nullptr : m_v.data(); }
    const TYPE* GetData() const { return m_v.empty() ? nullptr : m_v.data(); }

    int Add(ARG_TYPE v) {
        m_v.push_back(v);
        return GetSize() - 1;
    }
    void SetAtGrow(int i, ARG_TYPE v) {
        if (i >= GetSize())
            m_v.resize(static_cast<size_t>(i) + 1);
        m_v[static_cast<size_t>(i)] = v;
    }
    int Append(const CArray& src) {
        int old = GetSize();
        m_v.insert(m_v.end(), src.m_v.begin(), src.m_v.end());
        return old;
    }
    void Copy(const CArray& src) {
        if (this != &src)
            m_v = src.m_v;
    }
    void InsertAt(int i, ARG_TYPE v, int count = 1) {
        if (count <= 0)
            return;
        if (i >= GetSize())
            m_v.resize(static_cast<size_t>(i));
        m_v.insert(m_v.begin() + i, static_cast<size_t>(count), v);
    }
    void RemoveAt(int i, int count = 1) {
        if (i < 0 || count <= 0 || i >= GetSize())
            return;
        int end = i + count > GetSize() ? GetSize() : i + count;
        m_v.erase(m_v.begin() + i, m_v.begin() + end);
    }

    typename std::vector<TYPE>::iterator begin() { return m_v.begin(); }
    typename std::vector<TYPE>::iterator end() { return m_v.end(); }
    typename std::vector<TYPE>::const_iterator begin() const { return m_v.begin(); }
    typename std::vector<TYPE>::const_iterator end() const { return m_v.end(); }

protected:
    std::vector<TYPE> m_v;
};

class CStringArray : public CArray<CString, const CString&> {
public:
    int Add(const char* s) { return CArray::Add(CString(s)); }
    int Add(const CString& s) { return CArray::Add(s); }
};
class CUIntArray : public CArray<UINT, UINT> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CPtrArray : public CArray<void*, void*> {};
