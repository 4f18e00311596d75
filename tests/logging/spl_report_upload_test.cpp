/*
 * Drives the report upload against a local FTP test server, or against a port that refuses
 * connections, and checks both the files that arrive and the server's event log. The fixture owns
 * a temp directory holding the server's root and a station folder tree, which it registers as the
 * application's tree for the length of a test. A test first starts the server, then saves
 * settings, makes local report folders and runs an uploader whose port and sleep are replaced.
 * Retry waits are recorded instead of slept, so their number and lengths show how often an attempt
 * failed. The last two tests let a whole station run trigger the upload itself.
 */
#include "logging/spl_report_upload.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "logging/logger_report_neighbour.h"
#include "noise_reports/records/ta_laerm_server_settings.h"
#include "platform/system/profile.h"
#include "tests/logging/report_station.h"
#include "tests/support/file_contents.h"
#include "tests/support/ftp_test_server.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/temp_dir.h"

namespace {

const char* kUser = "station7";
const char* kPassword = "Pw-9f3k-secret";

// A station on a folder tree of the test's own with an FTP server beside it.
class ReportUpload : public ::testing::Test {
protected:
    void SetUp() override {
        // The server root has to exist before startServer, which hands it to the server. The tree
        // is registered before a test saves settings, since their paths come from it.
        std::filesystem::create_directories(serverRoot());
        tree = std::make_unique<CFolderTree>(CString(dir.file("station").c_str()), 0);
        SetAppFolderTree(tree.get());
        std::filesystem::create_directories(tree->GetPath(FOLDER_CONFIG).GetString());
    }
    // The registered pointer is taken back here because the fixture's members, the tree among
    // them, are destroyed right after TearDown.
    void TearDown() override { SetAppFolderTree(nullptr); }

    // The refusal arguments are passed on to the server: with "b.bin" and 1 the first store of
    // that file is refused and the next one accepted. The default count of 0 refuses nothing.
    // Tests read the port from the server, so this call comes before upload(server->port()).
    void startServer(const std::string& refuseName = std::string(), int refuseCount = 0) {
        server = std::make_unique<FtpTestServer>(serverRoot(), kUser, kPassword, dir.file("events.txt"),
                                                 refuseName, refuseCount);
        ASSERT_TRUE(server->running());
    }
    std::string serverRoot() const { return dir.file("ftproot"); }
    // The station dialogs' form of the settings: the password sealed in TA_Laerm.cfg.
    void writeSettings(const char* url, const char* path, const char* password = kPassword) {
        TA_Laerm_Server_settings s;
        s.m_ftpUrl = url;
        s.m_ftpPath = path;
        s.m_ftpUser = kUser;
        s.m_ftpPassword = password;
        s.save(tree->GetPath(FILE_TA_LAERM_CFG), "");
    }
    // Writes to another file than writeSettings does. Tests call it from onWait to end a running
    // series of retries.
    void clearUrlInDefaultCal() {
        WritePrivateProfileString(TA_Laerm_Server_settings::SectionName(""), "FTP server URL", "",
                                  tree->GetPath(FILE_DEFAULT_CAL));
    }
    // A local report folder with the given files (name, bytes).
    std::string folder(const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& files) {
        // The folder lies below the station directory, the same one the tree is rooted in. With no
        // files given, the result is an existing but empty folder.
        const std::string path = dir.file("station/" + name);
        std::filesystem::create_directories(path);
        for (const auto& [file, bytes] : files)
            WriteFile(path + "/" + file, bytes);
        return path;
    }
    // Builds an uploader that talks to the given port and never really sleeps. The lambda keeps a
    // pointer to the fixture, so the uploader must not outlive the test. The wait is recorded
    // before onWait runs, so the callback gets 1 for the first wait, 2 for the second. onWait is
    // looked up at each wait, which lets a test set or change it after the uploader was made.
    std::unique_ptr<CSPL_ReportUpload> upload(int port) {
        auto u = std::make_unique<CSPL_ReportUpload>();
        u->m_port = static_cast<INTERNET_PORT>(port);
        u->m_sleep = [this](DWORD ms) {
            waits.push_back(ms);
            if (onWait)
                onWait(static_cast<int>(waits.size()));
        };
        return u;
    }
    static CStringArray List(const std::vector<std::string>& items) {
        CStringArray a;
        for (const std::string& s : items)
            a.Add(s.c_str());
        return a;
    }

