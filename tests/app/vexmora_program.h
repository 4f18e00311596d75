#pragma once
// Runs the program itself, headless, as a new user would: a copy named vexmora-<id> in a program
// folder of its own, with fresh home, configuration and documents folders.
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"

extern char** environ;

class Program {
public:
    explicit Program(const TempDir& dir) : m_dir(dir) {
        std::filesystem::create_directories(Bin());
        std::filesystem::create_directories(Docs());
        std::filesystem::create_directories(dir.file("home"));
        std::filesystem::create_directories(dir.file("config"));
        m_program = Bin() + "/vexmora-" + std::to_string(getpid()) + "-" +
                    std::filesystem::path(dir.path()).filename().string();
        std::filesystem::create_hard_link(kVexmoraProgram, m_program);
    }
    std::string Bin() const { return m_dir.file("bin"); }
    std::string Docs() const { return m_dir.file("docs"); }

    void Start(std::vector<std::string> args, const std::vector<std::string>& extraEnv = {}) {
        args.insert(args.begin(), m_program);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        std::vector<std::string> env = {
            "HOME=" + m_dir.file("home"),      "QVX_CONFIG_HOME=" + m_dir.file("config"),
            "XDG_DOCUMENTS_DIR=" + Docs(),     "XDG_CONFIG_HOME=" + m_dir.file("home"),
            "XDG_RUNTIME_DIR=" + m_dir.path(), "LANG=C"};
        // QVX_FFT_PLANNING too: the program makes its measured transform plans when its input opens, a
        // few tenths of a second per size inside a peer's command, longer than a test waits for an answer.
        // TSAN_OPTIONS: in the thread checker's build the program's reports go where the run collects
        // them, with the run's suppressions.
        for (const char* keep : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS",
                                 "TMPDIR", "QVX_FFT_PLANNING"})
            if (const char* v = getenv(keep))
                env.push_back(std::string(keep) + "=" + v);
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(&e[0]);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, m_dir.file("stderr.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_EQ(posix_spawn(&m_pid, m_program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    // The exit code, or -1 when it had not ended within the time.
    int Wait(int seconds) {
        for (int i = 0; i < seconds * 20; ++i) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    bool WaitFor(const std::function<bool()>& ready, int seconds) {
        for (int i = 0; i < seconds * 20; ++i) {
            if (ready())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void Signal(int sig) { kill(m_pid, sig); }
    pid_t Pid() const { return m_pid; }
    std::string Stderr() const {
        std::ifstream in(m_dir.file("stderr.txt"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Every registry store file's text.
    std::string Registry() const {
        std::string all;
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_dir.file("config")))
            if (e.is_regular_file()) {
                std::ifstream in(e.path());
                std::stringstream s;
                s << in.rdbuf();
                all += s.str();
            }
        return all;
    }
    ~Program() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

private:
    const TempDir& m_dir;
    std::string m_program;
    pid_t m_pid = 0;
};
