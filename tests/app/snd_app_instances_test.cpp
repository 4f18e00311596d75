// Vexmora's start ends stray generator and capture-server processes and other instances by their
// program files' own names. The real names are used, so the run happens in a PID namespace of its own
// (unshare, as root): the processes the start can see are the test's stand-ins and nothing of a user's.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/process.h"
#include "platform/system/sync.h"
#include "tests/support/build_paths.h"
#include "tests/support/end_signal_stand_in.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

// The part inside the namespace: runs only when the test below starts it there.
TEST(VexmoraStartInNamespace, EndsOnlyTheOwnUsersProgramsOfTheNames) {
    const char* folder = std::getenv("QVX_INSTANCES_DIR");
    if (!folder)
        GTEST_SKIP() << "the inner part of VexmoraStart.EndsStrayProgramsByTheirOwnNamesOnly";
    ASSERT_EQ(getpid(), 1) << "not in a PID namespace of its own";
    const std::string dir = folder;
    EndSignalStandIn tonvale(InstallRecorder(dir + "/bin/tonvale"), dir + "/tonvale.log");
    EndSignalStandIn captorel(InstallRecorder(dir + "/bin/captorel"), dir + "/captorel.log");
    EndSignalStandIn vexmora(InstallRecorder(dir + "/other/vexmora"), dir + "/vexmora.log");
    EndSignalStandIn nobody(tonvale.Program(), dir + "/nobody.log",
                            {QvxFindProgram("setpriv"), "--reuid=65534", "--regid=65534", "--clear-groups"});
    EndSignalStandIn inFolder(InstallRecorder(dir + "/tonvale/recorder"), dir + "/folder.log");
    for (const EndSignalStandIn* s : {&tonvale, &captorel, &vexmora, &nobody, &inFolder})
        ASSERT_TRUE(s->WaitReady()) << s->Program() << " " << s->Log();

    // The program file itself, under its installed name.
    const std::string program = dir + "/prog/vexmora";
    fs::create_directories(dir + "/prog");
    fs::create_hard_link(kVexmoraProgram, program);
    for (const char* sub : {"home", "config", "docs"})
        fs::create_directories(dir + "/" + sub);
    setenv("HOME", (dir + "/home").c_str(), 1);
    setenv("QVX_CONFIG_HOME", (dir + "/config").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (dir + "/docs").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir + "/home").c_str(), 1);
    fs::create_directories(dir + "/run");
    fs::permissions(dir + "/run", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
    QvxProcessStart start;
    start.argv = {program};
    start.outputFile = dir + "/vexmora.out";
    HANDLE self = QvxStartProcess(start);
    ASSERT_NE(self, nullptr);

    // Asked to end, each closes with exit code 0 (no SIGKILL, so no 137).
    for (const EndSignalStandIn* s : {&tonvale, &captorel, &vexmora}) {
        ASSERT_TRUE(s->WaitEnd(120000)) << s->Program() << " was not ended";
        EXPECT_EQ(s->ExitCode(), 0u) << s->Program();
        EXPECT_EQ(s->Log(), "ready\nTERM\n") << s->Program();
    }
    // The start-up has passed both of its rounds: another user's process and a folder of the name stay.
    EXPECT_TRUE(nobody.Running());
    EXPECT_EQ(nobody.Log(), "ready\n");
    EXPECT_TRUE(inFolder.Running());
    EXPECT_EQ(inFolder.Log(), "ready\n");
    // Vexmora never ends itself, and ends cleanly when asked.
    ASSERT_EQ(WaitForSingleObject(self, 0), WAIT_TIMEOUT) << ReadStandInLog(dir + "/vexmora.out");
    ASSERT_TRUE(QvxAskProcessToEnd(GetProcessId(self)));
    ASSERT_EQ(WaitForSingleObject(self, 60000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(self, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(self);
}

TEST(VexmoraStart, EndsStrayProgramsByTheirOwnNamesOnly) {
    if (std::getenv("QVX_INSTANCES_DIR"))
        GTEST_SKIP() << "already inside";
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root for a PID namespace and a process of another user";
    const std::string unshare = QvxFindProgram("unshare"), setpriv = QvxFindProgram("setpriv");
    if (unshare.empty() || setpriv.empty())
        GTEST_SKIP() << "unshare and setpriv (util-linux) are not installed";
    TempDir dir("instances-");
    fs::permissions(dir.path(), fs::perms::all); // the other user's stand-in writes its log here
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string cmd =
        "QVX_INSTANCES_DIR='" + dir.path() + "' '" + unshare + "' --pid --fork --mount-proc '" + self +
        "' --gtest_filter=VexmoraStartInNamespace.* > '" + dir.file("inner.txt") + "' 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string inner = ReadStandInLog(dir.file("inner.txt"));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << inner;
    EXPECT_NE(inner.find("[  PASSED  ] 1 test"), std::string::npos) << inner;
}