    ScopedConfigHome config;
    // Declared ahead of the tree and the server, so it is destroyed after them: the server is gone
    // before the directory its root and event log lie in.
    TempDir dir{"qvxupl"};
    std::unique_ptr<CFolderTree> tree;
    std::unique_ptr<FtpTestServer> server;
    // Milliseconds of each wait asked for by uploaders from upload(), collected over the whole
    // test and not cleared between uploaders. Empty after an upload means that no attempt had to
    // be repeated.
    std::vector<DWORD> waits;
    std::function<void(int)> onWait;
};

// A repeatable byte pattern: with seed 1 it begins 1, 32, 63. Since 31 is odd, 256 consecutive
// steps run through all byte values, so the longer patterns include zero bytes and line ends that
// a text-mode transfer would alter. Different seeds keep the files of one test apart.
std::string Binary(int n, int seed) {
    std::string b;
    for (int i = 0; i < n; ++i)
        b += static_cast<char>((i * 31 + seed) & 0xFF);
    return b + "\r\n\n\0end";
}

TEST_F(ReportUpload, EachFolderArrivesAsARemoteFolderBelowThePath) {
    startServer();
    std::filesystem::create_directories(serverRoot() + "/web");
    writeSettings("ftp://127.0.0.1/", "web/site 1");
    // The configured remote path has two levels and a space in its name, and it exists in full
    // before the upload. Only the report folders are left for the uploader to create.
    std::filesystem::create_directories(serverRoot() + "/web/site 1");
    const std::string a =
        folder("Report_A", {{"index.html", "<html>a</html>\n"}, {"chart 1.png", Binary(7000, 1)}});
    const std::string b =
        folder("Report_A_D0", {{"index.html", "<html>day</html>\n"}, {"SPLvsTime.zip", Binary(300, 2)}});
    // A subfolder with a file in it: only the files directly in the report folder are to be sent,
    // and the subfolder must not appear on the server.
    std::filesystem::create_directories(b + "/sub");
    WriteFile(b + "/sub/not sent.txt", "x");
    upload(server->port())->upload(List({a, b}), List({"Report_A", "Report_A_D0"}));
    EXPECT_TRUE(waits.empty());
    const std::string remote = serverRoot() + "/web/site 1/";
    EXPECT_EQ(ReadFile(remote + "Report_A/index.html"), "<html>a</html>\n");
    EXPECT_EQ(ReadFile(remote + "Report_A/chart 1.png"), Binary(7000, 1));
    EXPECT_EQ(ReadFile(remote + "Report_A_D0/index.html"), "<html>day</html>\n");
    EXPECT_EQ(ReadFile(remote + "Report_A_D0/SPLvsTime.zip"), Binary(300, 2));
    EXPECT_FALSE(std::filesystem::exists(remote + "Report_A_D0/sub"));
    // The order made: the first folder's files before the second's; one session per folder.
    const std::vector<std::string> events = server->events();
    // Two sessions of one connect and two stores each: indexes 0 to 2 belong to the first folder,
    // 3 to 5 to the second. The checks compare only the folder prefix, so the order of the files
    // within a folder stays open.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0], "connect");
    EXPECT_EQ(events[1].rfind("stor web/site 1/Report_A/", 0), 0u);
    EXPECT_EQ(events[3], "connect");
    EXPECT_EQ(events[4].rfind("stor web/site 1/Report_A_D0/", 0), 0u);
}

TEST_F(ReportUpload, AnEmptyFolderCreatesAndEntersBothRemoteFolders) {
    startServer();
    writeSettings("127.0.0.1", "reports");
    const std::string empty = folder("Report_empty", {});
    // The "reports" folder does not exist on the server yet, so this first call has to create two
    // levels. Without a file to store, the directory itself is the only trace left on the server.
    EXPECT_TRUE(upload(server->port())->uploadFolder(empty.c_str(), "Report_empty"));
    EXPECT_TRUE(std::filesystem::is_directory(serverRoot() + "/reports/Report_empty"));
    EXPECT_TRUE(waits.empty());
    // Again: both folders exist now, the creations fail, entering them succeeds.
    EXPECT_TRUE(upload(server->port())->uploadFolder(empty.c_str(), "Report_empty"));
    EXPECT_TRUE(waits.empty());
}

TEST_F(ReportUpload, AFileThatFailsDoesNotStopTheOthersAndTheNextAttemptSendsAll) {
    startServer("b.bin", 1);
    writeSettings("127.0.0.1", "reports");
    const std::string f =
        folder("Report_3", {{"a.bin", Binary(100, 3)}, {"b.bin", Binary(200, 4)}, {"c.bin", Binary(300, 5)}});
    // Starts at -1 so that a run without any wait fails the check below instead of passing by
    // chance.
    int storedAtFirstWait = -1;
    // One event is subtracted for the connect. At the first wait the log holds the connect and the
    // stores of a.bin and c.bin, which gives 2: c.bin went up although b.bin before it was
    // refused.
    onWait = [&](int) { storedAtFirstWait = static_cast<int>(server->events().size()) - 1; };
    EXPECT_TRUE(upload(server->port())->uploadFolder(f.c_str(), "Report_3"));
    EXPECT_EQ(waits, std::vector<DWORD>({60000}));
    EXPECT_EQ(storedAtFirstWait, 2);
    // A refused store is not counted, so b.bin shows 1 after two attempts. The other two show 2
    // because the second attempt sends the whole folder again, not just the file that failed.
    EXPECT_EQ(server->count("stor reports/Report_3/a.bin"), 2);
    EXPECT_EQ(server->count("stor reports/Report_3/b.bin"), 1);
    EXPECT_EQ(server->count("stor reports/Report_3/c.bin"), 2);
    EXPECT_EQ(ReadFile(serverRoot() + "/reports/Report_3/b.bin"), Binary(200, 4));
}

TEST_F(ReportUpload, ARefusingServerIsTriedAHundredTimesWithGrowingWaits) {
    const int port = RefusingLoopbackPort();
    ASSERT_GT(port, 0);
    writeSettings("127.0.0.1", "reports");
    const std::string a = folder("Report_1", {{"index.html", "1"}});
    const std::string b = folder("Report_2", {{"index.html", "2"}});
    upload(port)->upload(List({a, b}), List({"Report_1", "Report_2"}));
    // 100 waits for each of the two folders. The first folder's failure does not keep the second
    // from being tried.
    ASSERT_EQ(waits.size(), 200u);
    // Each wait is one and a half times the one before: 60000, 90000, 135000 and so on, up to a
    // ceiling of 3600000 ms, one hour. The second folder starts again at 60000, at index 100.
    const DWORD first[] = {60000, 90000, 135000, 202500, 303750};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(waits[static_cast<size_t>(i)], first[i]) << i;
        EXPECT_EQ(waits[static_cast<size_t>(100 + i)], first[i]) << i;
    }
    // Stops at index 99, the end of the first folder's series, because the wait drops back to
    // 60000 at index 100.
    for (size_t i = 1; i < 100; ++i)
        EXPECT_GE(waits[i], waits[i - 1]);
    EXPECT_EQ(waits[99], 3600000u);
    EXPECT_EQ(*std::max_element(waits.begin(), waits.end()), 3600000u);
}

