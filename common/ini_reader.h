#pragma once
// CIniReader: typed values from an INI file, every read with a default; key forms as in ini_writer.h.
// A read never fails: a missing file, section or key yields the default. Values are read into a buffer
// of 255 characters, so at most 254 reach the caller.
// Whole-array reads size the array to the count key, but never beyond the highest element key present
// (not above the count), so that a damaged or absurd count cannot make the array larger than the file.
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/framework/arrays.h"
#include "platform/framework/time.h"

class CDoubleArray;

class CIniReader {
public:
    explicit CIniReader(CString strFile) : m_strFile(std::move(strFile)) {}

    int ReadInt(const char* section, const char* key, int defaultValue) const;
    int ReadHex(const char* section, const char* key, int defaultValue) const;
    long long ReadInt64(const char* section, const char* key, long long defaultValue) const;
    float ReadFloat(const char* section, const char* key, float defaultValue) const;
    double ReadDouble(const char* section, const char* key, double defaultValue) const;
    // As ReadInt and ReadDouble, but a value that does not begin with a number (after blanks) gives
    // the default instead of 0, and a double that is not finite gives the default too.
    int ReadIntOrDefault(const char* section, const char* key, int defaultValue) const;
    double ReadDoubleOrDefault(const char* section, const char* key, double defaultValue) const;
    BOOL ReadBool(const char* section, const char* key, BOOL defaultValue) const;
    CString ReadStringSz(const char* section, const char* key, const char* defaultValue) const;
    CString ReadString(const char* section, const char* key, CString defaultValue) const;
    // As ReadString, but the whole value however long (bounded by kMaxWholeString characters).
    CString ReadStringWhole(const char* section, const char* key, CString defaultValue) const;
    static constexpr int kMaxWholeString = 1 << 20;
    int ReadColor(const char* section, const char* key, int defaultValue) const;
    CRect ReadRect(const char* section, const char* name, const RECT& defaultValue) const;
    CPoint ReadPoint(const char* section, const char* name, const POINT& defaultValue) const;
    WINDOWPLACEMENT ReadWindowPlacement(const char* section, const char* name,
                                        const WINDOWPLACEMENT& defaultValue) const;
    CTime ReadTime(const char* section, const char* name, const CTime& defaultValue) const;

    void ReadDoubleArray(const char* section, const char* name, CDoubleArray& values) const;
    void ReadUIntArray(const char* section, const char* name, CUIntArray& values) const;
    void ReadStringArray(const char* section, const char* name, CStringArray& values) const;

    // Up to capacity elements; the caller's values stand as the defaults of missing elements.
    void ReadDoubles(const char* section, const char* name, double* values, int capacity) const;
    void ReadFloats(const char* section, const char* name, float* values, int capacity) const;
    void ReadInts(const char* section, const char* name, int* values, int capacity) const;

    const CString& GetFileName() const { return m_strFile; }

private:
    CString Text(const char* section, const char* key, const char* defaultText) const;
    // The count key of an array, capped at the highest element key present.
    int ArrayCount(const char* section, const char* name) const;
    // Elements an up-to-capacity read replaces: the stored count limited to the capacity, 0 without one.
    int CapacityCount(const char* section, const char* name, const void* values, int capacity) const;

    CString m_strFile;
};
