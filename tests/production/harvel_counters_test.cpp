// The order's counters in "config.ini".
#include "production/harvel_counters.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace {

TEST(HarvelCounters, SaveAndLoadTheSevenKeys) {
    TempDir dir;
    CHarvelCounters c;
    c.m_strFolder = dir.path().c_str();
    c.m_nTotalDUT = 5;
    c.m_nSt1Defect = 2;
    c.m_nSt1OK = 3;
    c.m_nSt1AckMissing = 1;
    c.m_nSt2Defect = 4;
    c.m_nSt2OK = 6;
    c.m_nSt2AckMissing = 7;
    c.Save();
    std::ifstream in(dir.file("config.ini"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* line :
         {"Gesamtanzahl DUT=5", "Station 1 defekt=2", "Station 1 OK=3", "Station 1 ACK fehlt=1",
          "Station 2 defekt=4", "Station 2 OK=6", "Station 2 ACK fehlt=7"})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    CHarvelCounters d;
    d.m_strFolder = c.m_strFolder;
    d.Load();
    EXPECT_EQ(d.m_nTotalDUT, 5);
    EXPECT_EQ(d.m_nSt1AckMissing, 1);
    EXPECT_EQ(d.m_nSt2AckMissing, 7);
}

TEST(HarvelCounters, MissingOrDamagedKeysReadZero) {
    TempDir dir;
    {
        std::ofstream out(dir.file("config.ini"));
        out << "[]\nGesamtanzahl DUT=abc\nStation 1 defekt=3\n";
    }
    CHarvelCounters c;
    c.m_nSt1OK = 9;
    c.m_strFolder = dir.path().c_str();
    c.Load();
    EXPECT_EQ(c.m_nTotalDUT, 0);
    EXPECT_EQ(c.m_nSt1Defect, 3);
    EXPECT_EQ(c.m_nSt1OK, 0);
}

} // namespace
