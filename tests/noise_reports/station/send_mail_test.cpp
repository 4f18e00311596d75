/*
 * Follows a mail from SendMail to the program that delivers it and checks both what arrives and
 * where the password may appear. The fixture writes a page and a picture, stores an account, and
 * points QVX_MAILER at a shell script that records its arguments and input. A Python helper then
 * splits the recorded mail into parts for comparison with the source files. Other tests call the
 * text builders MailArgumentLine and MailerConfigText directly, and one delivers through msmtp to
 * a local SMTP sink.
 */
#include "noise_reports/station/send_mail.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>

#include "common/folder_tree.h"
#include "noise_reports/station/station_installation.h"
#include "platform/system/message_box.h"
#include "platform/system/process.h"
#include "tests/support/build_paths.h"
#include "tests/support/config_home_test.h"
#include "tests/support/loopback_script_server.h"
#include "tests/support/scoped_folder_tree_root.h"

namespace {

// One distinctive text, so that a plain search can show it is absent from the arguments, the mail
// and the command file.
const char kPassword[] = "pw-Zq7!x";

// Reads in binary mode, so comparisons are byte for byte. A file that cannot be opened gives an
// empty string and no error.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits (bounded) until the file exists and its writer has closed it.
bool WaitForFile(const std::string& path) {
    // At most 500 waits of 20 ms, about ten seconds. The check sees existence alone, so a writer
    // has to fill the file under another name and rename it, as the recording mailer does.
    for (int i = 0; i < 500; ++i) {
        if (std::filesystem::exists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The mail read by Python's email module: "to", "subject" and the leaf parts (type, id, name) with
// their decoded bytes in out/part_<i>.
std::vector<std::string> ParseMail(const std::string& mail, const std::string& out) {
    // The single quotes keep blanks in the two paths from splitting them into several shell
    // arguments.
    const std::string cmd = "/usr/bin/python3 " + std::string(kSourceDir) + "/tests/support/mail_parts.py '" +
                            mail + "' '" + out + "'";
    std::vector<std::string> lines;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[1024];
        while (fgets(buf, sizeof buf, p)) {
            std::string l = buf;
            // fgets leaves the newline in the buffer; without it the lines can be compared with
            // plain literals.
            if (!l.empty() && l.back() == '\n')
                l.pop_back();
            lines.push_back(l);
        }
        pclose(p);
    }
    return lines;
}

// Gives each test its own folder tree with a page and a picture to send, plus a separate folder
// m_out for what the mailer records.
class SendMailTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        m_temp = GetTempFolder().GetString();
        std::filesystem::create_directories(m_temp);
        m_page = m_temp + "/index.html";
        std::ofstream(m_page)
            << "<html><body><h1>Station Ä</h1><IMG SRC=\"cid:screenshot.png\"></body></html>";
        m_picture = m_temp + "/screenshot.png";
        // The PNG signature followed by 3000 patterned bytes. As 31 is odd, i * 31 % 256 runs
        // through all 256 values, zero, CR and LF included, so an encoding that alters any byte
        // shows up in CheckMail. It need not be a picture that can be decoded.
        std::string png = "\x89PNG\r\n\x1a\n";
        for (int i = 0; i < 3000; ++i)
            png += static_cast<char>(i * 31 % 256);
        std::ofstream(m_picture, std::ios::binary) << png;
    }
    // SendMail takes no account argument, so a test stores one here before it sends. An empty
    // password is allowed and selects the configuration without authentication.
    void SaveAccount(const std::string& server, const char* password) {
        CStationInstallation account;
        account.m_mailServer = server.c_str();
        account.m_mailUser = "station-user";
        account.m_mailPassword = password;
        account.m_mailSender = "station@example.org";
        ASSERT_TRUE(account.save());
    }
    // A mailer that records its arguments, the mode of its configuration file and its input.
    std::string WriteRecordingMailer() {
        // The first argument is -C, so "$2" is the configuration file whose mode stat prints. The
        // arguments go to args.part and are renamed last: once args.txt exists, the mode and the
        // input are complete too, and waiting for this one file is enough.
        const std::string script = m_out.file("mailer.sh");
        std::ofstream(script) << "#!/bin/sh\n"
                                 "printf '%s\\n' \"$@\" > '"
                              << m_out.file("args.part") << "'\nstat -c %a \"$2\" > '"
                              << m_out.file("mode.txt") << "'\ncat > '" << m_out.file("stdin.txt")
                              << "'\nmv '" << m_out.file("args.part") << "' '" << m_out.file("args.txt")
                              << "'\n";
        // The script is started as a program, so it needs the execute bit.
        chmod(script.c_str(), 0755);
        return script;
    }
    // Expects the page first and the picture second, both with unchanged bytes. The size is
    // asserted before the lines are indexed; fewer than four lines would otherwise be read past
    // the end.
    void CheckMail(const std::string& mail) {
        const std::vector<std::string> lines = ParseMail(mail, m_out.path());
        ASSERT_EQ(lines.size(), 4u) << mail;
        EXPECT_EQ(lines[0], "to\tops@example.org");
        EXPECT_EQ(lines[1], "subject\tStation Süd");
        // The fields after the type are content id and name. The page has neither, which leaves
        // two tabs at the end.
        EXPECT_EQ(lines[2], "part\ttext/html\t\t");
        EXPECT_EQ(lines[3], "part\timage/png\t<screenshot.png>\tscreenshot.png");
        EXPECT_EQ(Read(m_out.file("part_0")), Read(m_page));
        EXPECT_EQ(Read(m_out.file("part_1")), Read(m_picture));
    }
    // m_root has to stand before m_tree, which is built from its path; members are built in the
    // order they are declared.
    TempDir m_root;
    ScopedFolderTreeRoot m_tree{m_root.path()};
    TempDir m_out;
    std::string m_temp, m_page, m_picture;
};

} // namespace

