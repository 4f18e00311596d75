#pragma once
// Operating-system version answers in the terms the program's version checks use. This platform
// reports itself as version 6.3, the newest version the checks accept (so IsWindows10 is 1 and
// IsSupportedWindowsVersion 1); the version key of the registry store can still correct the minor
// version as on Windows. The "Rtl" numbers are those of the running Linux kernel (major, minor,
// patch level) and the product name comes from /etc/os-release when the registry store has none.
#include "platform/base/cstring.h"
#include "platform/system/registry.h"

constexpr const char* kWindowsVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

int GetWindowsMajorVersion();
int GetWindowsMinorVersion();
int IsWindows8();
int IsWindows10();
// 1 when the reported version is 6.3 (the same answer as IsWindows10).
int IsWindowsVersion63();
// Test seam: the version reported from now on (5 for the oldest systems the checks know, 6.2, 6.3);
// a major version of 0 returns to this platform's own answer. The release id stays the registry's.
void SetReportedWindowsVersion(int major, int minor);
int IsSupportedWindowsVersion();
int GetRtlMajorVersion();
int GetRtlMinorVersion();
int GetRtlBuildNumber();
// The string value, or "" when the key cannot be opened or the value cannot be read.
CString RegQueryStringValue(HKEY root, CString subKey, CString valueName);
CString GetWindowsProductName();
CString GetWindowsReleaseId();
// The release id as an integer (0 when it is missing or not a number), as the device presets test it.
int GetWindowsReleaseIdNumber();
CString GetWindowsVersionText();
// The step that corrects the minor version from the registry's "CurrentVersion" text.
int CorrectWindowsMinorVersion(int major, int minor);