TEST_F(ReportUpload, ClearingTheUrlInDefaultCalEndsTheRetriesAfterTheWait) {
    const int port = RefusingLoopbackPort();
    writeSettings("127.0.0.1", "reports");
    // The URL is cleared during the third wait, so the change is seen only once that wait is over.
    // No fourth wait follows and uploadFolder returns false, well before the limit of a hundred
    // attempts.
    onWait = [this](int n) {
        if (n == 3)
            clearUrlInDefaultCal();
    };
    EXPECT_FALSE(upload(port)->uploadFolder(folder("Report_x", {}).c_str(), "Report_x"));
    EXPECT_EQ(waits, std::vector<DWORD>({60000, 90000, 135000}));
}

TEST_F(ReportUpload, UnusableSettingsMakeNoConnection) {
    // The server runs although nothing should reach it: an attempt to connect would be logged and
    // show up in the count at the end.
    startServer();
    // Among the cases are a scheme other than FTP, a control character in the remote path and a
    // user name placed inside the URL.
    const struct {
        const char* url;
        const char* path;
    } cases[] = {
        {"127.0.0.1", ""},
        {"", "reports"},
        {"http://127.0.0.1", "reports"},
        {"127.0.0.1", "rep\x01orts"},
        {"station7@127.0.0.1", "reports"},
    };
    const std::string f = folder("Report_n", {{"index.html", "n"}});
    for (const auto& c : cases) {
        writeSettings(c.url, c.path);
        upload(server->port())->upload(List({f}), List({"Report_n"}));
        // No wait either: such settings end the upload at once instead of entering the retry
        // series, where they would fail again each time.
        EXPECT_TRUE(waits.empty()) << c.url << " " << c.path;
    }
    EXPECT_EQ(server->count("connect"), 0);
}