TEST_F(SendMailTest, TheInformationMailReachesTheMailerWithoutThePassword) {
    SaveAccount("mail.example.org", kPassword);
    const std::string script = WriteRecordingMailer();
    ScopedEnv mailer("QVX_MAILER", script);
    SendMail("ops@example.org", "Station Süd", m_page.c_str(), "", "", m_picture.c_str());
    ASSERT_TRUE(WaitForFile(m_out.file("args.txt")));
    const std::string args = Read(m_out.file("args.txt"));
    // Other processes can see a command line, so the password must reach the mailer through the
    // configuration file instead.
    EXPECT_EQ(args.find(kPassword), std::string::npos);
    EXPECT_EQ(args.substr(0, 3), "-C\n");
    EXPECT_NE(args.find("\n-t\n"), std::string::npos);
    // Read and write for the owner alone, because the file holds the password.
    EXPECT_EQ(Read(m_out.file("mode.txt")), "600\n");
    CheckMail(m_out.file("stdin.txt"));
    EXPECT_EQ(Read(m_out.file("stdin.txt")).find(kPassword), std::string::npos);

    const std::string bat = Read(m_temp + "/blat.bat");
    EXPECT_EQ(bat.find(kPassword), std::string::npos);
    EXPECT_EQ(bat.find("-pw"), std::string::npos);
    EXPECT_EQ(bat,
              script + "  \"" + m_page +
                  "\" -to ops@example.org -subject \"Station Süd\" -server mail.example.org -u station-user "
                  "-f station-user -from station@example.org   -embed \"" +
                  m_picture + "\"");
    // The account's file goes with the mailer.
    for (int i = 0; i < 250; ++i) {
        // Looks through the folder afresh in each round, for up to 250 rounds of 20 ms, about five
        // seconds. The loop after it then names any file that is left.
        bool left = false;
        for (const auto& e : std::filesystem::directory_iterator(m_temp))
            left |= e.path().extension() == ".conf";
        if (!left)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (const auto& e : std::filesystem::directory_iterator(m_temp))
        EXPECT_NE(e.path().extension(), ".conf") << e.path();
}

TEST_F(SendMailTest, ArgumentLayoutOfTheCommandFile) {
    // The account is passed as an argument here, so it need not be saved. The user name appears
    // twice in the line, after -u and after -f.
    CStationInstallation account;
    account.m_mailServer = "smtp.example.org";
    account.m_mailUser = "u";
    account.m_mailSender = "s@example.org";
    // Empty attachment and embed parts leave three blanks at the end.
    EXPECT_EQ(MailArgumentLine("a@b.c", "Subj", "/t/index.html", "", "", "", account),
              " \"/t/index.html\" -to a@b.c -subject \"Subj\" -server smtp.example.org -u u -f u -from "
              "s@example.org   ");
    // A body text replaces the body file.
    EXPECT_EQ(MailArgumentLine("a@b.c", "Subj", "/t/index.html", "/t/x.csv", "Hello there", "", account),
              " -body \"Hello there\" -to a@b.c -subject \"Subj\" -server smtp.example.org -u u -f u -from "
              "s@example.org  -attach \"/t/x.csv\" ");
}

TEST_F(SendMailTest, MailerConfiguration) {
    CStationInstallation account;
    account.m_mailServer = "127.0.0.1:2525";
    account.m_mailSender = "s@example.org";
    std::string text;
    ASSERT_TRUE(MailerConfigText(account, text));
    EXPECT_NE(text.find("host \"127.0.0.1\"\nport \"2525\"\n"), std::string::npos);
    // No password is set yet, and that turns off both authentication and TLS.
    EXPECT_NE(text.find("auth off\ntls off\n"), std::string::npos);
    EXPECT_NE(text.find("from \"s@example.org\""), std::string::npos); // no user: the sender
    // With a password: authentication over STARTTLS only, the password quoted.
    account.m_mailServer = "smtp.example.org";
    account.m_mailUser = "u";
    account.m_mailPassword = "a\"b\\c d";
    ASSERT_TRUE(MailerConfigText(account, text));
    // This server name has no colon, so with a password the port falls back to 587.
    EXPECT_NE(text.find("port \"587\""), std::string::npos);
    // Quotes and backslashes inside the password get a backslash in front: a"b\c d is written as
    // "a\"b\\c d".
    EXPECT_NE(text.find("password \"a\\\"b\\\\c d\"\n"), std::string::npos);
    EXPECT_NE(text.find("tls on\ntls_starttls on\n"), std::string::npos);
    // A line break would add lines of its own to the file: refused.
    account.m_mailPassword = "x\nhost evil";
    EXPECT_FALSE(MailerConfigText(account, text));
}

TEST_F(SendMailTest, WithoutAMailerNothingIsSentOrShown) {
    SaveAccount("mail.example.org", kPassword);
    ScopedEnv mailer("QVX_MAILER", m_out.file("no-such-mailer"));
    int boxes = 0;
    // Counts message boxes and answers them with OK, so an unexpected one fails the count instead
    // of waiting for a user. The former responder is put back before the checks.
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest&) {
        ++boxes;
        return IDOK;
    });
    SendMail("ops@example.org", "S", m_page.c_str(), "", "", "");
    SetMessageBoxResponder(old);
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(Read(m_temp + "/blat.bat").find(kPassword), std::string::npos);
}

TEST_F(SendMailTest, TheRealMailerDeliversToALoopbackSink) {
    if (QvxFindProgram("msmtp").empty())
        GTEST_SKIP() << "msmtp is not installed";
    TempDir inbox;
    // The sink runs on a port of its own choice, which is why the account can be saved only after
    // it has started.
    LoopbackScriptServer sink("smtp_sink.py", {inbox.path()});
    ASSERT_TRUE(sink.running());
    SaveAccount("127.0.0.1:" + std::to_string(sink.port()), ""); // auth and TLS off
    ScopedEnv mailer("QVX_MAILER", nullptr);
    SendMail("ops@example.org", "Station Süd", m_page.c_str(), "", "", m_picture.c_str());
    ASSERT_TRUE(WaitForFile(inbox.file("mail_1.eml")));
    CheckMail(inbox.file("mail_1.eml"));
}
