/*
 * Tests the lookup of the public address with local script servers in place of the echo services,
 * plus the download beneath it and the stored settings. The endpoints are written to the station
 * installation and saved first, because the lookup takes no arguments. It then tries them in index
 * order until one gives an address.
 */
#include "noise_reports/station/public_ip_address.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

#include "common/folder_tree.h"
#include "noise_reports/station/station_installation.h"
#include "tests/support/config_home_test.h"
#include "tests/support/loopback_script_server.h"
#include "tests/support/scoped_folder_tree_root.h"

namespace {

// The member order matters: m_tree is built from m_root's path, so m_root must be declared before
// it.
class PublicIpAddress : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        // Creates the temporary folder, which the download test writes into directly, after the
        // base class has finished its own set-up.
        std::filesystem::create_directories(GetTempFolder().GetString());
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a server delivers it.
    static void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    TempDir m_root;
    ScopedFolderTreeRoot m_tree{m_root.path()};
    TempDir m_site1, m_site2;
};

} // namespace

TEST_F(PublicIpAddress, AnAnswerAbove65000BytesIsSkippedAndTheNextServiceAnswers) {
    // 70,000 bytes with an address near the start: skipped whole.
    WriteFile(m_site1.file("yourip1.php"), "Your IP 9.9.9.9 " + std::string(70000 - 16, 'x'));
    WriteFile(m_site2.file("ip.html"), "<html><body>Current IP Address: 84.150.3.7</body></html>");
    LoopbackScriptServer first("http_server.py", {m_site1.path()});
    LoopbackScriptServer second("http_server.py", {m_site2.path()});
    ASSERT_TRUE(first.running() && second.running());
    CStationInstallation installation;
    installation.m_echoUrl[0] = first.url("yourip1.php").c_str();
    installation.m_echoUrl[1] = ""; // an empty endpoint is skipped
    installation.m_echoUrl[2] = second.url("ip.html").c_str();
    ASSERT_TRUE(installation.save());
    EXPECT_EQ(GetPublicIPAddress(), "84.150.3.7");

    // An answer of exactly the limit is still read.
    WriteFile(m_site1.file("yourip1.php"), "Your IP 9.9.9.9 " + std::string(65000 - 16, 'x'));
    // The same endpoints give the first service's address now, which shows that it is asked before
    // the second and that its earlier answer was passed over for its size.
    EXPECT_EQ(GetPublicIPAddress(), "9.9.9.9");
}

TEST_F(PublicIpAddress, NoServerAndNoEndpointsGiveAnEmptyText) {
    EXPECT_EQ(GetPublicIPAddress(), ""); // nothing configured
    CStationInstallation installation;
    // Every endpoint gets a loopback port that refuses connections, so each attempt fails and the
    // result stays empty.
    for (CString& url : installation.m_echoUrl)
        url.Format("http://127.0.0.1:%d/yourip1.php", RefusingLoopbackPort());
    ASSERT_TRUE(installation.save());
    EXPECT_EQ(GetPublicIPAddress(), "");
}

TEST_F(PublicIpAddress, DownloadReportsOkOrItsError) {
    WriteFile(m_site1.file("a.txt"), "abc");
    LoopbackScriptServer server("http_server.py", {m_site1.path()});
    ASSERT_TRUE(server.running());
    CString error;
    const CString path = GetTempFolder() + "/ip.tmp";
    EXPECT_EQ(DownloadURLToFile(server.url("a.txt").c_str(), path, error), 1);
    EXPECT_EQ(error, "OK");
    // A failed download returns 0 and leaves a reason in the error text, which must be neither
    // empty nor "OK" and at most 254 characters long.
    EXPECT_EQ(DownloadURLToFile(server.url("missing").c_str(), path, error), 0);
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_NE(error, "OK");
    EXPECT_LE(error.GetLength(), 254);
}

TEST_F(PublicIpAddress, TheMailPasswordIsStoredSealed) {
    CStationInstallation installation;
    installation.m_mailServer = "127.0.0.1:2525";
    installation.m_mailUser = "station";
    installation.m_mailPassword = "s3cr3t-pw";
    installation.m_mailSender = "station@example.org";
    ASSERT_TRUE(installation.save());
    // A second object reads the settings back, so the password must survive saving and loading and
    // not merely remain in memory.
    CStationInstallation back;
    back.load();
    EXPECT_EQ(back.m_mailPassword, "s3cr3t-pw");
    EXPECT_EQ(back.m_mailServer, "127.0.0.1:2525");
    // Searches each regular file below the test's home folder for the plain password, so the check
    // does not depend on which file holds the settings.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_home.path())) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("s3cr3t-pw"), std::string::npos) << entry.path();
    }
}
