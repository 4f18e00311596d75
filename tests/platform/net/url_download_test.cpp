#include "platform/net/url_download.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

#include "tests/support/loopback_script_server.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class UrlDownload : public ::testing::Test {
protected:
    void SetUp() override {
        std::string body;
        for (int i = 0; i < 5000; ++i)
            body += static_cast<char>(i * 7 % 256);
        m_body = body;
        Write(m_root.file("data.bin"), m_body);
        m_server =
            std::make_unique<LoopbackScriptServer>("http_server.py", std::vector<std::string>{m_root.path()});
        ASSERT_TRUE(m_server->running());
    }
    TempDir m_root;
    TempDir m_out;
    std::string m_body;
    std::unique_ptr<LoopbackScriptServer> m_server;
};

} // namespace

TEST_F(UrlDownload, BodyArrivesByteForByteAlsoAfterARedirect) {
    std::string error;
    const std::string path = m_out.file("a.bin");
    Write(path, std::string(9000, 'z')); // replaced, not appended to
    ASSERT_TRUE(QvxDownloadUrlToFile(m_server->url("data.bin"), path, QvxDownloadLimits(), error)) << error;
    EXPECT_EQ(Read(path), m_body);
    ASSERT_TRUE(QvxDownloadUrlToFile(m_server->url("to/data.bin"), path, QvxDownloadLimits(), error))
        << error;
    EXPECT_EQ(Read(path), m_body);
}

TEST_F(UrlDownload, BoundedFailures) {
    std::string error;
    const std::string path = m_out.file("b.bin");
    QvxDownloadLimits limits;
    limits.maxBytes = 4999;
    EXPECT_FALSE(QvxDownloadUrlToFile(m_server->url("data.bin"), path, limits, error));
    EXPECT_FALSE(error.empty());
    limits.maxBytes = 65000;
    EXPECT_FALSE(QvxDownloadUrlToFile(m_server->url("endless"), path, limits, error)); // no endless file
    EXPECT_LE(Read(path).size(), 65000u);
    // Redirects lead only to http and https.
    EXPECT_FALSE(QvxDownloadUrlToFile(m_server->url("to-ftp"), path, QvxDownloadLimits(), error));
    EXPECT_FALSE(QvxDownloadUrlToFile(m_server->url("to-file"), path, QvxDownloadLimits(), error));
    EXPECT_NE(Read(path), Read("/etc/hostname"));
    EXPECT_FALSE(QvxDownloadUrlToFile("file:///etc/hostname", path, QvxDownloadLimits(), error));
    // A missing file (404) is a failure, not a body.
    EXPECT_FALSE(QvxDownloadUrlToFile(m_server->url("missing.txt"), path, QvxDownloadLimits(), error));
}

TEST_F(UrlDownload, AStalledTransferEndsByTheLowSpeedLimit) {
    std::string error;
    QvxDownloadLimits limits;
    limits.lowSpeedSeconds = 1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(QvxDownloadUrlToFile(m_server->url("stall"), m_out.file("c.bin"), limits, error));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(UrlDownloadNoServer, ARefusedConnectionFailsAfterItsAttempts) {
    TempDir out;
    std::string error;
    const std::string url = "http://127.0.0.1:" + std::to_string(RefusingLoopbackPort()) + "/ip";
    EXPECT_FALSE(QvxDownloadUrlToFile(url, out.file("d.bin"), QvxDownloadLimits(), error));
    EXPECT_FALSE(error.empty());
}
