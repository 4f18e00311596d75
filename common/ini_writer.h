#pragma once
// CIniWriter: typed values into an INI file, each one profile write on the kept path.
// Key forms of composite values (N = the name given):
//   array      N.Cnt, then N.1 ... N.count (no leading zeros)
//   rectangle  N.left, N.top, N.bottom, N.right
//   point      N.X, N.Y
//   placement  N.Length, N.Flags, N.showCmd, points N.ptMinPosition and N.ptMaxPosition,
//              rectangle N.rcNormalPosition
//   time       N.Year, N.Month, N.Day, N.Hour, N.Minute, N.Second (local time)
// Nothing reports a failure: a value that cannot be written is lost.
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/framework/arrays.h"
#include "platform/framework/time.h"

class CDoubleArray;

// The element level written by WriteFloatsDB for an element of zero or below, whose logarithm is not finite.
constexpr double kIniFloorDB = -400.0;

class CIniWriter {
public:
    explicit CIniWriter(CString strFile) : m_strFile(std::move(strFile)) {}

    void WriteInt(const char* section, const char* key, int value);
    void WriteHex(const char* section, const char* key, int value);
    void WriteInt64(const char* section, const char* key, long long value);
    void WriteDouble(const char* section, const char* key, double value);
    void WriteBool(const char* section, const char* key, BOOL value);
    void WriteStringSz(const char* section, const char* key, const char* value);
    void WriteString(const char* section, const char* key, CString value);
    void WriteColor(const char* section, const char* key, int value);
    void WriteRect(const char* section, const char* name, const RECT& rect);
    void WritePoint(const char* section, const char* name, const POINT& point);
    void WriteWindowPlacement(const char* section, const char* name, const WINDOWPLACEMENT& wp);
    void WriteTime(const char* section, const char* name, const CTime& time);
    void WriteFloats(const char* section, const char* name, const float* values, int count);
    void WriteFloatsDB(const char* section, const char* name, const float* values, int count);
    void WriteDoubles(const char* section, const char* name, const double* values, int count);
    void WriteDoubleArray(const char* section, const char* name, const CDoubleArray& values);
    void WriteInts(const char* section, const char* name, const int* values, int count);
    void WriteUIntArray(const char* section, const char* name, const CUIntArray& values);
    void WriteStringArray(const char* section, const char* name, const CStringArray& values);
    void DeleteSection(const char* section);

    const CString& GetFileName() const { return m_strFile; }

private:
    CString m_strFile;
};

// The key "prefix.name", or the name alone when the prefix is empty.
CString MakeIniKey(CString prefix, CString name);
// "N.suffix"
CString IniSubKey(const char* name, const char* suffix);
// "N.i" of element index i - 1
CString IniElementKey(const char* name, int number);
