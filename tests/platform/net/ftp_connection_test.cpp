#include "platform/net/ftp_connection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/internet_exception.h"
#include "platform/net/internet_session.h"
#include "tests/support/file_contents.h"
#include "tests/support/ftp_test_server.h"
#include "tests/support/loopback_socket_server.h"
#include "tests/support/temp_dir.h"

namespace {

const char* kUser = "station";
const char* kPassword = "s3cret-Pw";

// A server with its own root below the test's folder; the events file lies beside the root.
class FtpConnection : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root());
        server = std::make_unique<FtpTestServer>(root(), kUser, kPassword, dir.file("events.txt"));
        ASSERT_TRUE(server->running());
    }
    std::string root() const { return dir.file("root"); }
    CFtpConnection* connect(const char* password = kPassword) {
        return session.GetFtpConnection("127.0.0.1", kUser, password,
                                        static_cast<INTERNET_PORT>(server->port()), FALSE);
    }

    TempDir dir{"qvxftp"};
    std::unique_ptr<FtpTestServer> server;
    CInternetSession session{"Quorvex/1.0", 1, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0};
};

TEST(FtpNames, SegmentsAreEncodedOneByOne) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Report_A.1", "Report_A.1"}, {"two words", "two%20words"}, {"a/b", "a%2Fb"},
        {"100%", "100%25"},           {"x;y?z#", "x%3By%3Fz%23"},   {"\xC3\xA4", "%C3%A4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFtpConnection::EncodeSegment(c.in), c.out) << c.in;
}

TEST(FtpNames, OnlyTextsWithoutControlCharactersTravelInCommands) {
    EXPECT_TRUE(CFtpConnection::IsCommandSafe("public_html/reports 2"));
    EXPECT_TRUE(CFtpConnection::IsCommandSafe(""));
    for (const char* bad : {"a\r\nDELE x", "a\nb", "a\rb", "tab\there", "del\x7F"})
        EXPECT_FALSE(CFtpConnection::IsCommandSafe(bad)) << bad;
}

TEST(FtpNames, HostsAreNamesOrAddresses) {
    const struct {
        const char* in;
        bool ok;
        const char* host;
    } cases[] = {
        {"ftp.example.org", true, "ftp.example.org"},
        {"127.0.0.1", true, "127.0.0.1"},
        {"::1", true, "[::1]"},
        {"[::1]", true, "[::1]"},
        {"user@host", false, ""},
        {"host/path", false, ""},
        {"host:21", false, ""},
        {"", false, ""},
        {"ho st", false, ""},
    };
    for (const auto& c : cases) {
        std::string host;
        EXPECT_EQ(CFtpConnection::MakeUrlHost(c.in, host), c.ok) << c.in;
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.in;
        }
    }
}

TEST_F(FtpConnection, CreatesEntersAndStoresOnOneControlConnection) {
    std::string bytes("bin\r\n\0\x01\xFF text\n", 14);
    for (int i = 0; i < 5000; ++i)
        bytes += static_cast<char>(i * 7);
    WriteFile(dir.file("local.bin"), bytes);
    WriteFile(dir.file("second.txt"), "line 1\r\nline 2\n");
    std::unique_ptr<CFtpConnection> c(connect());
    EXPECT_TRUE(c->CreateDirectory("base"));
    EXPECT_TRUE(c->SetCurrentDirectory("base"));
    EXPECT_TRUE(c->CreateDirectory("Report one"));
    EXPECT_TRUE(c->SetCurrentDirectory("Report one"));
    CString cwd;
    EXPECT_TRUE(c->GetCurrentDirectory(cwd));
    EXPECT_STREQ(cwd, "/base/Report one");
    EXPECT_TRUE(c->PutFile(dir.file("local.bin").c_str(), "data 1.bin"));
    EXPECT_TRUE(c->PutFile(dir.file("second.txt").c_str(), "second.txt", FTP_TRANSFER_TYPE_BINARY, 1));
    // A second creation of a folder that exists fails; the connection goes on.
    EXPECT_FALSE(c->CreateDirectory("/base"));
    EXPECT_TRUE(c->PutFile(dir.file("second.txt").c_str(), "again.txt"));
    c->Close();
    EXPECT_EQ(ReadFile(root() + "/base/Report one/data 1.bin"), bytes);
    EXPECT_EQ(ReadFile(root() + "/base/Report one/second.txt"), "line 1\r\nline 2\n");
    EXPECT_TRUE(std::filesystem::exists(root() + "/base/Report one/again.txt"));
    EXPECT_EQ(server->count("connect"), 1);
}

TEST_F(FtpConnection, AFailedChangeOrFileKeepsTheConnectionWhereItWas) {
    std::filesystem::create_directories(root() + "/base");
    WriteFile(dir.file("ok.txt"), "ok");
    std::unique_ptr<CFtpConnection> c(connect());
    EXPECT_TRUE(c->SetCurrentDirectory("base"));
    EXPECT_FALSE(c->SetCurrentDirectory("missing"));
    CString cwd;
    c->GetCurrentDirectory(cwd);
    EXPECT_STREQ(cwd, "/base");
    EXPECT_FALSE(c->GetLastErrorText().IsEmpty());
    EXPECT_FALSE(c->PutFile(dir.file("no such file").c_str(), "x.txt"));
    EXPECT_TRUE(c->PutFile(dir.file("ok.txt").c_str(), "ok.txt"));
    EXPECT_EQ(ReadFile(root() + "/base/ok.txt"), "ok");
    EXPECT_FALSE(std::filesystem::exists(root() + "/base/x.txt"));
    // Absolute folders start at the server's root; ".." goes up.
    EXPECT_TRUE(c->CreateDirectory("/top"));
    EXPECT_TRUE(c->SetCurrentDirectory("/top"));
    EXPECT_TRUE(c->SetCurrentDirectory("../base"));
    c->GetCurrentDirectory(cwd);
    EXPECT_STREQ(cwd, "/base");
    EXPECT_TRUE(std::filesystem::is_directory(root() + "/top"));
}