// The files of a folder tree that hold the text.
std::vector<std::string> FilesHolding(const std::string& root, const std::string& text) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file() && ReadFile(e.path().string()).find(text) != std::string::npos)
            found.push_back(e.path().string());
    return found;
}

TEST_F(ReportUpload, NoSecretInDebugOutputOrFiles) {
    // In this style the child process starts the test program anew and runs this test from its
    // beginning up to EXPECT_EXIT, so it gets a fixture and temp directory of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("QVX_DEBUG", "1", 1);
    // Runs only in the child process. It reports its result through the exit code, because
    // expectations that fail there would not reach the parent.
    const auto run = [this] {
        startServer();
        writeSettings("127.0.0.1", "reports");
        const std::string ok = folder("Report_ok", {{"index.html", "ok"}});
        upload(server->port())->uploadFolder(ok.c_str(), "Report_ok");
        // A refused log-in, given up after its first wait.
        writeSettings("127.0.0.1", "reports", "wrong-Pw-1");
        onWait = [this](int) { clearUrlInDefaultCal(); };
        upload(server->port())->uploadFolder(ok.c_str(), "Report_ok");
        upload(RefusingLoopbackPort())->uploadFolder(ok.c_str(), "Report_ok");
        ForgetPrivateProfile(tree->GetPath(FILE_DEFAULT_CAL));
        // Searches each regular file below the temp directory, the server's event log included,
        // for either password and for the user name followed by a colon. The user name alone is
        // allowed.
        bool clean = FilesHolding(dir.path(), kPassword).empty() &&
                     FilesHolding(dir.path(), "wrong-Pw-1").empty() &&
                     FilesHolding(dir.path(), std::string(kUser) + ":").empty();
        // Exactly one store: the first upload got through, and the two that followed added none.
        const bool sent = server->count("stor reports/Report_ok/index.html") == 1;
        // std::exit does not destroy the fixture, so the server has to be ended by hand before it.
        server.reset();
        std::exit(clean && sent ? 0 : 1);
    };
    using testing::AllOf;
    using testing::HasSubstr;
    using testing::Not;
    // The matcher is applied to what the child wrote to stderr. Both a success and a failure
    // message must be there, so the checks for absent text cannot pass on silent output. The
    // regular expression rejects an FTP URL with anything before an @ in its host part.
    EXPECT_EXIT(run(), testing::ExitedWithCode(0),
                AllOf(HasSubstr("'Report_ok' sent"), HasSubstr("'Report_ok' failed"),
                      Not(HasSubstr(kPassword)), Not(HasSubstr("wrong-Pw-1")),
                      Not(HasSubstr(std::string(kUser) + ":")),
                      Not(testing::ContainsRegex("ftp://[^ /]*@"))));
    unsetenv("QVX_DEBUG");
}

