#include "platform/net/winsock.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/net/posix_socket_calls.h"
#include "platform/system/last_error.h"

using namespace qvx_net;

namespace {

// One socket. The descriptor is closed when the last user lets go of the entry, so a thread still
// blocked on it never finds its number handed to another socket.
struct Entry {
    int fd = -1;
    std::atomic<bool> closed{false};
    std::atomic<bool> sendShut{false};
    ~Entry() { PosixClose(fd); }
};

struct SocketTable {
    std::mutex mutex;
    std::unordered_map<SOCKET, std::shared_ptr<Entry>> entries;
    SOCKET next = 0x100; // numbers are never used twice
};

SocketTable& Table() {
    static auto* t = new SocketTable; // never destroyed: threads may close sockets during exit
    return *t;
}

std::atomic<int> g_starts{0};

int Fail(int code) {
    SetLastError(static_cast<DWORD>(code));
    return SOCKET_ERROR;
}

std::shared_ptr<Entry> Find(SOCKET s) {
    SocketTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.entries.find(s);
    if (it == t.entries.end())
        return nullptr;
    return it->second;
}

SOCKET Register(int fd) {
    auto entry = std::make_shared<Entry>();
    entry->fd = fd;
    SocketTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    SOCKET s = t.next++;
    t.entries.emplace(s, std::move(entry));
    return s;
}

// The code of a failed call on the entry: a socket closed under the caller ends its call with WSAEINTR.
int FailedCall(const Entry& e, int err, bool receive) {
    if (e.closed)
        return Fail(WSAEINTR);
    if (receive && PosixIsTimeout(err))
        return Fail(WSAETIMEDOUT);
    if (e.sendShut && PosixToWinsockError(err) == WSAECONNRESET)
        return Fail(WSAESHUTDOWN);
    return Fail(PosixToWinsockError(err));
}

bool TakeAddress(const sockaddr* name, int namelen, uint32_t* address, uint16_t* port) {
    if (!name || namelen < static_cast<int>(sizeof(sockaddr_in))) {
        Fail(WSAEFAULT);
        return false;
    }
    sockaddr_in a;
    std::memcpy(&a, name, sizeof a);
    if (a.sin_family != AF_INET) {
        Fail(WSAEAFNOSUPPORT);
        return false;
    }
    *address = a.sin_addr.s_addr;
    *port = a.sin_port;
    return true;
}

// One send or receive, made again after a signal while the socket stays open; its Winsock result.
template <class F> int Transfer(const Entry& e, bool receive, F call) {
    for (;;) {
        int n = call();
        // The wake-up of closesocket looks like an orderly end of the stream.
        if (n > 0 || (n == 0 && !(receive && e.closed)))
            return n;
        int err = n < 0 ? PosixLastError() : 0;
        if (n < 0 && !e.closed && PosixIsInterrupted(err))
            continue;
        return FailedCall(e, err, receive);
    }
}

void GiveAddress(uint32_t address, uint16_t port, sockaddr* name, int* namelen) {
    if (!name || !namelen || *namelen < static_cast<int>(sizeof(sockaddr_in)))
        return;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = port;
    a.sin_addr.s_addr = address;
    std::memcpy(name, &a, sizeof a);
    *namelen = sizeof a;
}

} // namespace

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
    if (!lpWSAData)
        return WSAEFAULT;
    std::memset(lpWSAData, 0, sizeof *lpWSAData);
    lpWSAData->wVersion = wVersionRequested > 0x0202 ? 0x0202 : wVersionRequested;
    lpWSAData->wHighVersion = 0x0202;
    std::strcpy(lpWSAData->szDescription, "POSIX sockets");
    std::strcpy(lpWSAData->szSystemStatus, "Running");
    ++g_starts;
    return 0;
}

int WSACleanup() {
    int n = g_starts.load();
    while (n > 0)
        if (g_starts.compare_exchange_weak(n, n - 1))
            return 0;
    return Fail(WSANOTINITIALISED);
}

int WSAGetLastError() {
    return static_cast<int>(GetLastError());
}

void WSASetLastError(int iError) {
    SetLastError(static_cast<DWORD>(iError));
}

int QvxWinsockStartCount() {
    return g_starts.load();
}

SOCKET socket(int af, int type, int protocol) {
    int fd = PosixSocket(af, type, protocol);
    if (fd < 0) {
        Fail(PosixToWinsockError(PosixLastError()));
        return INVALID_SOCKET;
    }
    return Register(fd);
}

int closesocket(SOCKET s) {
    std::shared_ptr<Entry> entry;
    {
        SocketTable& t = Table();
        std::lock_guard<std::mutex> lock(t.mutex);
        auto it = t.entries.find(s);
        if (it == t.entries.end())
            return Fail(WSAENOTSOCK);
        entry = std::move(it->second);
        t.entries.erase(it);
    }
    entry->closed = true;
    // Wakes accept, recv and connect in other threads; the descriptor closes with the last user.
    PosixShutdown(entry->fd, SD_BOTH);
    return 0;
}

