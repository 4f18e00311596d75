#include <gtest/gtest.h>

#include "platform/system/windows_version.h"
#include "tests/support/scoped_config_home.h"

namespace {

void SetVersionValue(const char* name, const char* text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kWindowsVersionKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                             nullptr),
              ERROR_SUCCESS);
    RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                  static_cast<DWORD>(strlen(text) + 1));
    RegCloseKey(key);
}

} // namespace

TEST(WindowsVersion, ThisPlatformAnswersAsTheNewestSupportedVersion) {
    ScopedConfigHome home;
    EXPECT_EQ(GetWindowsMajorVersion(), 6);
    EXPECT_EQ(GetWindowsMinorVersion(), 3);
    EXPECT_EQ(IsWindows10(), 1);
    EXPECT_EQ(IsWindows8(), 0);
    EXPECT_EQ(IsSupportedWindowsVersion(), 1);
    EXPECT_GT(GetRtlMajorVersion(), 0); // the kernel's
    EXPECT_FALSE(GetWindowsProductName().IsEmpty());
    EXPECT_EQ(GetWindowsReleaseId(), "");
    EXPECT_EQ(GetWindowsReleaseIdNumber(), 0);
    CString expected;
    expected.Format("%s %i.%i ReleaseId  build: #%i", GetWindowsProductName().GetString(),
                    GetRtlMajorVersion(), GetRtlMinorVersion(), GetRtlBuildNumber());
    EXPECT_EQ(GetWindowsVersionText(), expected);
}

TEST(WindowsVersion, RegistryCorrectsTheMinorVersion) {
    ScopedConfigHome home;
    struct Case {
        int major, minor;
        const char* current;
        int corrected;
    } cases[] = {{6, 2, "6.3", 3}, {6, 2, "6.4", 4}, {6, 2, "6.5", 5}, {6, 2, "6.3x", 2},
                 {6, 1, "6.3", 1}, {5, 2, "6.3", 2}, {6, 3, "10.0", 3}};
    for (const Case& c : cases) {
        SetVersionValue("CurrentVersion", c.current);
        EXPECT_EQ(CorrectWindowsMinorVersion(c.major, c.minor), c.corrected) << c.current;
    }
    SetVersionValue("CurrentVersion", "6.4");
    EXPECT_EQ(IsSupportedWindowsVersion(), 0);
    SetVersionValue("CurrentVersion", "6.3");
    EXPECT_EQ(IsSupportedWindowsVersion(), 1);
    SetVersionValue("ReleaseId", "2009");
    SetVersionValue("ProductName", "Test Product");
    EXPECT_EQ(GetWindowsReleaseIdNumber(), 2009);
    EXPECT_EQ(GetWindowsProductName(), "Test Product");
    EXPECT_EQ(RegQueryStringValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nope", "x"), "");
}

TEST(WindowsVersionOverride, TestsSetTheReportedVersion) {
    ScopedConfigHome home;
    SetReportedWindowsVersion(5, 1);
    EXPECT_EQ(GetWindowsMajorVersion(), 5);
    EXPECT_EQ(IsWindows8(), 0);
    EXPECT_EQ(IsWindowsVersion63(), 0);
    SetReportedWindowsVersion(6, 2);
    EXPECT_EQ(IsWindows8(), 1);
    EXPECT_EQ(IsWindowsVersion63(), 0);
    SetReportedWindowsVersion(0, 0);
    EXPECT_EQ(GetWindowsMajorVersion(), 6);
    EXPECT_EQ(IsWindowsVersion63(), 1);
}
