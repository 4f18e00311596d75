#include "platform/system/windows_version.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/utsname.h>

namespace {

constexpr int kReportedMajor = 6;
constexpr int kReportedMinor = 3;
// Set by tests only: major * 100 + minor, 0 for the platform's own version.
std::atomic<int> g_versionOverride{0};

int ReportedMajor() {
    int v = g_versionOverride.load();
    return v ? v / 100 : kReportedMajor;
}
int ReportedMinor() {
    int v = g_versionOverride.load();
    return v ? v % 100 : kReportedMinor;
}

void KernelVersion(int* major, int* minor, int* patch) {
    *major = *minor = *patch = 0;
    utsname u;
    if (uname(&u) == 0)
        std::sscanf(u.release, "%d.%d.%d", major, minor, patch);
}

CString OsReleaseName() {
    FILE* f = std::fopen("/etc/os-release", "r");
    if (!f)
        return "Linux";
    char line[512];
    CString name = "Linux";
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "PRETTY_NAME=", 12) == 0) {
            CString v(line + 12);
            v.Trim();
            v.Trim('"');
            if (!v.IsEmpty())
                name = v;
            break;
        }
    }
    std::fclose(f);
    return name;
}

} // namespace

void SetReportedWindowsVersion(int major, int minor) {
    g_versionOverride = major > 0 ? major * 100 + (minor < 0 ? 0 : minor % 100) : 0;
}

int GetWindowsMajorVersion() {
    return ReportedMajor();
}

int CorrectWindowsMinorVersion(int major, int minor) {
    if (major <= 5 || minor <= 1)
        return minor;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kWindowsVersionKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return minor;
    char buf[1001] = {};
    DWORD size = 1000;
    DWORD type = 0;
    if (RegQueryValueEx(key, "CurrentVersion", nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size) ==
        ERROR_SUCCESS) {
        buf[size < 1000 ? size : 1000] = '\0';
        if (std::strcmp(buf, "6.3") == 0)
            minor = 3;
        else if (std::strcmp(buf, "6.4") == 0)
            minor = 4;
        else if (std::strcmp(buf, "6.5") == 0)
            minor = 5;
    }
    RegCloseKey(key);
    return minor;
}

int GetWindowsMinorVersion() {
    return CorrectWindowsMinorVersion(ReportedMajor(), ReportedMinor());
}

int IsWindows8() {
    return GetWindowsMajorVersion() == 6 && GetWindowsMinorVersion() == 2 ? 1 : 0;
}
int IsWindows10() {
    return GetWindowsMajorVersion() == 6 && GetWindowsMinorVersion() == 3 ? 1 : 0;
}

int IsWindowsVersion63() {
    return IsWindows10();
}

int IsSupportedWindowsVersion() {
    int major = GetWindowsMajorVersion();
    if (major > 6)
        return 0;
    if (major == 6 && GetWindowsMinorVersion() > 3)
        return 0;
    return 1;
}

int GetRtlMajorVersion() {
    int a, b, c;
    KernelVersion(&a, &b, &c);
    return a;
}
int GetRtlMinorVersion() {
    int a, b, c;
    KernelVersion(&a, &b, &c);
    return b;
}
int GetRtlBuildNumber() {
    int a, b, c;
    KernelVersion(&a, &b, &c);
    return c;
}

CString RegQueryStringValue(HKEY root, CString subKey, CString valueName) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, subKey.GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "";
    char buf[257] = {};
    DWORD size = 256;
    DWORD type = 0;
    LONG rc =
        RegQueryValueEx(key, valueName.GetString(), nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return "";
    buf[size < 256 ? size : 256] = '\0';
    return CString(buf);
}

CString GetWindowsProductName() {
    CString name = RegQueryStringValue(HKEY_LOCAL_MACHINE, kWindowsVersionKey, "ProductName");
    return name.IsEmpty() ? OsReleaseName() : name;
}

CString GetWindowsReleaseId() {
    return RegQueryStringValue(HKEY_LOCAL_MACHINE, kWindowsVersionKey, "ReleaseId");
}

int GetWindowsReleaseIdNumber() {
    return std::atoi(GetWindowsReleaseId().GetString());
}

CString GetWindowsVersionText() {
    CString text;
    text.Format("%s %i.%i ReleaseId %s build: #%i", GetWindowsProductName().GetString(), GetRtlMajorVersion(),
                GetRtlMinorVersion(), GetWindowsReleaseId().GetString(), GetRtlBuildNumber());
    return text;
}
