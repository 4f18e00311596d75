#pragma once
// A server on 127.0.0.1 that answers as a test or fuzz target scripts it: it listens on a port of the
// system's choice for its lifetime, and Serve() runs a handler on every connection that comes in, one at
// a time on a thread of its own, until Stop(). The handler reads and writes the socket; a peer that
// says nothing for a tenth of a second when a line is awaited is given up, so that no script can hold
// the run.
#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace loopback_socket {

// Waits up to the time for the socket to be readable; false when it is not.
inline bool Readable(int fd, int milliseconds = 100) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, milliseconds) == 1;
}

// Reads what the peer sends, up to the end of the line (without its CR LF); false when it closed or
// said nothing in time.
inline bool ReadLine(int fd, std::string& line) {
    line.clear();
    char c = 0;
    while (line.size() < 4096) {
        if (!Readable(fd) || recv(fd, &c, 1, 0) != 1)
            return false;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
        line += c;
    }
    return true;
}

inline void SendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

// Connects to a port of this machine's loopback; -1 when that fails.
inline int ConnectLoopback(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

class Server {
public:
    Server() {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(m_fd, 8) != 0 ||
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &length) != 0)
            std::abort();
        m_port = ntohs(a.sin_port);
    }
    int port() const { return m_port; }

    // Serves every connection with the handler (one at a time, in their order) until Stop.
    void Serve(std::function<void(int)> handler) {
        m_stop = false;
        m_thread = std::thread([this, handler] {
            while (!m_stop) {
                pollfd p{m_fd, POLLIN, 0};
                if (poll(&p, 1, 5) != 1)
                    continue;
                const int client = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0)
                    continue;
                handler(client);
                close(client);
            }
        });
    }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    ~Server() {
        Stop();
        close(m_fd);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

private:
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace loopback_socket
