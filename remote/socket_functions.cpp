#include "remote/socket_functions.h"

#include <cstring>

#include "common/debug_printf.h"
#include "platform/net/winsock.h"
#include "platform/system/clock.h"

int SendWord(const char* host, const char* word, int port, int tcp) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET s = socket(AF_INET, tcp ? SOCK_STREAM : SOCK_DGRAM, tcp ? IPPROTO_TCP : IPPROTO_UDP);
    if (s == INVALID_SOCKET) {
        ReportSocketError("SendWord socket() failed");
        return 0;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<USHORT>(port));
    a.sin_addr.s_addr = inet_addr(host);
    if (connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ReportSocketError("SendWord connect() failed");
        closesocket(s);
        return 0;
    }
    int n = send(s, word, static_cast<int>(std::strlen(word) + 1), 0);
    Sleep(1);
    closesocket(s);
    WSACleanup();
    return n > 0 ? n : 0;
}

void ReportSocketError(const char* text) {
    int code = WSAGetLastError();
    DebugPrintf("%s: %d\n", text, code);
    DebugPrintf("%s\n", QvxWinsockErrorText(code));
    WSACleanup();
}
