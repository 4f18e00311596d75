#pragma once
// An FTP server of a test's own (tests/support/ftp_server.py on pyftpdlib): 127.0.0.1, a free port, its
// own root folder, user and password. Only this server's process is ended afterwards, by its id.
// events() lists what the server saw: "connect" per connection, "stor <path>" per stored file.
#include "tests/support/build_paths.h"
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A proxy of the environment must not take the tests' connections away from loopback.
inline void KeepLoopbackDirect() {
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("NO_PROXY", "127.0.0.1", 1);
}

class FtpTestServer {
public:
    // refuseName/refuseCount: the server refuses the first uploads of that file name.
    FtpTestServer(const std::string& root, const std::string& user, const std::string& password,
                  const std::string& eventsFile, const std::string& refuseName = std::string(),
                  int refuseCount = 0)
        : m_events(eventsFile) {
        KeepLoopbackDirect();
        int out[2];
        if (pipe(out) != 0)
            return;
        const std::string script = std::string(kSourceDir) + "/tests/support/ftp_server.py";
        const std::string count = std::to_string(refuseCount);
        m_pid = fork();
        if (m_pid == 0) {
            // The server never holds the test's standard error (a death test waits for its end).
            if (FILE* null = std::freopen("/dev/null", "w", stderr))
                (void)null;
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            if (refuseName.empty())
                execl("/usr/bin/python3", "python3", script.c_str(), root.c_str(), user.c_str(),
                      password.c_str(), eventsFile.c_str(), static_cast<char*>(nullptr));
            else
                execl("/usr/bin/python3", "python3", script.c_str(), root.c_str(), user.c_str(),
                      password.c_str(), eventsFile.c_str(), refuseName.c_str(), count.c_str(),
                      static_cast<char*>(nullptr));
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
    ~FtpTestServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            for (int i = 0; i < 100 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (waitpid(m_pid, &status, WNOHANG) == 0) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
            }
        }
    }
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    bool running() const { return m_port > 0; }
    int port() const { return m_port; }
    std::vector<std::string> events() const {
        std::vector<std::string> lines;
        std::ifstream in(m_events);
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }
    int count(const std::string& event) const {
        int n = 0;
        for (const std::string& l : events())
            n += l == event ? 1 : 0;
        return n;
    }

private:
    std::string m_events;
    pid_t m_pid = -1;
    int m_port = 0;
};

// A port on 127.0.0.1 that refuses connections: bound once to find it free, then closed.
inline int RefusingLoopbackPort() {
    KeepLoopbackDirect();
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}
