#include "noise_reports/records/ta_laerm_server_settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "tests/support/config_home_test.h"
#include "tests/support/file_contents.h"

class StationSettings : public ConfigHomeTest {
protected:
    std::string Read(const std::string& path) {
        return ReadFile(path);
    }
};

TEST_F(StationSettings, MissingKeysKeepTheFields) {
    const std::string path = Path("TA_Laerm.cfg");
    std::ofstream(path) << "[TA_Laerm_Server_settings]\nAutolog Intervall=30\n";
    TA_Laerm_Server_settings s;
    s.load(path.c_str(), "");
    EXPECT_EQ(s.m_webserverInterval, -1.0);
    EXPECT_EQ(s.m_autologInterval, 30.0);
    EXPECT_STREQ(s.m_commentTitle, "Audio-Messstation");
    EXPECT_EQ(s.m_spanWeek, 604800.0);
    EXPECT_STREQ(TA_Laerm_Server_settings::SectionName("P"), "P.TA_Laerm_Server_settings");
}

TEST_F(StationSettings, SaveLeavesTheCommentsAndSealsThePassword) {
    const std::string path = Path("TA_Laerm.cfg");
    TA_Laerm_Server_settings s;
    s.m_commentTitle = "Station Nord";
    s.saveComments(path.c_str(), "");
    s.m_commentTitle = "changed";
    s.m_autologInterval = 30.0;
    s.m_ftpUrl = "ftp.example.org";
    s.m_ftpUser = "station";
    s.m_ftpPassword = "Kennwort-4711";
    s.save(path.c_str(), "");
    const std::string text = Read(path);
    EXPECT_NE(text.find("Comment title=Station Nord"), std::string::npos);
    EXPECT_NE(text.find("Autolog Intervall=30.000000000000"), std::string::npos);
    EXPECT_EQ(text.find("Kennwort-4711"), std::string::npos);
    EXPECT_NE(text.find("FTP server password=qvxseal1:"), std::string::npos);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    TA_Laerm_Server_settings back;
    back.load(path.c_str(), "");
    EXPECT_STREQ(back.m_ftpPassword, "Kennwort-4711");
    EXPECT_EQ(back.m_autologInterval, 30.0);
    EXPECT_STREQ(back.m_commentTitle, "Station Nord");

    // The autolog dialog writes two keys on a fresh instance; the account survives.
    TA_Laerm_Server_settings autolog;
    autolog.m_autologInterval = 60.0;
    autolog.m_autologFileName = "auto";
    autolog.saveAutolog(path.c_str(), "");
    TA_Laerm_Server_settings after;
    after.load(path.c_str(), "");
    EXPECT_EQ(after.m_autologInterval, 60.0);
    EXPECT_STREQ(after.m_ftpUser, "station");
    EXPECT_STREQ(after.m_ftpPassword, "Kennwort-4711");
}

TEST_F(StationSettings, PlainPasswordOfAnOlderFileIsRead) {
    const std::string path = Path("TA_Laerm.cfg");
    std::ofstream(path) << "[TA_Laerm_Server_settings]\nFTP server password=alt123\n";
    TA_Laerm_Server_settings s;
    s.load(path.c_str(), "");
    EXPECT_STREQ(s.m_ftpPassword, "alt123");
    std::ofstream(path) << "[TA_Laerm_Server_settings]\nFTP server password=qvxseal1:AAAA\n";
    TA_Laerm_Server_settings damaged;
    damaged.load(path.c_str(), "");
    EXPECT_TRUE(damaged.m_ftpPassword.IsEmpty());
}

// A number that is not finite would pass the "0 or less is off" test as switched on.
TEST_F(StationSettings, NumbersThatAreNotFiniteKeepTheFields) {
    const std::string path = Path("TA_Laerm.cfg");
    std::ofstream(path) << "[TA_Laerm_Server_settings]\nAutolog Intervall=nan\nWebserver Intervall=inf\n"
                           "Alert intervall=-inf\nStart Offset=12\n";
    TA_Laerm_Server_settings s;
    s.m_alertInterval = 300.0;
    s.load(path.c_str(), "");
    EXPECT_EQ(s.m_autologInterval, -1.0);
    EXPECT_EQ(s.m_webserverInterval, -1.0);
    EXPECT_EQ(s.m_alertInterval, 300.0);
    EXPECT_EQ(s.m_startOffset, 12.0);
}
