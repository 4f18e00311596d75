#include "platform/net/posix_socket_calls.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace qvx_net {

namespace {

// Winsock's MSG_ bits (the same numbers as here, except MSG_WAITALL).
constexpr int kWinsockOob = 0x1;
constexpr int kWinsockPeek = 0x2;
constexpr int kWinsockDontRoute = 0x4;
constexpr int kWinsockWaitAll = 0x8;

int Flags(int winsock) {
    int flags = 0;
    if (winsock & kWinsockOob)
        flags |= MSG_OOB;
    if (winsock & kWinsockPeek)
        flags |= MSG_PEEK;
    if (winsock & kWinsockDontRoute)
        flags |= MSG_DONTROUTE;
    if (winsock & kWinsockWaitAll)
        flags |= MSG_WAITALL;
    return flags;
}

sockaddr_in Address(uint32_t address, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = port;
    a.sin_addr.s_addr = address;
    return a;
}

void Take(const sockaddr_in& a, uint32_t* address, uint16_t* port) {
    if (address)
        *address = a.sin_addr.s_addr;
    if (port)
        *port = a.sin_port;
}

} // namespace

int PosixSocket(int af, int type, int protocol) {
    if (af != 2) {
        errno = EAFNOSUPPORT;
        return -1;
    }
    int kind = type == 1 ? SOCK_STREAM : type == 2 ? SOCK_DGRAM : -1;
    if (kind < 0) {
        errno = ESOCKTNOSUPPORT;
        return -1;
    }
    return ::socket(AF_INET, kind | SOCK_CLOEXEC, protocol);
}

int PosixClose(int fd) {
    return ::close(fd);
}

int PosixShutdown(int fd, int how) {
    return ::shutdown(fd, how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR);
}

int PosixBind(int fd, uint32_t address, uint16_t port) {
    sockaddr_in a = Address(address, port);
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
}

int PosixListen(int fd, int backlog) {
    return ::listen(fd, backlog);
}

int PosixAccept(int fd, uint32_t* address, uint16_t* port) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    int s = ::accept4(fd, reinterpret_cast<sockaddr*>(&a), &len, SOCK_CLOEXEC);
    if (s >= 0)
        Take(a, address, port);
    return s;
}

int PosixConnect(int fd, uint32_t address, uint16_t port) {
    sockaddr_in a = Address(address, port);
    return ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
}

int PosixSend(int fd, const void* data, int length, int flags) {
    return static_cast<int>(::send(fd, data, static_cast<size_t>(length), Flags(flags) | MSG_NOSIGNAL));
}

int PosixSendTo(int fd, const void* data, int length, int flags, uint32_t address, uint16_t port) {
    sockaddr_in a = Address(address, port);
    return static_cast<int>(::sendto(fd, data, static_cast<size_t>(length), Flags(flags) | MSG_NOSIGNAL,
                                     reinterpret_cast<const sockaddr*>(&a), sizeof a));
}

int PosixRecv(int fd, void* buffer, int length, int flags) {
    return static_cast<int>(::recv(fd, buffer, static_cast<size_t>(length), Flags(flags)));
}

int PosixRecvFrom(int fd, void* buffer, int length, int flags, uint32_t* address, uint16_t* port) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    int n = static_cast<int>(::recvfrom(fd, buffer, static_cast<size_t>(length), Flags(flags),
                                        reinterpret_cast<sockaddr*>(&a), &len));
    if (n >= 0)
        Take(a, address, port);
    return n;
}

int PosixSetOption(int fd, SocketOption option, int value) {
    int level = SOL_SOCKET;
    int name = 0;
    switch (option) {
    case SocketOption::ReuseAddress:
        name = SO_REUSEADDR;
        break;
    case SocketOption::KeepAlive:
        name = SO_KEEPALIVE;
        break;
    case SocketOption::Broadcast:
        name = SO_BROADCAST;
        break;
    case SocketOption::SendBuffer:
        name = SO_SNDBUF;
        break;
    case SocketOption::ReceiveBuffer:
        name = SO_RCVBUF;
        break;
    case SocketOption::NoDelay:
        level = IPPROTO_TCP;
        name = TCP_NODELAY;
        break;
    }
    return ::setsockopt(fd, level, name, &value, sizeof value);
}

int PosixSetTimeout(int fd, bool receive, uint32_t milliseconds) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(milliseconds / 1000);
    tv.tv_usec = static_cast<suseconds_t>((milliseconds % 1000) * 1000);
    return ::setsockopt(fd, SOL_SOCKET, receive ? SO_RCVTIMEO : SO_SNDTIMEO, &tv, sizeof tv);
}

int PosixGetName(int fd, uint32_t* address, uint16_t* port) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return -1;
    Take(a, address, port);
    return 0;
}

int PosixBytesWaiting(int fd, int* count) {
    int n = 0;
    if (::ioctl(fd, FIONREAD, &n) != 0)
        return -1;
    *count = n;
    return 0;
}

int PosixLastError() {
    return errno;
}

bool PosixIsTimeout(int err) {
    return err == EAGAIN || err == EWOULDBLOCK;
}

bool PosixIsInterrupted(int err) {
    return err == EINTR;
}

int PosixToWinsockError(int err) {
    switch (err) {
    case EINTR:
        return 10004;
    case EBADF:
        return 10009;
    case EACCES:
    case EPERM:
        return 10013;
    case EFAULT:
        return 10014;
    case EINVAL:
        return 10022;
    case EMFILE:
    case ENFILE:
        return 10024;
    case EAGAIN:
        return 10035;
    case EINPROGRESS:
        return 10036;
    case EALREADY:
        return 10037;
    case ENOTSOCK:
        return 10038;
    case EDESTADDRREQ:
        return 10039;
    case EMSGSIZE:
        return 10040;
    case EPROTOTYPE:
        return 10041;
    case ENOPROTOOPT:
        return 10042;
    case EPROTONOSUPPORT:
        return 10043;
    case ESOCKTNOSUPPORT:
        return 10044;
    case EOPNOTSUPP:
        return 10045;
    case EPFNOSUPPORT:
        return 10046;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRINUSE:
        return 10048;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETUNREACH:
        return 10051;
    case ENETRESET:
        return 10052;
    case ECONNABORTED:
        return 10053;
    case ECONNRESET:
    case EPIPE:
        return 10054;
    case ENOBUFS:
    case ENOMEM:
        return 10055;
    case EISCONN:
        return 10056;
    case ENOTCONN:
        return 10057;
    case ESHUTDOWN:
        return 10058;
    case ETIMEDOUT:
        return 10060;
    case ECONNREFUSED:
        return 10061;
    case EHOSTDOWN:
        return 10064;
    case EHOSTUNREACH:
        return 10065;
    default:
        return err;
    }
}

uint32_t PosixInetAddr(const char* text) {
    return ::inet_addr(text);
}

void PosixInetNtoa(uint32_t address, char* text, size_t size) {
    in_addr a{};
    a.s_addr = address;
    if (!::inet_ntop(AF_INET, &a, text, static_cast<socklen_t>(size)) && size > 0)
        text[0] = '\0';
}

} // namespace qvx_net
