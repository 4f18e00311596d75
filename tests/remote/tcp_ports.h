#pragma once
// Ports on loopback for the TCP tests: the one a socket is bound to, and one where nobody listens.
#include <gtest/gtest.h>

#include "platform/net/winsock.h"

inline int LocalPort(SOCKET s) {
    sockaddr_in a{};
    int len = sizeof a;
    EXPECT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&a), &len), 0);
    return ntohs(a.sin_port);
}

inline int UnusedPort() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int port = LocalPort(s);
    closesocket(s);
    return port;
}
