#pragma once
// Single registry values of a key the caller has opened, read with defaults.
// Reads always return 0: a missing or unreadable value leaves the default in place.
// Writes return 0, or E_FAIL when the value could not be written.
#include "platform/base/cstring.h"
#include "platform/system/registry.h"

// At most nSize bytes of the value, always ended by a zero within the buffer (a longer value is cut);
// the default (cut the same way) when the value cannot be read.
int RegReadString(HKEY hKey, const char* lpValueName, char* lpBuffer, int nSize, const char* lpDefault);
// As RegReadString with a buffer of 8192 bytes.
int RegReadCString(HKEY hKey, const char* lpValueName, CString* pText, CString strDefault);
// REG_SZ with its terminating zero.
int RegWriteString(HKEY hKey, const char* lpValueName, const char* lpText);
// The first four bytes of the value, whatever its type.
int RegReadDword(HKEY hKey, const char* lpValueName, DWORD* pValue, DWORD dwDefault);
int RegWriteDword(HKEY hKey, const char* lpValueName, DWORD dwValue);
// Stored as the "%e" text with a three-digit exponent (0.1 as "1.000000e-001"), so seven significant figures.
int RegReadDouble(HKEY hKey, const char* lpValueName, double* pValue, double dDefault);
int RegWriteDouble(HKEY hKey, const char* lpValueName, double dValue);

// "%e" with the exponent written with at least three digits, as the values have always been stored.
CString FormatDoubleE3(double value);
