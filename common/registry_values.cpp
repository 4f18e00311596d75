#include "common/registry_values.h"

#include <cstring>
#include <vector>

#include "platform/base/c_locale.h"

namespace {

void CopyCut(char* dst, int size, const char* src) {
    if (!dst || size <= 0)
        return;
    size_t n = src ? std::strlen(src) : 0;
    if (n > static_cast<size_t>(size - 1))
        n = static_cast<size_t>(size - 1);
    if (n)
        std::memcpy(dst, src, n);
    dst[n] = '\0';
}

} // namespace

CString FormatDoubleE3(double value) {
    CString s;
    s.Format("%e", value);
    // "1.000000e-01" -> "1.000000e-001"
    int e = s.ReverseFind('e');
    if (e >= 0 && e + 2 < s.GetLength() && (s[e + 1] == '+' || s[e + 1] == '-')) {
        int digits = s.GetLength() - (e + 2);
        if (digits < 3)
            s.Insert(e + 2, CString('0', 3 - digits));
    }
    return s;
}

int RegReadString(HKEY hKey, const char* lpValueName, char* lpBuffer, int nSize, const char* lpDefault) {
    if (!lpBuffer || nSize <= 0)
        return 0;
    DWORD size = static_cast<DWORD>(nSize);
    LONG r = RegQueryValueEx(hKey, lpValueName, nullptr, nullptr, reinterpret_cast<BYTE*>(lpBuffer), &size);
    if (r != ERROR_SUCCESS) {
        CopyCut(lpBuffer, nSize, lpDefault);
        return 0;
    }
    // Data need not end with a zero; end it inside the buffer.
    if (size >= static_cast<DWORD>(nSize))
        size = static_cast<DWORD>(nSize - 1);
    lpBuffer[size] = '\0';
    return 0;
}

int RegReadCString(HKEY hKey, const char* lpValueName, CString* pText, CString strDefault) {
    std::vector<char> buf(8192);
    RegReadString(hKey, lpValueName, buf.data(), static_cast<int>(buf.size()), strDefault);
    if (pText)
        *pText = buf.data();
    return 0;
}

int RegWriteString(HKEY hKey, const char* lpValueName, const char* lpText) {
    const char* text = lpText ? lpText : "";
    LONG r = RegSetValueEx(hKey, lpValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                           static_cast<DWORD>(std::strlen(text) + 1));
    return r == ERROR_SUCCESS ? 0 : E_FAIL;
}

int RegReadDword(HKEY hKey, const char* lpValueName, DWORD* pValue, DWORD dwDefault) {
    if (!pValue)
        return 0;
    DWORD size = 0;
    if (RegQueryValueEx(hKey, lpValueName, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS || size < 4) {
        *pValue = dwDefault;
        return 0;
    }
    std::vector<BYTE> data(size);
    if (RegQueryValueEx(hKey, lpValueName, nullptr, nullptr, data.data(), &size) != ERROR_SUCCESS ||
        size < 4) {
        *pValue = dwDefault;
        return 0;
    }
    std::memcpy(pValue, data.data(), 4);
    return 0;
}

int RegWriteDword(HKEY hKey, const char* lpValueName, DWORD dwValue) {
    LONG r = RegSetValueEx(hKey, lpValueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), 4);
    return r == ERROR_SUCCESS ? 0 : E_FAIL;
}

int RegReadDouble(HKEY hKey, const char* lpValueName, double* pValue, double dDefault) {
    char buf[255];
    RegReadString(hKey, lpValueName, buf, sizeof buf, FormatDoubleE3(dDefault));
    if (pValue)
        *pValue = AtofC(buf);
    return 0;
}

int RegWriteDouble(HKEY hKey, const char* lpValueName, double dValue) {
    return RegWriteString(hKey, lpValueName, FormatDoubleE3(dValue));
}