TEST_F(FtpConnection, NamesWithControlCharactersNeverReachTheServer) {
    WriteFile(dir.file("f.txt"), "f");
    WriteFile(root() + "/keep.txt", "keep");
    std::unique_ptr<CFtpConnection> c(connect());
    EXPECT_FALSE(c->CreateDirectory("x\r\nDELE keep.txt"));
    EXPECT_FALSE(c->SetCurrentDirectory("x\r\nDELE keep.txt"));
    EXPECT_FALSE(c->PutFile(dir.file("f.txt").c_str(), "f.txt\r\nDELE keep.txt"));
    // A name that holds "/" and ".." only as text: encoded, the file lands where the name says.
    EXPECT_TRUE(c->PutFile(dir.file("f.txt").c_str(), "f%2F..%2Fkeep.txt"));
    c->Close();
    EXPECT_EQ(ReadFile(root() + "/keep.txt"), "keep");
    EXPECT_EQ(ReadFile(root() + "/f%2F..%2Fkeep.txt"), "f");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root()), {}), 2);
}

TEST_F(FtpConnection, ARefusedLogInThrowsWithoutTheSecret) {
    CString text;
    try {
        std::unique_ptr<CFtpConnection> c(connect("wrong-Pw"));
        ADD_FAILURE() << "connected with a wrong password";
    } catch (CInternetException* e) {
        text = e->GetErrorText();
        EXPECT_NE(e->m_dwError, 0u);
        e->Delete();
    }
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_EQ(text.Find("wrong-Pw"), -1) << text.GetString();
    EXPECT_EQ(text.Find(kUser), -1) << text.GetString();
}

TEST_F(FtpConnection, UnusableLogInsThrowBeforeAnyConnection) {
    const struct {
        const char* server;
        const char* user;
        const char* password;
    } cases[] = {
        {"127.0.0.1", "station\r\nDELE x", kPassword}, {"127.0.0.1", kUser, "pw\nx"},
        {"ftp://127.0.0.1", kUser, kPassword},         {"", kUser, kPassword},
        {"station@127.0.0.1", kUser, kPassword},
    };
    for (const auto& c : cases) {
        bool thrown = false;
        try {
            delete session.GetFtpConnection(c.server, c.user, c.password,
                                            static_cast<INTERNET_PORT>(server->port()));
        } catch (CInternetException* e) {
            thrown = true;
            e->Delete();
        }
        EXPECT_TRUE(thrown) << c.server << " " << c.user;
    }
    EXPECT_EQ(server->count("connect"), 0);
}

TEST(FtpRefused, AClosedPortThrows) {
    CInternetSession session("Quorvex/1.0");
    const int port = RefusingLoopbackPort();
    ASSERT_GT(port, 0);
    bool thrown = false;
    try {
        delete session.GetFtpConnection("127.0.0.1", kUser, kPassword, static_cast<INTERNET_PORT>(port));
    } catch (CInternetException* e) {
        thrown = true;
        EXPECT_EQ(e->GetErrorText().Find(kPassword), -1);
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

} // namespace

TEST(FtpEntryPath, AReplyThatNamesNoSlashPathLeavesTheFolderNamesRelative) {
    // A server whose PWD reply names "230 /home/station", no "/" path: the folder commands must not be
    // built on it ("MKD 230 /home/station/noise").
    std::vector<std::string> commands;
    std::mutex lock;
    loopback_socket::Server server;
    server.Serve([&](int fd) {
        auto send = [fd](const std::string& reply) {
            loopback_socket::SendAll(fd, reply.data(), reply.size());
        };
        send("220 ready\r\n");
        std::string command;
        while (loopback_socket::ReadLine(fd, command)) {
            {
                std::lock_guard<std::mutex> hold(lock);
                commands.push_back(command);
            }
            const std::string verb = command.substr(0, 4);
            send(verb == "USER"   ? "331 password\r\n"
                 : verb == "PASS" ? "230 logged in\r\n"
                 : verb == "PWD"  ? "257 \"230 /home/station\" is the current directory\r\n"
                 : verb == "SYST" ? "215 UNIX Type: L8\r\n"
                 : verb == "MKD " ? "257 \"noise\" created\r\n"
                 : verb == "QUIT" ? "221 bye\r\n"
                                  : "250 ok\r\n");
        }
    });
    KeepLoopbackDirect();
    CInternetSession session("Quorvex/1.0");
    std::unique_ptr<CFtpConnection> c(
        session.GetFtpConnection("127.0.0.1", kUser, kPassword, static_cast<INTERNET_PORT>(server.port())));
    EXPECT_TRUE(c->CreateDirectory("noise"));
    EXPECT_TRUE(c->SetCurrentDirectory("noise"));
    CString cwd;
    EXPECT_TRUE(c->GetCurrentDirectory(cwd));
    EXPECT_STREQ(cwd, "/noise");
    c->Close();
    server.Stop();
    // The folder is made by its own name (the transfer library returns to the log-in folder by the name
    // the server gave, which is the server's own affair).
    std::vector<std::string> made;
    for (const std::string& command : commands)
        if (command.compare(0, 4, "MKD ") == 0)
            made.push_back(command);
    EXPECT_EQ(made, std::vector<std::string>{"MKD noise"});
}
