#include "common/ini_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/double_array.h"
#include "common/ini_text_capture.h"
#include "platform/system/profile.h"

namespace {

// The texts of printf's "%d", "%lld", "%X" and "%.12f" in the C locale, made without printf: headers
// rewritten at every poll hold dozens of numbers. std::to_chars gives printf's text by its definition.
class NumberText {
public:
    template <typename T> NumberText(T value, int base) {
        m_end = std::to_chars(m_text, m_text + sizeof m_text - 1, value, base).ptr;
        *m_end = 0;
    }
    // "%.12f", or "%.12e" for magnitudes whose fixed-point text would not fit in the 256 bytes the files
    // have always had (1e241 and above), so that the value still reads back.
    explicit NumberText(double value) {
        m_end = std::to_chars(m_text, m_text + sizeof m_text - 1, value, std::chars_format::fixed, 12).ptr;
        if (m_end - m_text > 255)
            m_end =
                std::to_chars(m_text, m_text + sizeof m_text - 1, value, std::chars_format::scientific, 12)
                    .ptr;
        *m_end = 0;
    }
    // Hexadecimal digits in capitals ("%X").
    NumberText& Upper() {
        for (char* c = m_text; c < m_end; ++c)
            if (*c >= 'a' && *c <= 'f')
                *c = static_cast<char>(*c - 'a' + 'A');
        return *this;
    }
    operator const char*() const { return m_text; }

private:
    char m_text[400];
    char* m_end;
};

} // namespace

CString MakeIniKey(CString prefix, CString name) {
    if (prefix.IsEmpty())
        return name;
    return prefix + "." + name;
}

CString IniSubKey(const char* name, const char* suffix) {
    CString s(name);
    s += '.';
    s += suffix;
    return s;
}

CString IniElementKey(const char* name, int number) {
    CString s;
    s.Format("%s.%i", name ? name : "", number);
    return s;
}

namespace {

// Into the thread's capture of the file when there is one, else through the profile layer.
void Put(const CString& file, const char* section, const char* key, const char* value) {
    if (CIniTextBuilder* builder = CIniTextCapture::Find(file))
        builder->Write(section, key, value);
    else
        WritePrivateProfileStringA(section, key, value, file);
}

} // namespace

void CIniWriter::WriteStringSz(const char* section, const char* key, const char* value) {
    Put(m_strFile, section, key, value ? value : "");
}

void CIniWriter::WriteString(const char* section, const char* key, CString value) {
    Put(m_strFile, section, key, value);
}

void CIniWriter::WriteInt(const char* section, const char* key, int value) {
    WriteStringSz(section, key, NumberText(value, 10));
}

void CIniWriter::WriteHex(const char* section, const char* key, int value) {
    WriteStringSz(section, key, NumberText(static_cast<unsigned>(value), 16).Upper());
}

void CIniWriter::WriteInt64(const char* section, const char* key, long long value) {
    WriteStringSz(section, key, NumberText(value, 10));
}

void CIniWriter::WriteDouble(const char* section, const char* key, double value) {
    WriteStringSz(section, key, NumberText(value));
}

void CIniWriter::WriteBool(const char* section, const char* key, BOOL value) {
    WriteStringSz(section, key, value ? "True" : "False");
}

void CIniWriter::WriteColor(const char* section, const char* key, int value) {
    WriteStringSz(section, key, NumberText(static_cast<unsigned>(value), 16));
}

void CIniWriter::WriteRect(const char* section, const char* name, const RECT& rect) {
    ProfileWriteBatch batch; // one file write for all keys of the value
    WriteInt(section, IniSubKey(name, "left"), rect.left);
    WriteInt(section, IniSubKey(name, "top"), rect.top);
    WriteInt(section, IniSubKey(name, "bottom"), rect.bottom);
    WriteInt(section, IniSubKey(name, "right"), rect.right);
}

void CIniWriter::WritePoint(const char* section, const char* name, const POINT& point) {
    ProfileWriteBatch batch; // one file write for all keys of the value
    WriteInt(section, IniSubKey(name, "X"), point.x);
    WriteInt(section, IniSubKey(name, "Y"), point.y);
}

