#include "remote/socket_rx.h"

#include <cstring>
#include <memory>
#include <vector>

#include "common/debug_printf.h"
#include "platform/net/listen_address.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/sync.h"
#include "platform/system/threads.h"
#include "remote/socket_functions.h"

namespace {

struct ConnectArgs {
    CSocketRX* receiver = nullptr;
    SOCKET socket = INVALID_SOCKET;
    uint32_t peer = 0;
    std::atomic<bool> taken{false};
};

bool IsLoopback(const sockaddr_in& a) {
    return (ntohl(a.sin_addr.s_addr) >> 24) == 127;
}

bool IsStopWord(const char* packet, int bytes) {
    return bytes == CSocketRX::kStopWordBytes &&
           std::memcmp(packet, SOCKET_STOP_WORD, CSocketRX::kStopWordBytes) == 0;
}

} // namespace

CSocketRX::~CSocketRX() {
    m_bStopping = true;
    {
        std::lock_guard<std::mutex> lock(m_connectionsLock);
        m_bDestroying = true;
    }
    if (m_hThread && !m_bStarted)
        ResumeThread(m_hThread); // it sees the stop at once
    closeListening();
    SOCKET client = m_clientSocket.exchange(INVALID_SOCKET);
    if (client != INVALID_SOCKET)
        closesocket(client);
    {
        std::lock_guard<std::mutex> lock(m_connectionsLock);
        for (SOCKET s : m_connections)
            closesocket(s);
    }
    // Every blocking call has been woken; a packet callback still running is waited for.
    while (m_nLiveThreads > 0)
        Sleep(1);
    if (m_hThread)
        CloseHandle(m_hThread);
}

const char* CSocketRX::protocolName() const {
    return m_bTCP == 1 ? "TCP" : "UDP";
}

int CSocketRX::createThread() {
    if (m_hThread)
        return 0;
    if (m_bTCP == 1) {
        m_nProtocol = IPPROTO_TCP;
        m_nSocketType = SOCK_STREAM;
    } else {
        m_nProtocol = IPPROTO_UDP;
        m_nSocketType = SOCK_DGRAM;
    }
    m_nThreadState = 0;
    m_bStopping = false;
    ++m_nLiveThreads;
    m_hThread = CreateThread(nullptr, 0, ServerThreadProc, this, CREATE_SUSPENDED, nullptr);
    if (!m_hThread) {
        --m_nLiveThreads;
        return -1;
    }
    m_bThreadCreated = 1;
    DebugPrintf("CSocketRX thread created\n");
    return 0;
}

int CSocketRX::start() {
    if (!m_bThreadCreated)
        createThread();
    m_nPacketCount = 0;
    m_nThreadCount = 0;
    if (!m_bStarted && m_hThread) {
        m_bStarted = 1;
        ResumeThread(m_hThread);
    }
    return 0;
}

void CSocketRX::stop() {
    bool resumed = m_bStarted;
    m_bConnected = 0;
    m_clientSocket = INVALID_SOCKET;
    m_bThreadCreated = 0;
    m_bStarted = 0;
    // A thread that has not bound its socket yet ends as soon as it runs.
    m_bStopping = true;
    if (m_hThread && !resumed)
        ResumeThread(m_hThread);
    if (m_bTCP != 1)
        SendWord("127.0.0.1", SOCKET_STOP_WORD, m_nPort, 0);
    for (int i = 0; i < 9 && m_nThreadState != 1; ++i)
        Sleep(20);
    if (m_nThreadState != 0) {
        m_nThreadState = -1;
        closeListening();
        WSACleanup();
    }
    m_nThreadState = 0;
    HANDLE thread = m_hThread;
    m_hThread = nullptr;
    DebugPrintf("CSocketRX::stop() Waiting for thread to complete\n");
    // The server thread too, so that a start right after this one does not meet the old thread.
    for (int i = 0; i < 5; ++i) {
        bool serverRunning = thread && WaitForSingleObject(thread, 0) == WAIT_TIMEOUT;
        if (m_nThreadCount <= 0 && !serverRunning)
            break;
        if (serverRunning)
            WaitForSingleObject(thread, 100);
        else
            Sleep(100);
    }
    if (m_nThreadState == 1)
        m_nThreadState = 0; // written by the server thread as it ended
    if (thread)
        CloseHandle(thread);
}

