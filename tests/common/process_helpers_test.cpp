#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/process_helpers.h"
#include "common/wait_helpers.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/message_box.h"
#include "platform/system/process.h"
#include "platform/system/sync.h"
#include "tests/support/end_signal_stand_in.h"
#include "tests/support/temp_dir.h"

namespace {

// Collects the message boxes of a test.
struct BoxRecorder {
    std::vector<MessageBoxRequest> boxes;
    BoxRecorder() {
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r);
            return IDOK;
        });
    }
    ~BoxRecorder() { SetMessageBoxResponder(nullptr); }
};

std::string ReadFile(const std::string& path) {
    std::ifstream f(path);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

} // namespace

TEST(ExecuteCommandLine, ExitCodeOfAProgramThatRanAndNothingForAMissingOne) {
    BoxRecorder rec;
    DWORD code = 99;
    EXPECT_EQ(executeCommandLine("sh -c \"exit 3\"", &code), 1);
    EXPECT_EQ(code, 3u);
    code = 99;
    EXPECT_EQ(executeCommandLine("qvx-no-such-program-xyz --flag", &code), 0);
    EXPECT_EQ(code, 99u);
    EXPECT_EQ(executeCommandLine("", &code), 0);
    EXPECT_TRUE(rec.boxes.empty()); // this form stays silent
}

TEST(ExecuteCommandLine, WorkingFolderFormRunsThereAndShowsFailedStarts) {
    TempDir dir;
    BoxRecorder rec;
    DWORD code = 99;
    EXPECT_NE(executeCommandLine("sh -c \"pwd > here.txt; exit 4\"", CString(dir.path().c_str()), &code), 0);
    EXPECT_EQ(code, 4u);
    EXPECT_EQ(ReadFile(dir.file("here.txt")), std::filesystem::canonical(dir.path()).string() + "\n");
    EXPECT_NE(executeCommandLine("sh -c \"exit 0\"", CString(dir.path().c_str()), nullptr), 0);
    EXPECT_EQ(executeCommandLine("qvx-no-such-program-xyz", CString(dir.path().c_str()), &code), 0);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].caption, " executeCommandLine");
    EXPECT_EQ(rec.boxes[0].text, "The system cannot find the file specified.\r\n");
    EXPECT_EQ(rec.boxes[0].owner, nullptr);
}

TEST(ExecuteCommandLine, QuotedFileNamesAreNeverShellText) {
    TempDir dir;
    // A name that a shell would run as a second command.
    std::string target = dir.file("x; touch pwned");
    DWORD code = 1;
    ASSERT_EQ(executeCommandLine(CString(("touch \"" + target + "\"").c_str()), &code), 1);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));
}

TEST(StartProcess, StartsWithoutWaitingAndReportsAMissingProgram) {
    TempDir dir;
    BoxRecorder rec;
    std::string marker = dir.file("started.txt");
    StartProcess("/bin/sh", CString(("sh -c \"echo ok > '" + marker + "'\"").c_str()), "", 0);
    EXPECT_EQ(WaitForFileExists(5000, CString(marker.c_str())), 1);
    // Empty command line and folder: the program alone, in the caller's folder.
    StartProcess("true", "", "", 0);
    // No program path: the command line names it.
    std::string second = dir.file("second.txt");
    StartProcess("", CString(("sh -c \"echo ok > '" + second + "'\"").c_str()), "", 0);
    EXPECT_EQ(WaitForFileExists(5000, CString(second.c_str())), 1);
    StartProcess("/qvx/no/such/program", "", "", 0);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].caption, "Error");
    EXPECT_EQ(rec.boxes[0].style & MB_ICONINFORMATION, MB_ICONINFORMATION);
}

TEST(RunCmd, RunsAFixedCommandInTheFolderWithoutWaiting) {
    TempDir dir;
    RunCmd("echo done > cmd_out.txt", CString(dir.path().c_str()));
    EXPECT_EQ(WaitForFileExists(5000, CString(dir.file("cmd_out.txt").c_str())), 1);
    for (int i = 0; i < 100 && ReadFile(dir.file("cmd_out.txt")).empty(); ++i)
        Sleep(20);
    EXPECT_EQ(ReadFile(dir.file("cmd_out.txt")), "done\n");
}

