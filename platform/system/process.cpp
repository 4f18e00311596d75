#include "platform/system/process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "platform/system/error_text.h"
#include "platform/system/handle.h"
#include "platform/system/last_error.h"

extern char** environ;

namespace {

// Fields guarded by the wait lock.
struct ProcessObject : QvxKernelObject {
    pid_t pid = 0;
    std::vector<std::string> removeWhenEnded; // read by the reaper only
    bool exited = false; // the program has ended (it may not be reaped yet, so its pid is still ours)
    DWORD exitCode = STILL_ACTIVE;
    bool IsSignaled() const override { return exited; }
};

void Reap(std::shared_ptr<ProcessObject> object) {
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    // Look first without reaping, so that the pid cannot be reused while TerminateProcess may still use it.
    while (waitid(P_PID, static_cast<id_t>(object->pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    // The program has ended: its files go before anyone waiting learns of the end.
    for (const std::string& file : object->removeWhenEnded)
        unlink(file.c_str());
    int status = 0;
    QvxChangeSignalState([&] {
        object->exited = true;
        while (waitpid(object->pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status))
            object->exitCode = static_cast<DWORD>(WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            object->exitCode = 128u + static_cast<DWORD>(WTERMSIG(status));
        else
            object->exitCode = 0;
    });
}

// Writes the text into the pipe and closes it; a program that ends without reading it makes the
// write fail (EPIPE) instead of raising SIGPIPE in this process.
void FeedInput(int fd, std::string text) {
    sigset_t pipeSignal, before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    // A SIGPIPE raised for this thread is taken back before the mask is restored.
    timespec zero{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &zero) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string QvxFindProgram(const std::string& name) {
    if (name.empty())
        return "";
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 && !IsFolder(name) ? name : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0 && !IsFolder(candidate))
            return candidate;
        start = end + 1;
    }
    return "";
}

HANDLE QvxStartProcess(const QvxProcessStart& start, DWORD* processId) {
    if (start.argv.empty() && start.program.empty()) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return nullptr;
    }
    std::string program = start.program.empty() ? QvxFindProgram(start.argv[0]) : start.program;
    if (program.empty()) {
        SetLastError(static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        return nullptr;
    }
    if (!start.workingFolder.empty() && !IsFolder(start.workingFolder)) {
        SetLastError(ERROR_DIRECTORY);
        return nullptr;
    }
    std::vector<std::string> args = start.argv;
    if (args.empty())
        args.push_back(program);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);

    int inputPipe[2] = {-1, -1};
    if (start.feedInput && pipe2(inputPipe, O_CLOEXEC) != 0) {
        SetLastError(QvxErrorFromErrno(errno));
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!start.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, start.workingFolder.c_str());
    if (start.hidden) {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    if (start.feedInput)
        posix_spawn_file_actions_adddup2(&actions, inputPipe[0], 0);
    if (!start.outputFile.empty())
        posix_spawn_file_actions_addopen(&actions, 1, start.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child starts with default signal handling, whatever the caller has blocked or ignored.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (start.feedInput)
        close(inputPipe[0]);
    if (rc != 0) {
        if (start.feedInput)
            close(inputPipe[1]);
        SetLastError(QvxErrorFromErrno(rc));
        return nullptr;
    }
    if (start.feedInput) {
        try {
            std::thread(FeedInput, inputPipe[1], start.input).detach();
        } catch (const std::system_error&) {
            close(inputPipe[1]); // the program sees an empty input
        }
    }
    auto object = std::make_shared<ProcessObject>();
    object->pid = pid;
    object->removeWhenEnded = start.removeWhenEnded;
    try {
        std::thread(Reap, object).detach();
    } catch (const std::system_error&) {
        // Without a reaper nobody would ever see the end; wait here instead of leaving a zombie.
        Reap(object);
    }
    if (processId)
        *processId = static_cast<DWORD>(pid);
    return QvxCreateHandle(object);
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
    auto object = QvxGetHandleObjectAs<ProcessObject>(hProcess);
    if (!object || !lpExitCode) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(QvxWaitLock());
    *lpExitCode = object->exitCode;
    return TRUE;
}

DWORD GetProcessId(HANDLE hProcess) {
    auto object = QvxGetHandleObjectAs<ProcessObject>(hProcess);
    if (!object)
        return 0;
    std::lock_guard<std::mutex> lock(QvxWaitLock());
    return static_cast<DWORD>(object->pid);
}

BOOL TerminateProcess(HANDLE hProcess, UINT) {
    auto object = QvxGetHandleObjectAs<ProcessObject>(hProcess);
    if (!object) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(QvxWaitLock());
    if (object->exited) {
        SetLastError(static_cast<DWORD>(ERROR_ACCESS_DENIED));
        return FALSE;
    }
    return kill(object->pid, SIGKILL) == 0;
}

std::vector<DWORD> QvxListProcessIds() {
    std::vector<DWORD> ids;
    DIR* dir = opendir("/proc");
    if (!dir)
        return ids;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        long id = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && id > 0)
            ids.push_back(static_cast<DWORD>(id));
    }
    closedir(dir);
    return ids;
}

std::string QvxGetProcessImagePath(DWORD processId) {
    std::string link = "/proc/" + std::to_string(processId) + "/exe";
    char buf[4096];
    ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
    if (n <= 0)
        return "";
    std::string path(buf, static_cast<size_t>(n));
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() &&
        path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    return path;
}

bool QvxIsProcessOfCurrentUser(DWORD processId) {
    struct stat st;
    std::string dir = "/proc/" + std::to_string(processId);
    // The real user of the process owns its /proc folder.
    return stat(dir.c_str(), &st) == 0 && st.st_uid == getuid();
}

namespace {

bool SignalOwnProcess(DWORD processId, int sig) {
    if (processId == 0 || static_cast<pid_t>(processId) == getpid() || !QvxIsProcessOfCurrentUser(processId))
        return false;
    return kill(static_cast<pid_t>(processId), sig) == 0;
}

} // namespace

bool QvxTerminateProcessById(DWORD processId) {
    return SignalOwnProcess(processId, SIGKILL);
}

bool QvxAskProcessToEnd(DWORD processId) {
    return SignalOwnProcess(processId, SIGTERM);
}

bool QvxIsProcessRunning(DWORD processId) {
    if (processId == 0)
        return false;
    std::string stat = "/proc/" + std::to_string(processId) + "/stat";
    int fd = open(stat.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[512];
    ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (n <= 0)
        return false;
    buf[n] = '\0';
    // "pid (name) state ...": the name may hold blanks and parentheses, the state follows the last ')'.
    const char* paren = std::strrchr(buf, ')');
    if (!paren || paren[1] != ' ')
        return false;
    const char state = paren[2];
    return state != 'Z' && state != 'X' && state != 'x';
}

std::vector<std::string> QvxSplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = commandLine.size();
    while (true) {
        while (i < n && (commandLine[i] == ' ' || commandLine[i] == '\t'))
            ++i;
        if (i >= n)
            break;
        std::string arg;
        bool quoted = false;
        while (i < n && (quoted || (commandLine[i] != ' ' && commandLine[i] != '\t'))) {
            if (commandLine[i] == '\\') {
                size_t slashes = 0;
                while (i < n && commandLine[i] == '\\') {
                    ++slashes;
                    ++i;
                }
                if (i < n && commandLine[i] == '"') {
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2) {
                        arg.push_back('"');
                        ++i;
                    }
                } else {
                    arg.append(slashes, '\\');
                }
            } else if (commandLine[i] == '"') {
                if (quoted && i + 1 < n && commandLine[i + 1] == '"') {
                    arg.push_back('"'); // "" inside quotes is a literal quote
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg.push_back(commandLine[i++]);
            }
        }
        args.push_back(arg);
    }
    return args;
}
