#pragma once
// A virtual X display of a test's own: Xvfb on a free display number, loopback only, started by the
// test and ended with it. Available() is false (and the test skips) when Xvfb is not installed.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

class XvfbDisplay {
public:
    explicit XvfbDisplay(const char* screen = "1280x1024x24") {
        m_binary = Find("Xvfb");
        if (m_binary.empty())
            return;
        // Every number from 140 to 999 once, in steps of 7 from one that the process id chooses (7 and
        // 860 have no common factor), so that tests started together mostly try different ones.
        constexpr int kFirst = 140, kNumbers = 860;
        const int from = static_cast<int>(getpid() % kNumbers);
        for (int i = 0; i < kNumbers && m_pid <= 0; ++i) {
            const int n = kFirst + (from + 7 * i) % kNumbers;
            std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
            struct stat st;
            if (stat(lock.c_str(), &st) == 0 || stat(sock.c_str(), &st) == 0)
                continue;
            std::string disp = ":" + std::to_string(n);
            pid_t pid = fork();
            if (pid == 0) {
                execl(m_binary.c_str(), "Xvfb", disp.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                      "-nolisten", "unix-abstract", static_cast<char*>(nullptr));
                _exit(127);
            }
            if (pid < 0)
                return;
            // Ready when its socket exists and its lock names it; gone again when the number was taken
            // meanwhile (the socket is then another test's server, which must not be taken for ours).
            bool ended = false;
            for (int wait = 0; wait < 200; ++wait) {
                if (stat(sock.c_str(), &st) == 0 && LockHolder(lock) == pid) {
                    m_pid = pid;
                    m_name = disp;
                    break;
                }
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid) {
                    ended = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            if (m_pid <= 0) {
                const bool ours = LockHolder(lock) == pid;
                // An ended server's id may belong to another process by now.
                if (!ended) {
                    kill(pid, SIGTERM);
                    waitpid(pid, nullptr, 0);
                }
                // A server ended while it started may leave its lock and socket: they would keep the
                // number from every later test.
                if (ours && LockHolder(lock) == pid) {
                    unlink(lock.c_str());
                    unlink(sock.c_str());
                }
            }
        }
    }
    ~XvfbDisplay() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool Installed() const { return !m_binary.empty(); }
    bool Running() const { return m_pid > 0; }
    // ":N"
    const std::string& Name() const { return m_name; }
    // The server's process id, or -1 while it does not run.
    pid_t Pid() const { return m_pid; }

    // The process id that an X server's lock file names (its text is the id), or -1.
    static pid_t LockHolder(const std::string& lock) {
        FILE* f = fopen(lock.c_str(), "r");
        if (!f)
            return -1;
        long id = -1;
        if (fscanf(f, "%ld", &id) != 1)
            id = -1;
        fclose(f);
        return static_cast<pid_t>(id);
    }

    // A program on PATH, or "".
    static std::string Find(const char* name) {
        const char* path = getenv("PATH");
        std::string p = path ? path : "/usr/bin:/bin";
        size_t start = 0;
        while (start <= p.size()) {
            size_t end = p.find(':', start);
            std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
            std::string full = (dir.empty() ? "." : dir) + "/" + name;
            if (access(full.c_str(), X_OK) == 0)
                return full;
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return "";
    }

private:
    std::string m_binary;
    std::string m_name;
    pid_t m_pid = -1;
};
