#pragma once
// A LAN sender: one socket connected to a remote host and port, TCP or UDP. A UDP socket is bound to
// the local port and connected, so that only datagrams of that peer reach it. A TCP sender with a
// receive callback runs a receive thread that hands it every packet.
#include <atomic>

#include "platform/base/win_types.h"
#include "platform/net/winsock.h"

class CSocketTX;
// (bytes with a zero byte behind them, byte count, user data, the sender, the socket).
typedef int (*LPSOCKETTX_CALLBACK)(char* bytes, int count, void* userData, CSocketTX* sender, SOCKET s);

class CSocketTX {
public:
    static constexpr int kReceiveBytes = 65535;

    CSocketTX() = default;
    virtual ~CSocketTX();
    CSocketTX(const CSocketTX&) = delete;
    CSocketTX& operator=(const CSocketTX&) = delete;

    // Makes a new socket and connects it: the result of connect, or -1 when no socket can be made.
    int open();
    // TCP: 0 when connected, SOCKET_ERROR when not. UDP: the result of connectUDP.
    int connect();
    // 1 once bound and connected, 0 when the socket is missing or the bind fails.
    int connectUDP();
    // The bytes sent, 0 while not connected, SOCKET_ERROR when the send fails.
    int send(const char* bytes, int count);
    void close();

    int m_bOpen = 0;
    std::atomic<int> m_bConnected{0};
    int m_nPort = 5021;
    int m_nLocalPort = 0; // UDP: 0 lets the system pick
    char m_szHost[256] = "127.0.0.1";
    SOCKET m_socket = INVALID_SOCKET;
    int m_bTCP = 0;
    std::atomic<int> m_nReceiveState{0}; // 2 while the receive thread runs, 1 when it has ended
    LPSOCKETTX_CALLBACK m_pfnCallback = nullptr;
    void* m_pUserData = nullptr;

private:
    static DWORD ReceiveThreadProc(LPVOID parameter);
    void endReceiveThread();

    HANDLE m_hReceiveThread = nullptr;
};

// The sender under the name its UDP connect reports with.
typedef CSocketTX CSocketClient;