void CIniWriter::WriteWindowPlacement(const char* section, const char* name, const WINDOWPLACEMENT& wp) {
    ProfileWriteBatch batch; // one file write for all keys of the value
    WriteInt(section, IniSubKey(name, "Length"), static_cast<int>(wp.length));
    WriteInt(section, IniSubKey(name, "Flags"), static_cast<int>(wp.flags));
    WriteInt(section, IniSubKey(name, "showCmd"), static_cast<int>(wp.showCmd));
    WritePoint(section, IniSubKey(name, "ptMinPosition"), wp.ptMinPosition);
    WritePoint(section, IniSubKey(name, "ptMaxPosition"), wp.ptMaxPosition);
    WriteRect(section, IniSubKey(name, "rcNormalPosition"), wp.rcNormalPosition);
}

void CIniWriter::WriteTime(const char* section, const char* name, const CTime& time) {
    ProfileWriteBatch batch; // one file write for all keys of the value
    struct tm tm = {};
    time.GetLocalTm(&tm);
    WriteInt(section, IniSubKey(name, "Year"), tm.tm_year + 1900);
    WriteInt(section, IniSubKey(name, "Month"), tm.tm_mon + 1);
    WriteInt(section, IniSubKey(name, "Day"), tm.tm_mday);
    WriteInt(section, IniSubKey(name, "Hour"), tm.tm_hour);
    WriteInt(section, IniSubKey(name, "Minute"), tm.tm_min);
    WriteInt(section, IniSubKey(name, "Second"), tm.tm_sec);
}

void CIniWriter::WriteFloats(const char* section, const char* name, const float* values, int count) {
    ProfileWriteBatch batch; // one file write for all keys of the value
    if (count > 0 && !values)
        count = 0;
    WriteInt(section, IniSubKey(name, "Cnt"), count);
    for (int i = 0; i < count; ++i)
        WriteDouble(section, IniElementKey(name, i + 1), static_cast<double>(values[i]));
}

void CIniWriter::WriteFloatsDB(const char* section, const char* name, const float* values, int count) {
    ProfileWriteBatch batch; // one file write for all keys of the value
    if (count > 0 && !values)
        count = 0;
    WriteInt(section, IniSubKey(name, "Cnt"), count);
    for (int i = 0; i < count; ++i) {
        double v = static_cast<double>(values[i]);
        double db = v > 0.0 ? 20.0 * std::log10(v) : (std::isnan(v) ? v : kIniFloorDB);
        WriteDouble(section, IniElementKey(name, i + 1), db);
    }
}

void CIniWriter::WriteDoubles(const char* section, const char* name, const double* values, int count) {
    ProfileWriteBatch batch; // one file write for all keys of the value
    if (count > 0 && !values)
        count = 0;
    WriteInt(section, IniSubKey(name, "Cnt"), count);
    for (int i = 0; i < count; ++i)
        WriteDouble(section, IniElementKey(name, i + 1), values[i]);
}

void CIniWriter::WriteDoubleArray(const char* section, const char* name, const CDoubleArray& values) {
    WriteDoubles(section, name, values.GetData(), values.GetSize());
}

void CIniWriter::WriteInts(const char* section, const char* name, const int* values, int count) {
    ProfileWriteBatch batch; // one file write for all keys of the value
    if (count > 0 && !values)
        count = 0;
    WriteInt(section, IniSubKey(name, "Cnt"), count);
    for (int i = 0; i < count; ++i)
        WriteInt(section, IniElementKey(name, i + 1), values[i]);
}

void CIniWriter::WriteUIntArray(const char* section, const char* name, const CUIntArray& values) {
    ProfileWriteBatch batch; // one file write for all keys of the value
    WriteInt(section, IniSubKey(name, "Cnt"), values.GetSize());
    for (int i = 0; i < values.GetSize(); ++i)
        WriteInt(section, IniElementKey(name, i + 1), static_cast<int>(values[i]));
}

void CIniWriter::WriteStringArray(const char* section, const char* name, const CStringArray& values) {
    if (CIniTextBuilder* builder = CIniTextCapture::Find(m_strFile)) {
        // Straight into the captured text in one piece: long lists are written often (a statistics
        // header's file list).
        builder->WriteArray(section, name, static_cast<size_t>(values.GetSize()),
                            [&values](size_t i) { return values[static_cast<int>(i)].GetString(); });
        return;
    }
    ProfileWriteBatch batch; // one file write for all keys of the value
    WriteInt(section, IniSubKey(name, "Cnt"), values.GetSize());
    for (int i = 0; i < values.GetSize(); ++i)
        WriteString(section, IniElementKey(name, i + 1), values[i]);
}

void CIniWriter::DeleteSection(const char* section) {
    Put(m_strFile, section, nullptr, nullptr);
}
