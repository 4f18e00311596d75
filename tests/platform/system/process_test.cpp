#include "platform/system/error_text.h"
#include "platform/system/handle.h"
#include "platform/system/last_error.h"
#include "platform/system/process.h"
#include "platform/system/sync.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

DWORD RunAndWait(const QvxProcessStart& start) {
    HANDLE h = QvxStartProcess(start);
    if (!h)
        return 0xFFFFFFFF;
    EXPECT_EQ(WaitForSingleObject(h, 10000), WAIT_OBJECT_0);
    DWORD code = 12345;
    EXPECT_TRUE(GetExitCodeProcess(h, &code));
    CloseHandle(h);
    return code;
}

} // namespace

TEST(Process, ExitCodeOfAnArgumentVector) {
    QvxProcessStart start;
    start.argv = {"sh", "-c", "exit 3"};
    EXPECT_EQ(RunAndWait(start), 3u);
}

TEST(Process, ArgumentsReachTheProgramUnchangedAndTheWorkingFolderApplies) {
    TempDir dir;
    QvxProcessStart start;
    // A file name with shell characters stays one argument.
    start.argv = {"sh", "-c", "printf '%s' \"$1\" > out.txt", "sh", "a b;$(x)'\"*.wav"};
    start.workingFolder = dir.path();
    start.hidden = true;
    EXPECT_EQ(RunAndWait(start), 0u);
    FILE* f = fopen(dir.file("out.txt").c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buf[100] = {};
    fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    EXPECT_STREQ(buf, "a b;$(x)'\"*.wav");
}

TEST(Process, MissingProgramOrFolderFailsWithTheirErrors) {
    QvxProcessStart start;
    start.argv = {"qvx-no-such-program-xyz"};
    EXPECT_EQ(QvxStartProcess(start), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(QvxSystemErrorText(GetLastError()), "The system cannot find the file specified.\r\n");
    start.argv = {"sh", "-c", "exit 0"};
    start.workingFolder = "/qvx/no/such/folder";
    EXPECT_EQ(QvxStartProcess(start), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
}

TEST(Process, TerminateEndsOwnChildAndListingSeesIt) {
    QvxProcessStart start;
    start.argv = {"sleep", "30"};
    DWORD pid = 0;
    HANDLE h = QvxStartProcess(start, &pid);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetProcessId(h), pid);
    std::vector<DWORD> ids = QvxListProcessIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), pid), ids.end());
    EXPECT_TRUE(QvxIsProcessOfCurrentUser(pid));
    EXPECT_NE(QvxGetProcessImagePath(pid).find("sleep"), std::string::npos);
    EXPECT_EQ(WaitForSingleObject(h, 20), WAIT_TIMEOUT);
    EXPECT_TRUE(TerminateProcess(h, 0));
    EXPECT_EQ(WaitForSingleObject(h, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(h, &code);
    EXPECT_EQ(code, 128u + 9u);
    EXPECT_FALSE(TerminateProcess(h, 0)); // already ended: its pid is no longer ours to signal
    CloseHandle(h);
}

TEST(Process, NeverEndsItselfOrProcessOfAnotherUser) {
    EXPECT_FALSE(QvxTerminateProcessById(static_cast<DWORD>(getpid())));
    EXPECT_FALSE(QvxTerminateProcessById(0));
    if (getuid() != 0) {
        EXPECT_FALSE(QvxIsProcessOfCurrentUser(1)); // init belongs to root
        EXPECT_FALSE(QvxTerminateProcessById(1));
    }
}

TEST(Process, NeverAsksItselfToEnd) {
    EXPECT_FALSE(QvxAskProcessToEnd(static_cast<DWORD>(getpid())));
    EXPECT_FALSE(QvxAskProcessToEnd(0));
}

// A process that has ended but is not reaped yet (a zombie) no longer runs, though its id is still
// listed.
TEST(Process, AnEndedProcessDoesNotRunBeforeItIsReaped) {
    EXPECT_TRUE(QvxIsProcessRunning(static_cast<DWORD>(getpid())));
    EXPECT_FALSE(QvxIsProcessRunning(0));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        close(ready[1]);
        char c = 0;
        if (read(ready[0], &c, 1) < 0)
            _exit(2);
        _exit(0);
    }
    ASSERT_GT(child, 0);
    const DWORD id = static_cast<DWORD>(child);
    EXPECT_TRUE(QvxIsProcessRunning(id));
    close(ready[1]); // the child reads the end of the pipe and ends
    bool ended = false;
    for (int i = 0; i < 500 && !ended; ++i) {
        ended = !QvxIsProcessRunning(id);
        if (!ended)
            usleep(10000);
    }
    EXPECT_TRUE(ended);
    const std::vector<DWORD> ids = QvxListProcessIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << "reaped too early for the test";
    waitpid(child, nullptr, 0);
    close(ready[0]);
}

TEST(Process, CommandLineSplitsLikeAWindowsProgram) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {"  zip  -j  a.zip ", {"zip", "-j", "a.zip"}},
        {"\"C:/Program Files/x.exe\" \"a b\" c", {"C:/Program Files/x.exe", "a b", "c"}},
        {"a\\\\\"b c\" d", {"a\\b c", "d"}},
        {"a\\\"b", {"a\"b"}},
        {"p \"\"", {"p", ""}},
        {"x\\y\\z", {"x\\y\\z"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QvxSplitCommandLine(c.line), c.args) << c.line;
}

TEST(Process, FindProgramLooksInPath) {
    EXPECT_FALSE(QvxFindProgram("sh").empty());
    EXPECT_EQ(QvxFindProgram("qvx-no-such-program-xyz"), "");
    EXPECT_EQ(QvxFindProgram("/"), "");
}

TEST(Process, StandardInputReachesTheProgramAndItsFilesGoWhenItEnds) {
    TempDir dir;
    const std::string config = dir.file("run.conf");
    FILE* f = fopen(config.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("x", f);
    fclose(f);
    std::string input(300000, '\0'); // more than a pipe holds: the start must not wait for the reader
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<char>('a' + i % 26);
    QvxProcessStart start;
    start.argv = {"sh", "-c", "cat > in.txt"};
    start.workingFolder = dir.path();
    start.feedInput = true;
    start.input = input;
    start.removeWhenEnded = {config};
    EXPECT_EQ(RunAndWait(start), 0u);
    EXPECT_FALSE(std::filesystem::exists(config));
    std::string got;
    if (FILE* in = fopen(dir.file("in.txt").c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, in)) > 0)
            got.append(buf, n);
        fclose(in);
    }
    EXPECT_EQ(got, input);

    // A program that never reads its input ends normally and the caller goes on.
    start.argv = {"sh", "-c", "exit 4"};
    start.removeWhenEnded.clear();
    EXPECT_EQ(RunAndWait(start), 4u);
}