// A report run made of a period and a day folder, with pages of the test's own: both arrive.
struct PageWriter : CLoggerReportNeighbour {
    bool writeSPLReport(const CString& file, const CString& folder, const CString& page, int64_t, int64_t,
                        const CTime&, CTime*) override {
        // The page text carries the title of the measurement file, and two files per folder give
        // each session a known length of three events.
        WriteFile(JoinPath(folder, page).GetString(),
                  std::string("page of ") + GetFileTitle(file).GetString());
        WriteFile(JoinPath(folder, "chart.png").GetString(), Binary(5000, 9));
        return true;
    }
};

TEST_F(ReportUpload, AReportRunUploadsItsPeriodAndDayFolders) {
    startServer();
    // The station works in the directory the fixture's tree is rooted in, so writeSettings below
    // reaches the settings this station uses.
    report_station::Station st(dir.file("station"));
    st.start(5.0, 25200.0, CTime(2026, 6, 8, 0, 0, 0));
    for (int i = 0; i < 3; ++i)
        st.nextFile();
    // No settings have been saved so far, so the first three files cause no connection. Only the
    // fourth, after writeSettings, triggers the upload.
    EXPECT_EQ(server->count("connect"), 0);
    writeSettings("127.0.0.1", "station");
    PageWriter pages;
    // The writer is a local object, so it is uninstalled again right after the one file that needs
    // it.
    CLoggerReportNeighbour::Install(&pages);
    const int port = server->port();
    // The station creates its uploader itself; this hook is the way to redirect it to the test
    // server. A request to sleep means that an attempt failed, so it is turned into a test
    // failure.
    st.s.m_reportUploadSetup = [port](CSPL_ReportUpload& u) {
        u.m_port = static_cast<INTERNET_PORT>(port);
        u.m_sleep = [](DWORD) { ADD_FAILURE() << "an attempt failed"; };
    };
    const CString last = st.nextFile();
    CLoggerReportNeighbour::Install(nullptr);
    const CSPL_Statistics_data& d = st.s.m_data;
    ASSERT_EQ(d.m_day_report_folders.GetSize(), 1);
    const std::string period = ("Report_" + GetFileTitle(last)).GetString();
    const std::string day = d.m_day_report_folders[0].GetString();
    for (const std::string& name : {period, day}) {
        EXPECT_EQ(ReadFile(serverRoot() + "/station/" + name + "/index.html"),
                  ReadFile(st.webserver(name) + "/index.html"));
        EXPECT_EQ(ReadFile(serverRoot() + "/station/" + name + "/chart.png"), Binary(5000, 9));
    }
    const std::vector<std::string> events = server->events();
    // Connect and two stores for the period folder come first, then the same for the day folder,
    // which puts their first stores at indexes 1 and 4.
    ASSERT_GE(events.size(), 6u);
    EXPECT_NE(events[1].find(period + "/"), std::string::npos);
    EXPECT_NE(events[4].find(day + "/"), std::string::npos);
}

TEST_F(ReportUpload, WithoutReportsTheRunsFoldersAreMadeAndUploadedEmpty) {
    startServer();
    report_station::Station st(dir.file("station"));
    st.start(5.0, 25200.0, CTime(2026, 6, 8, 0, 0, 0));
    // Saved before the first file this time, so each of the four runs uploads its folder.
    writeSettings("127.0.0.1", "station");
    const int port = server->port();
    st.s.m_reportUploadSetup = [port](CSPL_ReportUpload& u) { u.m_port = static_cast<INTERNET_PORT>(port); };
    std::vector<CString> files;
    for (int i = 0; i < 4; ++i)
        files.push_back(st.nextFile());
    const CSPL_Statistics_data& d = st.s.m_data;
    ASSERT_EQ(d.m_day_files.GetSize(), 1);
    for (const CString& f : files) {
        const std::string name = ("Report_" + GetFileTitle(f)).GetString();
        EXPECT_TRUE(std::filesystem::is_empty(st.webserver(name)));
        EXPECT_TRUE(std::filesystem::is_directory(serverRoot() + "/station/" + name)) << name;
    }
    EXPECT_TRUE(
        std::filesystem::is_directory(serverRoot() + "/station/" + d.m_day_report_folders[0].GetString()));
    // One session for each of the four period folders and one for the day folder: 4 + 1 = 5.
    EXPECT_EQ(server->count("connect"), 5);
}

} // namespace