sockaddr_in CSocketRX::GetPeerAddr() const {
    std::lock_guard<std::mutex> lock(m_peerLock);
    return m_peerAddr;
}

int CSocketRX::send(const char* bytes, int count) {
    if (!bytes || count <= 0)
        return 0;
    int n;
    if (m_bTCP == 1) {
        SOCKET s = m_clientSocket;
        if (!m_bConnected || s == INVALID_SOCKET)
            return 0;
        n = ::send(s, bytes, count, 0);
    } else {
        SOCKET s = m_listenSocket;
        if (s == INVALID_SOCKET)
            return 0;
        const sockaddr_in peer = GetPeerAddr();
        n = sendto(s, bytes, count, 0, reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
    }
    if (n != count)
        ReportSocketError("CSocketRX::send() failed");
    return n > 0 ? n : 0;
}

void CSocketRX::closeListening() {
    SOCKET s = m_listenSocket.exchange(INVALID_SOCKET);
    if (s != INVALID_SOCKET)
        closesocket(s);
}

bool CSocketRX::track(SOCKET s) {
    std::lock_guard<std::mutex> lock(m_connectionsLock);
    m_connections.insert(s);
    return !m_bDestroying;
}

void CSocketRX::untrack(SOCKET s) {
    std::lock_guard<std::mutex> lock(m_connectionsLock);
    m_connections.erase(s);
}

void CSocketRX::release(uint32_t peer) {
    std::lock_guard<std::mutex> lock(m_connectionsLock);
    auto it = m_peerConnections.find(peer);
    if (it != m_peerConnections.end() && --it->second <= 0)
        m_peerConnections.erase(it);
}

bool CSocketRX::admit(uint32_t peer) {
    std::lock_guard<std::mutex> lock(m_connectionsLock);
    int& open = m_peerConnections[peer];
    if (open >= m_nMaxConnectionsPerPeer) {
        DebugPrintf("CSocketRX: connection from %u.%u.%u.%u refused: it has %d open, the limit per peer\n",
                    peer >> 24, (peer >> 16) & 255, (peer >> 8) & 255, peer & 255, open);
        return false;
    }
    ++open;
    return true;
}

DWORD CSocketRX::ServerThreadProc(LPVOID parameter) {
    auto* receiver = static_cast<CSocketRX*>(parameter);
    receiver->serve();
    --receiver->m_nLiveThreads; // the receiver may be gone from here on
    return 0;
}

DWORD CSocketRX::Connect_RX_ThreadProc(LPVOID parameter) {
    std::unique_ptr<std::shared_ptr<ConnectArgs>> holder(
        static_cast<std::shared_ptr<ConnectArgs>*>(parameter));
    std::shared_ptr<ConnectArgs> args = *holder;
    CSocketRX* receiver = args->receiver;
    SOCKET s = args->socket;
    const uint32_t peer = args->peer;
    args->taken = true;
    receiver->receiveLoop(s, peer);
    --receiver->m_nLiveThreads;
    return 0;
}

void CSocketRX::serve() {
    m_nThreadState = 2;
    WSADATA data;
    if (m_bStopping || WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        m_nThreadState = 1;
        return;
    }
    SOCKET listening = socket(AF_INET, m_nSocketType, m_nProtocol);
    if (listening == INVALID_SOCKET) {
        ReportSocketError("socket() failed");
        m_nThreadState = 1;
        return;
    }
    m_listenSocket = listening;
    // A stop that came before the socket was known could not close it.
    if (m_bStopping) {
        closeListening();
        m_nThreadState = 1;
        return;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<USHORT>(m_nPort));
    a.sin_addr.s_addr = QvxListenAddress();
    if (bind(listening, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ReportSocketError("bind() failed");
        m_nThreadState = 1;
        return;
    }
    if (m_bTCP == 1 && listen(listening, SOMAXCONN) != 0) {
        ReportSocketError("listen() failed");
        m_nThreadState = 1;
        return;
    }
    if (m_nPort == 0) {
        int len = sizeof a;
        if (getsockname(listening, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            m_nPort = ntohs(a.sin_port);
    }
    for (;;) {
        if (m_bTCP != 1) {
            // The datagram socket is its own connection.
            receiveLoop(listening, 0);
            break;
        }
        sockaddr_in from{};
        int fromLength = sizeof from;
        SOCKET c = accept(listening, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (c == INVALID_SOCKET) {
            if (WSAGetLastError() != WSAEINTR)
                ReportSocketError("accept() failed");
            break;
        }
        const uint32_t peer = ntohl(from.sin_addr.s_addr);
        if (!m_pfnAccept && !admit(peer)) {
            closesocket(c);
            continue;
        }
        m_bConnected = 1;
        m_clientSocket = c;
        if (m_pfnAccept) {
            m_pfnAccept(m_pUserData, c);
            continue;
        }
        auto args = std::make_shared<ConnectArgs>();
        args->receiver = this;
        args->socket = c;
        args->peer = peer;
        ++m_nLiveThreads;
        HANDLE h = CreateThread(nullptr, 1000000, Connect_RX_ThreadProc,
                                new std::shared_ptr<ConnectArgs>(args), CREATE_SUSPENDED, nullptr);
        if (!h) {
            --m_nLiveThreads;
            release(peer);
            closesocket(c);
            continue;
        }
        SetThreadPriority(h, THREAD_PRIORITY_BELOW_NORMAL);
        ResumeThread(h);
        for (int i = 0; i < 5000 && !args->taken; ++i)
            Sleep(1);
        CloseHandle(h);
    }
    SOCKET last = m_clientSocket.exchange(INVALID_SOCKET);
    if (last != INVALID_SOCKET)
        closesocket(last);
    m_nThreadState = 1;
}

void CSocketRX::receiveLoop(SOCKET s, uint32_t peer) {
    ++m_nThreadCount;
    bool tcp = m_bTCP == 1;
    // Room for the zero byte behind a packet of full size.
    std::vector<char> buffer(kReceiveBytes + 1);
    if (!tcp || track(s)) {
        for (;;) {
            sockaddr_in from{};
            int fromLength = sizeof from;
            int n = tcp ? recv(s, buffer.data(), kReceiveBytes, 0)
                        : recvfrom(s, buffer.data(), kReceiveBytes, 0, reinterpret_cast<sockaddr*>(&from),
                                   &fromLength);
            if (n == SOCKET_ERROR) {
                if (WSAGetLastError() != WSAEINTR)
                    ReportSocketError("recv() failed");
                break;
            }
            // Over UDP only this computer may end the loop: anyone could send the word or an empty packet.
            bool mayEnd = tcp || IsLoopback(from);
            if (n == 0) {
                if (!mayEnd)
                    continue;
                DebugPrintf("Empty packet received. disconnect\n");
                break;
            }
            if (IsStopWord(buffer.data(), n)) {
                if (!mayEnd)
                    continue;
                ++m_nPacketCount;
                DebugPrintf("STOP_MAGIC found\n");
                break;
            }
            if (!tcp) {
                std::lock_guard<std::mutex> lock(m_peerLock);
                m_peerAddr = from;
            }
            ++m_nPacketCount;
            buffer[static_cast<size_t>(n)] = 0;
            if (m_pfnCallback)
                m_pfnCallback(buffer.data(), n, m_pUserData, this, s);
        }
    }
    if (tcp) {
        untrack(s);
        release(peer);
        closesocket(s);
    }
    --m_nThreadCount;
}
