#include "common/registry_values.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/scoped_config_home.h"

namespace {
struct OpenKey {
    HKEY key = nullptr;
    explicit OpenKey(REGSAM access = KEY_ALL_ACCESS) {
        HKEY k;
        RegCreateKey(HKEY_CURRENT_USER, "SOFTWARE\\Quorvex\\Vexmora\\config", &k);
        RegCloseKey(k);
        RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Quorvex\\Vexmora\\config", 0, access, &key);
    }
    ~OpenKey() { RegCloseKey(key); }
};
} // namespace

TEST(RegistryValues, DwordDefaultsAndReadOnlyKey) {
    ScopedConfigHome home;
    OpenKey k;
    DWORD v = 99;
    EXPECT_EQ(RegReadDword(k.key, "default language code", &v, 4), 0);
    EXPECT_EQ(v, 4u);
    EXPECT_EQ(RegWriteDword(k.key, "default language code", 1), 0);
    EXPECT_EQ(RegReadDword(k.key, "default language code", &v, 4), 0);
    EXPECT_EQ(v, 1u);
    OpenKey readOnly(KEY_READ);
    EXPECT_EQ(RegWriteDword(readOnly.key, "x", 1), E_FAIL);
    EXPECT_EQ(RegWriteString(readOnly.key, "x", "t"), E_FAIL);
    // Type is not tested: a string gives its first four bytes.
    RegWriteString(k.key, "text", "ABCDEF");
    EXPECT_EQ(RegReadDword(k.key, "text", &v, 0), 0);
    EXPECT_EQ(v, 0x44434241u);
}

TEST(RegistryValues, DoublesAsExponentText) {
    ScopedConfigHome home;
    OpenKey k;
    struct Case {
        double written, read;
        const char* text;
    };
    const Case cases[] = {{0.1, 0.1, "1.000000e-001"},
                          {1.0 / 3.0, 0.3333333, "3.333333e-001"},
                          {-12345.678, -12345.68, "-1.234568e+004"}};
    for (const Case& c : cases) {
        EXPECT_EQ(RegWriteDouble(k.key, "Sensitivity", c.written), 0);
        char buf[64];
        RegReadString(k.key, "Sensitivity", buf, sizeof buf, "");
        EXPECT_STREQ(buf, c.text);
        double d = 0;
        EXPECT_EQ(RegReadDouble(k.key, "Sensitivity", &d, 5.0), 0);
        EXPECT_DOUBLE_EQ(d, c.read);
    }
    double d = 0;
    RegReadDouble(k.key, "missing", &d, 2.718281828);
    EXPECT_DOUBLE_EQ(d, 2.718282);
    RegWriteString(k.key, "word", "abc");
    RegReadDouble(k.key, "word", &d, 1.0);
    EXPECT_EQ(d, 0.0);
}

TEST(RegistryValues, StringsWithDefaultsAndCutting) {
    ScopedConfigHome home;
    OpenKey k;
    CString s;
    EXPECT_EQ(RegReadCString(k.key, "Log Path", &s, "/tmp/log"), 0);
    EXPECT_STREQ(s, "/tmp/log");
    RegWriteString(k.key, "Log Path", "/data/Pegel");
    RegReadCString(k.key, "Log Path", &s, "/tmp/log");
    EXPECT_STREQ(s, "/data/Pegel");
    char small[6];
    RegReadString(k.key, "Log Path", small, sizeof small, "dflt-too-long");
    EXPECT_STREQ(small, "dflt-")
        << "a value longer than the buffer cannot be read; the default is cut to fit";
    // Data without a terminating zero still ends inside the buffer.
    RegSetValueEx(k.key, "raw", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcd"), 4);
    char buf[4];
    RegReadString(k.key, "raw", buf, sizeof buf, "");
    EXPECT_STREQ(buf, "abc");
}