TEST(TerminateProcessesByName, EndsOnlyOwnProcessesOfExactlyThatProgramName) {
    TempDir dir;
    // Each run uses program names of its own, so parallel runs never end each other's processes.
    std::string unique = "qvxsleep" + std::to_string(getpid());
    std::string victim = dir.file(unique);
    std::string other = dir.file(unique + "x"); // the name is a prefix of this one
    std::filesystem::copy_file(QvxFindProgram("sleep"), victim);
    std::filesystem::copy_file(QvxFindProgram("sleep"), other);
    std::filesystem::permissions(victim, std::filesystem::perms::owner_all);
    std::filesystem::permissions(other, std::filesystem::perms::owner_all);
    auto start = [](const std::string& program) {
        QvxProcessStart s;
        s.argv = {program, "30"};
        return QvxStartProcess(s);
    };
    HANDLE a = start(victim), b = start(victim), c = start(other);
    ASSERT_TRUE(a && b && c);
    // Wait until the copies have really replaced their start-up image.
    for (int i = 0; i < 200; ++i) {
        if (QvxGetProcessImagePath(GetProcessId(a)) == victim &&
            QvxGetProcessImagePath(GetProcessId(b)) == victim)
            break;
        Sleep(10);
    }
    TerminateProcessesByName(CString((unique + ".exe").c_str()));
    EXPECT_EQ(WaitForSingleObject(a, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(b, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(c, 100), WAIT_TIMEOUT);
    TerminateProcess(c, 0);
    WaitForSingleObject(c, 10000);
    for (HANDLE h : {a, b, c})
        CloseHandle(h);
}

// A process asked to end closes itself (exit code 0, no SIGKILL); one that stays on is killed after the
// grace time. A folder of the name does not make its programs match.
TEST(TerminateProcessesByName, AsksFirstAndKillsOnlyWhatStaysOn) {
    TempDir dir;
    const std::string unique = "qvxend" + std::to_string(getpid());
    const std::string program = InstallRecorder(dir.file("bin/" + unique));
    EndSignalStandIn polite(program, dir.file("polite.log"));
    EndSignalStandIn stubborn(program, dir.file("stubborn.log"), {}, true);
    EndSignalStandIn folder(InstallRecorder(dir.file(unique + "/recorder")), dir.file("folder.log"));
    ASSERT_TRUE(polite.WaitReady() && stubborn.WaitReady() && folder.WaitReady());

    const DWORD begin = GetTickCount();
    TerminateProcessesByName(CString(unique.c_str()));
    const DWORD took = GetTickCount() - begin;
    ASSERT_TRUE(polite.WaitEnd(10000));
    EXPECT_EQ(polite.ExitCode(), 0u);
    EXPECT_EQ(polite.Log(), "ready\nTERM\n");
    ASSERT_TRUE(stubborn.WaitEnd(10000));
    EXPECT_EQ(stubborn.ExitCode(), 128u + SIGKILL);
    EXPECT_EQ(stubborn.Log(), "ready\nTERM\n"); // asked before it was killed
    EXPECT_GE(took, 2900u) << "killed before the grace time had passed";
    EXPECT_TRUE(folder.Running());
    EXPECT_EQ(folder.Log(), "ready\n");
}

// Root reaches every user's processes; the name alone must not end another user's program.
TEST(TerminateProcessesByName, LeavesAnotherUsersProcessOfTheName) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to start a process of another user";
    const std::string setpriv = QvxFindProgram("setpriv");
    if (setpriv.empty())
        GTEST_SKIP() << "setpriv (util-linux) is not installed";
    TempDir dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    const std::string unique = "qvxend" + std::to_string(getpid());
    const std::string program = InstallRecorder(dir.file("bin/" + unique));
    EndSignalStandIn other(program, dir.file("nobody.log"),
                           {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"});
    EndSignalStandIn own(program, dir.file("own.log"));
    ASSERT_TRUE(other.WaitReady() && own.WaitReady()) << other.Log();
    TerminateProcessesByName(CString(unique.c_str()));
    ASSERT_TRUE(own.WaitEnd(10000));
    EXPECT_EQ(own.ExitCode(), 0u);
    EXPECT_TRUE(other.Running());
    EXPECT_EQ(other.Log(), "ready\n");
}
