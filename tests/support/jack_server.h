#pragma once
// A JACK server of a test's own: `jackd -d dummy` (no sound card, real-time pacing by the clock) under
// a server name unique to the process and the object, made the process's default server
// (JACK_DEFAULT_SERVER) while the object lives. Only this server's process is ended afterwards. The
// object holds the JACK test lock for its whole life.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/jack_test_lock.h"

class JackServer {
public:
    // Waits at most 10 s for the server to answer `jack_lsp`.
    JackServer(int rate, int playbackPorts, int capturePorts = 2, int period = 1024) {
        static int serial = 0;
        m_name = "qvxtest" + std::to_string(getpid()) + "_" + std::to_string(++serial);
        const char* old = std::getenv("JACK_DEFAULT_SERVER");
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
        const std::string r = std::to_string(rate), p = std::to_string(playbackPorts),
                          c = std::to_string(capturePorts), b = std::to_string(period);
        m_pid = fork();
        if (m_pid == 0) {
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execlp("jackd", "jackd", "-r", "-n", m_name.c_str(), "-d", "dummy", "-r", r.c_str(), "-p", b.c_str(),
                   "-P", p.c_str(), "-C", c.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 100 && m_pid > 0; ++i) {
            std::string cmd = "jack_lsp -s '" + m_name + "' >/dev/null 2>&1";
            if (std::system(cmd.c_str()) == 0) {
                m_running = true;
                break;
            }
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~JackServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            for (int i = 0; i < 100 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (waitpid(m_pid, &status, WNOHANG) == 0) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
            }
        }
        if (m_hadOld)
            setenv("JACK_DEFAULT_SERVER", m_old.c_str(), 1);
        else
            unsetenv("JACK_DEFAULT_SERVER");
    }
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    bool running() const { return m_running; }
    const std::string& name() const { return m_name; }

private:
    JackTestLock m_lock; // first: taken before the server starts, released after it has ended
    std::string m_name, m_old;
    bool m_hadOld = false;
    bool m_running = false;
    pid_t m_pid = -1;
};
