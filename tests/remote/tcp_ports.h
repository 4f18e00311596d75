#pragma once
// Ports on loopback for the TCP tests: the one a socket is bound to, and one where nobody listens.
#include <gtest/gtest.h>

#include "platform/net/winsock.h"
#include "platform/system/messages.h"

inline int LocalPort(SOCKET s) {
    sockaddr_in a{};
    int len = sizeof a;
    EXPECT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&a), &len), 0);
    return ntohs(a.sin_port);
}

// A port nobody listens on, taken below the kernel's range of ephemeral ports (32768 and up on
// Linux): a port from that range can be handed to another test's outgoing connection between this
// check and the bind of the server under test. The start is spread by process id so that test
// programs running side by side try different ports.
inline int UnusedPort() {
    static int next = 20000 + static_cast<int>(GetCurrentProcessId() % 1000) * 12;
    for (int tries = 0; tries < 12000; ++tries) {
        const int port = next;
        next = next + 1 < 32000 ? next + 1 : 20000;
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = inet_addr("127.0.0.1");
        a.sin_port = htons(static_cast<u_short>(port));
        const bool free = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        closesocket(s);
        if (free)
            return port;
    }
    ADD_FAILURE() << "no free port between 20000 and 32000";
    return 0;
}

// A TCP connection to the port on loopback (INVALID_SOCKET when nobody takes it).
inline SOCKET ConnectLoopback(int port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    a.sin_port = htons(static_cast<u_short>(port));
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}