int shutdown(SOCKET s, int how) {
    auto e = Find(s);
    if (!e)
        return Fail(WSAENOTSOCK);
    if (how != SD_RECEIVE && how != SD_SEND && how != SD_BOTH)
        return Fail(WSAEINVAL);
    if (PosixShutdown(e->fd, how) != 0)
        return FailedCall(*e, PosixLastError(), false);
    if (how != SD_RECEIVE)
        e->sendShut = true;
    return 0;
}

int bind(SOCKET s, const sockaddr* name, int namelen) {
    auto e = Find(s);
    if (!e)
        return Fail(WSAENOTSOCK);
    uint32_t address;
    uint16_t port;
    if (!TakeAddress(name, namelen, &address, &port))
        return SOCKET_ERROR;
    if (PosixBind(e->fd, address, port) != 0)
        return FailedCall(*e, PosixLastError(), false);
    return 0;
}

int listen(SOCKET s, int backlog) {
    auto e = Find(s);
    if (!e)
        return Fail(WSAENOTSOCK);
    if (PosixListen(e->fd, backlog < 0 ? 0 : backlog) != 0)
        return FailedCall(*e, PosixLastError(), false);
    return 0;
}

SOCKET accept(SOCKET s, sockaddr* addr, int* addrlen) {
    auto e = Find(s);
    if (!e) {
        Fail(WSAENOTSOCK);
        return INVALID_SOCKET;
    }
    for (;;) {
        uint32_t address = 0;
        uint16_t port = 0;
        int fd = PosixAccept(e->fd, &address, &port);
        if (fd >= 0) {
            if (e->closed) {
                PosixClose(fd);
                Fail(WSAEINTR);
                return INVALID_SOCKET;
            }
            GiveAddress(address, port, addr, addrlen);
            return Register(fd);
        }
        int err = PosixLastError();
        // The receive time-out does not end an accept on Windows.
        if (!e->closed && (PosixIsInterrupted(err) || PosixIsTimeout(err)))
            continue;
        FailedCall(*e, err, false);
        return INVALID_SOCKET;
    }
}

int connect(SOCKET s, const sockaddr* name, int namelen) {
    auto e = Find(s);
    if (!e)
        return Fail(WSAENOTSOCK);
    uint32_t address;
    uint16_t port;
    if (!TakeAddress(name, namelen, &address, &port))
        return SOCKET_ERROR;
    if (PosixConnect(e->fd, address, port) != 0)
        return FailedCall(*e, PosixLastError(), false);
    if (e->closed)
        return Fail(WSAEINTR);
    return 0;
}

int send(SOCKET s, const char* buf, int len, int flags) {
    auto e = Find(s);
    if (!e)
        return Fail(WSAENOTSOCK);
    if (len < 0 || (!buf && len > 0))
        return Fail(WSAEFAULT);
    return Transfer(*e, false, [&] { return PosixSend(e->fd, buf, len, flags); });
}

int sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int tolen) {
    auto e = Find(s);
    if (!e)
        return Fail(WSAENOTSOCK);
    if (len < 0 || (!buf && len > 0))
        return Fail(WSAEFAULT);
    uint32_t address;
    uint16_t port;
    if (!TakeAddress(to, tolen, &address, &port))
        return SOCKET_ERROR;
    return Transfer(*e, false, [&] { return PosixSendTo(e->fd, buf, len, flags, address, port); });
}

int recv(SOCKET s, char* buf, int len, int flags) {
    auto e = Find(s);
    if (!e)
        return Fail(WSAENOTSOCK);
    if (len < 0 || (!buf && len > 0))
        return Fail(WSAEFAULT);
    return Transfer(*e, true, [&] { return PosixRecv(e->fd, buf, len, flags); });
}

int recvfrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromlen) {
    auto e = Find(s);
    if (!e)
        return Fail(WSAENOTSOCK);
    if (len < 0 || (!buf && len > 0))
        return Fail(WSAEFAULT);
    uint32_t address = 0;
    uint16_t port = 0;
    int n = Transfer(*e, true, [&] { return PosixRecvFrom(e->fd, buf, len, flags, &address, &port); });
    if (n >= 0)
        GiveAddress(address, port, from, fromlen);
    return n;
}

