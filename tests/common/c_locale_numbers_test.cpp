// Numbers in settings files and texts keep the decimal point even when the process runs in a locale with
// a decimal comma.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/registry_values.h"
#include "platform/framework/time.h"
#include "platform/system/profile.h"
#include "tests/support/temp_dir.h"

namespace {

// Builds a German locale into the folder and switches the process to it; false when that is impossible.
bool EnterGermanLocale(const std::string& folder) {
    std::string cmd = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) > 1) // 1: warnings only
        return false;
    setenv("LOCPATH", folder.c_str(), 1);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        return false;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    return std::string(buf) == "1,5";
}

} // namespace

TEST(CLocaleNumbers, DecimalPointWhateverTheLocale) {
    TempDir dir;
    if (!EnterGermanLocale(dir.path())) {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
        GTEST_SKIP() << "no German locale can be built here";
    }
    CString s;
    s.Format("%.3f|%e", 2.5, 0.001);
    EXPECT_STREQ(s, "2.500|1.000000e-03");

    std::string path = dir.file("n.ini");
    CIniWriter w{CString(path)};
    CIniReader r{CString(path)};
    w.WriteDouble("S", "d", 1.25);
    char raw[64];
    GetPrivateProfileStringA("S", "d", "", raw, sizeof raw, path.c_str());
    EXPECT_STREQ(raw, "1.250000000000");
    EXPECT_EQ(r.ReadDouble("S", "d", 0), 1.25);
    EXPECT_EQ(r.ReadDouble("S", "missing", 0.5), 0.5);
    EXPECT_FLOAT_EQ(r.ReadFloat("S", "missing", 0.75f), 0.75f);
    EXPECT_STREQ(FormatDoubleE3(0.1), "1.000000e-001");
    EXPECT_STREQ(CTime(2024, 3, 5, 12, 0, 0).Format("%A %B"), "Tuesday March");

    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
}
