#pragma once
// A listening LAN receiver: a server thread that binds the listen address of the platform (127.0.0.1
// unless the user set another) and, for TCP, one receive thread per accepted connection; every packet
// goes to the packet callback as it came from one receive call. The receiver is stopped by the stop
// word "Morwenith" with its zero byte: over UDP it only counts when it comes from this computer.
#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "platform/base/win_types.h"
#include "platform/net/winsock.h"

class CSocketRX;
// (packet bytes with a zero byte behind them, byte count, user data, the receiver, the socket); the
// result is not used.
typedef int (*LPSOCKETRX_CALLBACK)(char* packet, int bytes, void* userData, CSocketRX* receiver, SOCKET s);
// (user data, the accepted socket): the connection is the callback's, no receive thread is started.
typedef void (*LPSOCKETRX_ACCEPT)(void* userData, SOCKET s);

constexpr const char* SOCKET_STOP_WORD = "Morwenith";

class CSocketRX {
public:
    static constexpr int kReceiveBytes = 65535;
    static constexpr int kStopWordBytes = 10;

    CSocketRX() = default;
    // Closes every socket of the receiver and waits until its threads have ended.
    virtual ~CSocketRX();
    CSocketRX(const CSocketRX&) = delete;
    CSocketRX& operator=(const CSocketRX&) = delete;

    // Creates the server thread, suspended; 0, or -1 when no thread can be made.
    int createThread();
    // Creates the thread when needed, clears the counts and lets it run the first time; 0.
    int start();
    // Ends the server loop (UDP: with the stop word) and returns within about 9 x 20 ms + 5 x 100 ms,
    // ended or not. TCP connections still open keep their receive threads.
    void stop();
    // Answers the current peer: TCP on the last accepted connection, UDP to the last sender. The bytes
    // sent, 0 when there is nobody to answer or the send failed.
    int send(const char* bytes, int count);
    const char* protocolName() const;

    std::atomic<int> m_nPacketCount{0};
    std::atomic<int> m_nThreadCount{0}; // receive loops running
    LPSOCKETRX_CALLBACK m_pfnCallback = nullptr;
    LPSOCKETRX_ACCEPT m_pfnAccept = nullptr;
    void* m_pUserData = nullptr;
    // Port 0 lets the system pick one; the receiver then writes back the port it got.
    std::atomic<int> m_nPort{5022};
    HANDLE m_hThread = nullptr;
    int m_bTCP = 0;
    std::atomic<SOCKET> m_listenSocket{INVALID_SOCKET};
    // The sender of the last UDP packet, written by the receive loop and read by senders on other
    // threads, both under m_peerLock.
    sockaddr_in GetPeerAddr() const;
    sockaddr_in m_peerAddr{};
    mutable std::mutex m_peerLock;
    std::atomic<SOCKET> m_clientSocket{INVALID_SOCKET};
    std::atomic<int> m_nThreadState{0}; // 0 idle, 2 running, 1 ended, -1 being stopped
    int m_bThreadCreated = 0;
    int m_bStarted = 0;
    std::atomic<int> m_bConnected{0};
    int m_nProtocol = 0;
    int m_nSocketType = 0;
    // TCP connections one peer address may hold at once; one more is closed at once with a log line.
    static constexpr int kDefaultConnectionsPerPeer = 8;
    std::atomic<int> m_nMaxConnectionsPerPeer{kDefaultConnectionsPerPeer};

private:
    static DWORD ServerThreadProc(LPVOID parameter);
    static DWORD Connect_RX_ThreadProc(LPVOID parameter);
    void serve();
    void receiveLoop(SOCKET s, uint32_t peer);
    // Counts a new connection of the peer; false (and nothing counted) when the peer has its limit.
    bool admit(uint32_t peer);
    void release(uint32_t peer);
    void closeListening();
    // Makes the connection known to the destructor, which closes it; false when the receiver is
    // already going away.
    bool track(SOCKET s);
    void untrack(SOCKET s);

    std::atomic<int> m_nLiveThreads{0};
    std::atomic<bool> m_bStopping{false};
    std::mutex m_connectionsLock;
    std::set<SOCKET> m_connections;
    std::map<uint32_t, int>
        m_peerConnections;      // open TCP connections by peer address, guarded by m_connectionsLock
    bool m_bDestroying = false; // guarded by m_connectionsLock
};
