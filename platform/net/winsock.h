#pragma once
// Windows Sockets over POSIX sockets: IPv4 stream and datagram sockets with the names, option values
// and error codes of Winsock. Differences from the bare POSIX calls that the program relies on:
// - closesocket wakes every thread blocked on the socket (accept, recv, recvfrom, connect); their call
//   then fails with WSAEINTR, and the descriptor is not given to another socket while they still use it;
// - a send never raises SIGPIPE: a peer that has gone only makes the send fail;
// - SO_RCVTIMEO and SO_SNDTIMEO take milliseconds as a DWORD; a receive that times out fails with
//   WSAETIMEDOUT, while accept waits regardless of the receive time-out, as on Windows;
// - WSAStartup and WSACleanup only count: there is nothing to start.
// Never include this header together with the system's socket headers: it declares the same names.
#include <cstdint>

#include "platform/base/win_types.h"

typedef UINT_PTR SOCKET;
typedef unsigned short USHORT;

constexpr SOCKET INVALID_SOCKET = ~static_cast<SOCKET>(0);
constexpr int SOCKET_ERROR = -1;

constexpr int AF_UNSPEC = 0;
constexpr int AF_INET = 2;
constexpr int PF_INET = AF_INET;
constexpr int SOCK_STREAM = 1;
constexpr int SOCK_DGRAM = 2;
constexpr int IPPROTO_IP = 0;
constexpr int IPPROTO_TCP = 6;
constexpr int IPPROTO_UDP = 17;

constexpr int SOL_SOCKET = 0xffff;
constexpr int SO_REUSEADDR = 0x0004;
constexpr int SO_KEEPALIVE = 0x0008;
constexpr int SO_BROADCAST = 0x0020;
constexpr int SO_SNDBUF = 0x1001;
constexpr int SO_RCVBUF = 0x1002;
constexpr int SO_SNDTIMEO = 0x1005;
constexpr int SO_RCVTIMEO = 0x1006;
constexpr int TCP_NODELAY = 0x0001;

constexpr int SOMAXCONN = 0x7fffffff;
constexpr int MSG_OOB = 0x1;
constexpr int MSG_PEEK = 0x2;
constexpr int MSG_DONTROUTE = 0x4;
constexpr int MSG_WAITALL = 0x8;
constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;
constexpr long FIONREAD = 0x4004667F;

constexpr ULONG INADDR_ANY = 0x00000000;
constexpr ULONG INADDR_LOOPBACK = 0x7f000001;
constexpr ULONG INADDR_NONE = 0xffffffff;

// Error codes
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEDESTADDRREQ = 10039;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAESOCKTNOSUPPORT = 10044;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEPFNOSUPPORT = 10046;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTDOWN = 10064;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSANOTINITIALISED = 10093;

struct in_addr {
    ULONG s_addr; // network byte order
};
struct sockaddr {
    USHORT sa_family;
    char sa_data[14];
};
struct sockaddr_in {
    short sin_family;
    USHORT sin_port; // network byte order
    in_addr sin_addr;
    char sin_zero[8];
};
static_assert(sizeof(sockaddr) == 16 && sizeof(sockaddr_in) == 16, "IPv4 addresses are 16 bytes");
typedef sockaddr SOCKADDR;
typedef sockaddr_in SOCKADDR_IN;
typedef in_addr IN_ADDR;

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};
typedef WSADATA* LPWSADATA;

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
// SOCKET_ERROR with WSANOTINITIALISED when there was no start left to end.
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int iError);
// How many starts are not ended yet (for tests).
int QvxWinsockStartCount();

SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
int bind(SOCKET s, const sockaddr* name, int namelen);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* addr, int* addrlen);
int connect(SOCKET s, const sockaddr* name, int namelen);
int send(SOCKET s, const char* buf, int len, int flags);
int recv(SOCKET s, char* buf, int len, int flags);
int sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int tolen);
int recvfrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromlen);
int shutdown(SOCKET s, int how);
int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen);
int getsockname(SOCKET s, sockaddr* name, int* namelen);
// FIONREAD only: the bytes that a receive would take now.
int ioctlsocket(SOCKET s, long cmd, ULONG* argp);

// Dotted IPv4 text to a network-order address; INADDR_NONE when it is not one.
ULONG inet_addr(const char* cp);
// Dotted text of an address, in a buffer of the calling thread that the next call replaces.
char* inet_ntoa(in_addr in);

constexpr USHORT htons(USHORT v) {
    return static_cast<USHORT>((v << 8) | (v >> 8));
}
constexpr USHORT ntohs(USHORT v) {
    return htons(v);
}
constexpr ULONG htonl(ULONG v) {
    return ((v & 0xffu) << 24) | ((v & 0xff00u) << 8) | ((v >> 8) & 0xff00u) | (v >> 24);
}
constexpr ULONG ntohl(ULONG v) {
    return htonl(v);
}
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "network order is swapped on this host");

// The standard description of a Winsock error code ("Connection aborted." ...), "Unknown error." for a
// code without one.
const char* QvxWinsockErrorText(int code);
