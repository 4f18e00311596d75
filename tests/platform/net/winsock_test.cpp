#include <chrono>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <thread>

#include "platform/net/listen_address.h"
#include "platform/net/winsock.h"
#include "platform/system/registry.h"
#include "tests/support/scoped_config_home.h"

namespace {

sockaddr_in Loopback(USHORT port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    return a;
}

// A socket bound to 127.0.0.1 on a port the system picks; the port is read back.
SOCKET Bound(int type, USHORT* port) {
    SOCKET s = socket(AF_INET, type, type == SOCK_STREAM ? IPPROTO_TCP : IPPROTO_UDP);
    EXPECT_NE(s, INVALID_SOCKET);
    sockaddr_in a = Loopback(0);
    EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    int len = sizeof a;
    EXPECT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&a), &len), 0);
    *port = ntohs(a.sin_port);
    return s;
}

// A connected pair on loopback: the client end and the accepted end.
void ConnectedPair(SOCKET* client, SOCKET* served) {
    USHORT port = 0;
    SOCKET listener = Bound(SOCK_STREAM, &port);
    ASSERT_EQ(listen(listener, 1), 0);
    *client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = Loopback(port);
    ASSERT_EQ(connect(*client, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    sockaddr_in peer{};
    int len = sizeof peer;
    *served = accept(listener, reinterpret_cast<sockaddr*>(&peer), &len);
    ASSERT_NE(*served, INVALID_SOCKET);
    EXPECT_EQ(peer.sin_addr.s_addr, inet_addr("127.0.0.1"));
    closesocket(listener);
}

template <class F> auto InThread(F f) {
    return std::async(std::launch::async, f);
}

bool Ready(std::future<int>& f, int ms) {
    return f.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
}

} // namespace

TEST(Winsock, BytesTravelBothWaysOverLoopback) {
    SOCKET client, served;
    ConnectedPair(&client, &served);
    EXPECT_EQ(send(client, "hello", 5, 0), 5);
    char buf[16] = {};
    EXPECT_EQ(recv(served, buf, 2, MSG_PEEK), 2);
    EXPECT_EQ(recv(served, buf, sizeof buf, 0), 5);
    EXPECT_STREQ(buf, "hello");
    EXPECT_EQ(send(served, "ok", 2, 0), 2);
    EXPECT_EQ(recv(client, buf, sizeof buf, 0), 2);
    closesocket(served);
    EXPECT_EQ(recv(client, buf, sizeof buf, 0), 0); // orderly end
    closesocket(client);
}

TEST(Winsock, ClosingASocketWakesTheThreadBlockedOnIt) {
    struct Case {
        const char* what;
        int type;
        bool listening;
    };
    for (Case c : {Case{"accept", SOCK_STREAM, true}, Case{"recv", SOCK_STREAM, false},
                   Case{"recvfrom", SOCK_DGRAM, false}}) {
        SCOPED_TRACE(c.what);
        SOCKET s = INVALID_SOCKET, other = INVALID_SOCKET;
        USHORT port = 0;
        if (c.type == SOCK_STREAM && !c.listening) {
            ConnectedPair(&other, &s);
        } else {
            s = Bound(c.type, &port);
            if (c.listening) {
                ASSERT_EQ(listen(s, 1), 0);
            }
        }
        auto blocked = InThread([&] {
            char buf[64];
            int r;
            if (c.listening)
                r = accept(s, nullptr, nullptr) == INVALID_SOCKET ? SOCKET_ERROR : 0;
            else if (c.type == SOCK_DGRAM)
                r = recvfrom(s, buf, sizeof buf, 0, nullptr, nullptr);
            else
                r = recv(s, buf, sizeof buf, 0);
            return r == SOCKET_ERROR ? WSAGetLastError() : r;
        });
        EXPECT_FALSE(Ready(blocked, 100));
        EXPECT_EQ(closesocket(s), 0);
        ASSERT_TRUE(Ready(blocked, 5000));
        EXPECT_EQ(blocked.get(), WSAEINTR);
        if (other != INVALID_SOCKET)
            closesocket(other);
    }
}

TEST(Winsock, AClosedSocketNumberIsNeverGivenAgain) {
    SOCKET a = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    ASSERT_EQ(closesocket(a), 0);
    EXPECT_EQ(closesocket(a), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    SOCKET b = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    EXPECT_NE(b, a);
    EXPECT_EQ(send(a, "x", 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    closesocket(b);
}

TEST(Winsock, SendingToAPeerThatHasGoneFailsWithoutEndingTheProgram) {
    SOCKET client, served;
    ConnectedPair(&client, &served);
    closesocket(served);
    char block[4096] = {};
    int result = 0;
    // The first sends may still be taken before the peer's reset arrives.
    for (int i = 0; i < 100 && result != SOCKET_ERROR; ++i) {
        result = send(client, block, sizeof block, 0);
        if (result != SOCKET_ERROR)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(result, SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
    closesocket(client);
}

TEST(Winsock, ReceiveTimeOutIsInMillisecondsAndDoesNotEndAnAccept) {
    SOCKET client, served;
    ConnectedPair(&client, &served);
    DWORD ms = 50;
    ASSERT_EQ(setsockopt(served, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms), 0);
    char buf[8];
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(recv(served, buf, sizeof buf, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
    closesocket(client);
    closesocket(served);

    USHORT port = 0;
    SOCKET listener = Bound(SOCK_STREAM, &port);
    ASSERT_EQ(setsockopt(listener, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms),
              0);
    ASSERT_EQ(listen(listener, 1), 0);
    SOCKET accepted = INVALID_SOCKET;
    auto waiting = InThread([&] {
        accepted = accept(listener, nullptr, nullptr);
        return accepted == INVALID_SOCKET ? WSAGetLastError() : 0;
    });
    EXPECT_FALSE(Ready(waiting, 200));
    SOCKET late = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = Loopback(port);
    ASSERT_EQ(connect(late, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_TRUE(Ready(waiting, 5000));
    EXPECT_EQ(waiting.get(), 0);
    closesocket(accepted);
    closesocket(late);
    closesocket(listener);
}

TEST(Winsock, FailuresCarryTheirWinsockCodes) {
    USHORT port = 0;
    SOCKET probe = Bound(SOCK_STREAM, &port);
    SOCKET second = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = Loopback(port);
    EXPECT_EQ(bind(second, reinterpret_cast<sockaddr*>(&a), sizeof a), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEADDRINUSE);
    closesocket(probe); // nobody listens there now
    EXPECT_EQ(connect(second, reinterpret_cast<sockaddr*>(&a), sizeof a), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
    int one = 1;
    EXPECT_EQ(setsockopt(second, SOL_SOCKET, 0x7777, reinterpret_cast<const char*>(&one), sizeof one),
              SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOPROTOOPT);
    EXPECT_EQ(setsockopt(second, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one),
              0);
    closesocket(second);
    EXPECT_EQ(socket(7, SOCK_STREAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);
}

TEST(Winsock, DatagramsKeepTheirSenderAndSize) {
    USHORT portA = 0, portB = 0;
    SOCKET a = Bound(SOCK_DGRAM, &portA);
    SOCKET b = Bound(SOCK_DGRAM, &portB);
    sockaddr_in to = Loopback(portB);
    ASSERT_EQ(sendto(a, "datagram", 8, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 8);
    char buf[32] = {};
    ULONG waiting = 0;
    for (int i = 0; i < 200 && waiting == 0; ++i) {
        ASSERT_EQ(ioctlsocket(b, FIONREAD, &waiting), 0);
        if (!waiting)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(waiting, 8u);
    sockaddr_in from{};
    int len = sizeof from;
    EXPECT_EQ(recvfrom(b, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len), 8);
    EXPECT_EQ(ntohs(from.sin_port), portA);
    EXPECT_STREQ(inet_ntoa(from.sin_addr), "127.0.0.1");
    closesocket(a);
    closesocket(b);
}

TEST(Winsock, StartsAreCountedAndErrorsDescribed) {
    int before = QvxWinsockStartCount();
    WSADATA data;
    EXPECT_EQ(WSAStartup(0x0202, &data), 0);
    EXPECT_EQ(data.wVersion, 0x0202);
    EXPECT_EQ(QvxWinsockStartCount(), before + 1);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(QvxWinsockStartCount(), before);
    if (before == 0) {
        EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
        EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    }
    EXPECT_STREQ(QvxWinsockErrorText(WSAECONNABORTED), "Connection aborted.");
    EXPECT_STREQ(QvxWinsockErrorText(WSAENOTCONN), "Not connected.");
    EXPECT_STREQ(QvxWinsockErrorText(4711), "Unknown error.");
    EXPECT_EQ(inet_addr("10.1.2.3"), htonl(0x0a010203));
    EXPECT_EQ(inet_addr("not an address"), INADDR_NONE);
}

TEST(ListenAddress, OnlyAnAddressSetByTheUserWidensIt) {
    struct Case {
        const char* value; // nullptr: no value
        const char* expected;
    };
    for (Case c : {Case{nullptr, "127.0.0.1"}, Case{"", "127.0.0.1"}, Case{"somewhere", "127.0.0.1"},
                   Case{"0.0.0.0", "0.0.0.0"}, Case{"192.168.4.20", "192.168.4.20"}}) {
        SCOPED_TRACE(c.value ? c.value : "(none)");
        ScopedConfigHome home;
        if (c.value) {
            HKEY key = nullptr;
            ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Quorvex\\Vexmora\\config", 0, nullptr, 0,
                                     KEY_ALL_ACCESS, nullptr, &key, nullptr),
                      ERROR_SUCCESS);
            RegSetValueEx(key, "LAN listen address", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.value),
                          static_cast<DWORD>(std::strlen(c.value) + 1));
            RegCloseKey(key);
        }
        EXPECT_EQ(QvxReadListenAddress(), c.expected);
    }
}
