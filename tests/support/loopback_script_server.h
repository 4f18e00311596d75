#pragma once
// A test's own server process: a Python script of tests/support/ run with /usr/bin/python3 that binds
// 127.0.0.1 on a free port and prints the port as its first line. Only this process is ended afterwards,
// by its id.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/ftp_test_server.h"

class LoopbackScriptServer {
public:
    LoopbackScriptServer(const std::string& script, const std::vector<std::string>& args) {
        KeepLoopbackDirect();
        int out[2];
        if (pipe(out) != 0)
            return;
        const std::string path = std::string(kSourceDir) + "/tests/support/" + script;
        std::vector<std::string> all = {"python3", path};
        all.insert(all.end(), args.begin(), args.end());
        m_pid = fork();
        if (m_pid == 0) {
            if (FILE* null = std::freopen("/dev/null", "w", stderr))
                (void)null;
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            for (std::string& a : all)
                argv.push_back(&a[0]);
            argv.push_back(nullptr);
            execv("/usr/bin/python3", argv.data());
            _exit(127);
        }
        close(out[1]);
        std::string line;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_pid > 0 && std::chrono::steady_clock::now() < until) {
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, 200) <= 0)
                continue;
            char c = 0;
            if (read(out[0], &c, 1) != 1)
                break;
            if (c == '\n') {
                m_port = std::atoi(line.c_str());
                break;
            }
            line += c;
        }
        close(out[0]);
    }
    ~LoopbackScriptServer() { Stop(); }
    LoopbackScriptServer(const LoopbackScriptServer&) = delete;
    LoopbackScriptServer& operator=(const LoopbackScriptServer&) = delete;

    void Stop() {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (waitpid(m_pid, &status, WNOHANG) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }
    bool running() const { return m_port > 0; }
    int port() const { return m_port; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path;
    }

private:
    pid_t m_pid = -1;
    int m_port = 0;
};
