#pragma once
// A program of the test's own in the background (a window manager, a player, a server), started with
// the test's environment or one of its own and ended with the object.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

class BackgroundProgram {
public:
    // The program by its path or its name on PATH, then its arguments; not started without a program.
    explicit BackgroundProgram(std::vector<std::string> args, char** env = environ) {
        if (args.empty() || args[0].empty())
            return;
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, argv[0], nullptr, nullptr, argv.data(), env) != 0)
            m_pid = -1;
    }
    ~BackgroundProgram() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;
    bool Started() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};