int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen) {
    auto e = Find(s);
    if (!e)
        return Fail(WSAENOTSOCK);
    if (!optval || optlen < static_cast<int>(sizeof(int)))
        return Fail(WSAEFAULT);
    int value;
    std::memcpy(&value, optval, sizeof value);
    int r = -1;
    if (level == SOL_SOCKET) {
        switch (optname) {
        case SO_REUSEADDR:
            r = PosixSetOption(e->fd, SocketOption::ReuseAddress, value);
            break;
        case SO_KEEPALIVE:
            r = PosixSetOption(e->fd, SocketOption::KeepAlive, value);
            break;
        case SO_BROADCAST:
            r = PosixSetOption(e->fd, SocketOption::Broadcast, value);
            break;
        case SO_SNDBUF:
            r = PosixSetOption(e->fd, SocketOption::SendBuffer, value);
            break;
        case SO_RCVBUF:
            r = PosixSetOption(e->fd, SocketOption::ReceiveBuffer, value);
            break;
        case SO_RCVTIMEO:
        case SO_SNDTIMEO:
            // Winsock takes milliseconds as a DWORD.
            r = PosixSetTimeout(e->fd, optname == SO_RCVTIMEO, static_cast<uint32_t>(value));
            break;
        default:
            return Fail(WSAENOPROTOOPT);
        }
    } else if (level == IPPROTO_TCP && optname == TCP_NODELAY) {
        r = PosixSetOption(e->fd, SocketOption::NoDelay, value);
    } else {
        return Fail(WSAENOPROTOOPT);
    }
    if (r != 0)
        return FailedCall(*e, PosixLastError(), false);
    return 0;
}

int getsockname(SOCKET s, sockaddr* name, int* namelen) {
    auto e = Find(s);
    if (!e)
        return Fail(WSAENOTSOCK);
    if (!name || !namelen || *namelen < static_cast<int>(sizeof(sockaddr_in)))
        return Fail(WSAEFAULT);
    uint32_t address = 0;
    uint16_t port = 0;
    if (PosixGetName(e->fd, &address, &port) != 0)
        return FailedCall(*e, PosixLastError(), false);
    GiveAddress(address, port, name, namelen);
    return 0;
}

int ioctlsocket(SOCKET s, long cmd, ULONG* argp) {
    auto e = Find(s);
    if (!e)
        return Fail(WSAENOTSOCK);
    if (!argp)
        return Fail(WSAEFAULT);
    if (cmd != FIONREAD)
        return Fail(WSAEINVAL);
    int n = 0;
    if (PosixBytesWaiting(e->fd, &n) != 0)
        return FailedCall(*e, PosixLastError(), false);
    *argp = static_cast<ULONG>(n);
    return 0;
}

ULONG inet_addr(const char* cp) {
    if (!cp)
        return INADDR_NONE;
    return PosixInetAddr(cp);
}

char* inet_ntoa(in_addr in) {
    static thread_local char text[16];
    PosixInetNtoa(in.s_addr, text, sizeof text);
    return text;
}

const char* QvxWinsockErrorText(int code) {
    switch (code) {
    case WSAEINTR:
        return "Interrupted function call.";
    case WSAEBADF:
        return "File handle is not valid.";
    case WSAEACCES:
        return "Permission denied.";
    case WSAEFAULT:
        return "Bad address.";
    case WSAEINVAL:
        return "Invalid argument.";
    case WSAEMFILE:
        return "Too many open files.";
    case WSAEWOULDBLOCK:
        return "Resource temporarily unavailable.";
    case WSAEINPROGRESS:
        return "Operation now in progress.";
    case WSAEALREADY:
        return "Operation already in progress.";
    case WSAENOTSOCK:
        return "Socket operation on nonsocket.";
    case WSAEDESTADDRREQ:
        return "Destination address required.";
    case WSAEMSGSIZE:
        return "Message too long.";
    case WSAEPROTOTYPE:
        return "Protocol wrong type for socket.";
    case WSAENOPROTOOPT:
        return "Bad protocol option.";
    case WSAEPROTONOSUPPORT:
        return "Protocol not supported.";
    case WSAESOCKTNOSUPPORT:
        return "Socket type not supported.";
    case WSAEOPNOTSUPP:
        return "Operation not supported.";
    case WSAEPFNOSUPPORT:
        return "Protocol family not supported.";
    case WSAEAFNOSUPPORT:
        return "Address family not supported by protocol family.";
    case WSAEADDRINUSE:
        return "Address already in use.";
    case WSAEADDRNOTAVAIL:
        return "Cannot assign requested address.";
    case WSAENETDOWN:
        return "Network is down.";
    case WSAENETUNREACH:
        return "Network is unreachable.";
    case WSAENETRESET:
        return "Network dropped connection on reset.";
    case WSAECONNABORTED:
        return "Connection aborted.";
    case WSAECONNRESET:
        return "Connection reset by peer.";
    case WSAENOBUFS:
        return "No buffer space available.";
    case WSAEISCONN:
        return "Socket is already connected.";
    case WSAENOTCONN:
        return "Not connected.";
    case WSAESHUTDOWN:
        return "Cannot send after socket shutdown.";
    case WSAETIMEDOUT:
        return "Connection timed out.";
    case WSAECONNREFUSED:
        return "Connection refused.";
    case WSAEHOSTDOWN:
        return "Host is down.";
    case WSAEHOSTUNREACH:
        return "No route to host.";
    case WSANOTINITIALISED:
        return "Successful WSAStartup not yet performed.";
    default:
        return "Unknown error.";
    }
}
