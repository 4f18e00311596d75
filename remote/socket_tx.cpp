#include "remote/socket_tx.h"

#include <vector>

#include "common/debug_printf.h"
#include "platform/system/handle.h"
#include "platform/system/messages.h"
#include "platform/system/sync.h"
#include "platform/system/threads.h"
#include "remote/socket_functions.h"

namespace {

sockaddr_in Address(const char* host, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<USHORT>(port));
    a.sin_addr.s_addr = inet_addr(host);
    return a;
}

} // namespace

CSocketTX::~CSocketTX() {
    if (m_bOpen || m_socket != INVALID_SOCKET)
        close();
}

int CSocketTX::open() {
    if (m_socket != INVALID_SOCKET) {
        closesocket(m_socket);
        m_socket = INVALID_SOCKET;
        endReceiveThread();
    }
    m_bConnected = 0;
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 0), &data) != 0) {
        ReportSocketError("WSAStartup() failed");
        return -1;
    }
    m_socket = socket(AF_INET, m_bTCP ? SOCK_STREAM : SOCK_DGRAM, m_bTCP ? IPPROTO_TCP : IPPROTO_UDP);
    if (m_socket == INVALID_SOCKET) {
        ReportSocketError("socket() failed");
        return -1;
    }
    m_bOpen = 1;
    return connect();
}

int CSocketTX::connect() {
    if (m_bConnected)
        return 0;
    if (!m_bTCP)
        return connectUDP();
    m_szHost[sizeof m_szHost - 1] = '\0';
    sockaddr_in a = Address(m_szHost, m_nPort);
    if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        m_bConnected = 0;
        ReportSocketError("CSocketTX::connect() failed");
        return SOCKET_ERROR;
    }
    m_bConnected = 1;
    // Without a callback nobody wants the packets: the socket stays free for the caller's receives.
    if (m_pfnCallback && !m_hReceiveThread) {
        m_nReceiveState = 2;
        m_hReceiveThread = CreateThread(nullptr, 0, ReceiveThreadProc, this, 0, nullptr);
        if (!m_hReceiveThread)
            m_nReceiveState = 1;
    }
    return 0;
}

int CSocketTX::connectUDP() {
    if (m_socket == INVALID_SOCKET) {
        DebugPrintf("CSocketClient::connectUDP() socket failed with error %d\n", WSAGetLastError());
        return 0;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<USHORT>(m_nLocalPort));
    local.sin_addr.s_addr = INADDR_ANY;
    if (bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        DebugPrintf("CSocketClient::connectUDP() bind failed with error %d\n", WSAGetLastError());
        return 0;
    }
    m_szHost[sizeof m_szHost - 1] = '\0';
    sockaddr_in remote = Address(m_szHost, m_nPort);
    if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0)
        ReportSocketError("CSocketTX::connect() failed");
    m_bConnected = 1;
    return 1;
}

int CSocketTX::send(const char* bytes, int count) {
    if (!m_bConnected)
        return 0;
    int n = ::send(m_socket, bytes, count, 0);
    if (n == SOCKET_ERROR)
        ReportSocketError("CSocketTX::send() failed");
    return n;
}

void CSocketTX::close() {
    m_bOpen = 0;
    m_bConnected = 0;
    if (m_socket != INVALID_SOCKET)
        closesocket(m_socket); // wakes the receive thread
    endReceiveThread();
    WSACleanup();
    m_socket = INVALID_SOCKET;
}

void CSocketTX::endReceiveThread() {
    if (!m_hReceiveThread)
        return;
    if (GetThreadId(m_hReceiveThread) != GetCurrentThreadId())
        WaitForSingleObject(m_hReceiveThread, INFINITE);
    CloseHandle(m_hReceiveThread);
    m_hReceiveThread = nullptr;
}

DWORD CSocketTX::ReceiveThreadProc(LPVOID parameter) {
    auto* sender = static_cast<CSocketTX*>(parameter);
    SOCKET s = sender->m_socket;
    std::vector<char> buffer(kReceiveBytes + 1);
    for (;;) {
        int n = recv(s, buffer.data(), kReceiveBytes, 0);
        if (n <= 0) {
            if (n < 0 && WSAGetLastError() != WSAEINTR)
                ReportSocketError("CLNT recv() failed");
            break;
        }
        buffer[static_cast<size_t>(n)] = 0;
        if (sender->m_pfnCallback)
            sender->m_pfnCallback(buffer.data(), n, sender->m_pUserData, sender, s);
    }
    sender->m_nReceiveState = 1;
    return 0;
}
