#include "remote/block_pipes_tcp.h"

#include <memory>
#include <new>

#include "platform/net/listen_address.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/messages.h"

CBlockPipes_TCP::CBlockPipes_TCP() {
    m_nMaxClients = 5;
    m_nMaxPayload = 65535;
    m_nPort = 50027;
    for (auto& s : m_slots)
        s = nullptr;
}

CBlockPipes_TCP::~CBlockPipes_TCP() {
    for (int i = 0; i < kSlots; ++i)
        if (m_slots[i])
            disconnectClient(i);
    if (m_mainSocket != INVALID_SOCKET || m_acceptedSocket != INVALID_SOCKET)
        close();
}

CTcpClientSlot* CBlockPipes_TCP::slot(int index) const {
    return index >= 0 && index < kSlots ? m_slots[index].load() : nullptr;
}

SOCKET CBlockPipes_TCP::makeSocket() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return s;
    int one = 1;
    DWORD timeout = kReceiveTimeoutMs;
    if (setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&one), sizeof one) != 0 ||
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one) != 0 ||
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout) !=
            0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

void CBlockPipes_TCP::closeSocket(std::atomic<SOCKET>& s) {
    SOCKET old = s.exchange(INVALID_SOCKET);
    if (old != INVALID_SOCKET)
        closesocket(old);
}

int CBlockPipes_TCP::open() {
    m_nConnectionState = 0;
    if (m_nRole != PIPE_ROLE_SERVER && m_nRole != PIPE_ROLE_CLIENT)
        return 0;
    closeSocket(m_mainSocket);
    closeSocket(m_acceptedSocket);
    if (m_nRole == PIPE_ROLE_SERVER)
        m_nClientCount = 0;
    m_bDisconnect = 0;
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET s = makeSocket();
    if (s == INVALID_SOCKET) {
        WSACleanup();
        return -1;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<USHORT>(m_nPort));
    if (m_nRole == PIPE_ROLE_SERVER) {
        a.sin_addr.s_addr = QvxListenAddress();
        if (bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            m_nConnectionState = -2;
            closesocket(s);
            WSACleanup();
            return -1;
        }
        if (listen(s, m_nMaxClients > 0 ? m_nMaxClients : 1) != 0) {
            closesocket(s);
            WSACleanup();
            return -1;
        }
        m_mainSocket = s;
        return 1;
    }
    m_mainSocket = s; // kept for a later connect
    a.sin_addr.s_addr = inet_addr(m_strServerAddress.c_str());
    if (::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        m_nConnectError = WSAGetLastError();
        WSACleanup();
        return -1;
    }
    m_nConnectError = 0;
    m_peerAddr = a;
    m_nConnectionState = 1;
    return 1;
}

int CBlockPipes_TCP::close() {
    if (m_nRole == PIPE_ROLE_SERVER) {
        for (int i = 0; i < kSlots; ++i)
            if (m_slots[i])
                disconnectClient(i);
        closeSocket(m_mainSocket);
        closeSocket(m_acceptedSocket);
        WSACleanup();
        m_nConnectionState = 0;
        CSingleLock lock(&m_slotLock, TRUE);
        m_nClientCount = 0;
        return 0;
    }
    if (m_nRole == PIPE_ROLE_CLIENT) {
        closeSocket(m_mainSocket);
        WSACleanup();
        m_nConnectionState = 0;
        return 1;
    }
    return 0;
}

int CBlockPipes_TCP::disconnect() {
    m_nConnectionState = 0;
    m_bDisconnect = 1;
    closeSocket(m_mainSocket);
    closeSocket(m_acceptedSocket);
    return 1;
}

int CBlockPipes_TCP::connect() {
    SOCKET s = m_mainSocket;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<USHORT>(m_nPort));
    a.sin_addr.s_addr = inet_addr(m_strServerAddress.c_str());
    if (s == INVALID_SOCKET || ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        m_nConnectError = s == INVALID_SOCKET ? WSAENOTSOCK : WSAGetLastError();
        return -1;
    }
    m_nConnectError = 0;
    m_peerAddr = a;
    m_nConnectionState = 1;
    return 1;
}

int CBlockPipes_TCP::acceptClient() {
    // Clients connected now: slots whose peer has gone no longer count.
    if (getConnectedClientCount() >= m_nMaxClients)
        return 1;
    sockaddr_in peer{};
    int len = sizeof peer;
    SOCKET s = accept(m_mainSocket, reinterpret_cast<sockaddr*>(&peer), &len);
    if (s == INVALID_SOCKET) {
        bool any = false;
        for (int i = 0; i < kSlots && !any; ++i)
            any = m_slots[i] != nullptr;
        if (!any)
            m_nConnectionState = 0;
        return -1;
    }
    int count;
    {
        CSingleLock lock(&m_slotLock, TRUE);
        count = m_nClientCount;
    }
    int index = -1;
    for (int i = 0; i < count; ++i) {
        CTcpClientSlot* existing = m_slots[i];
        if (existing && existing->m_nState <= 0) {
            disconnectClient(i);
            existing = m_slots[i];
        }
        if (!existing) {
            index = i;
            break;
        }
    }
    bool appended = index < 0;
    if (appended) {
        if (count >= kSlots) {
            closesocket(s);
            return -1;
        }
        index = count;
    }
    std::unique_ptr<CTcpClientSlot> slot;
    try {
        slot.reset(new CTcpClientSlot);
    } catch (...) {
        closesocket(s);
        return -1;
    }
    slot->m_socket = s;
    slot->m_peerAddr = peer;
    slot->m_nState = 1;
    slot->m_nStop = 0;
    slot->m_nBlockCounter = 0;
    slot->m_pOwner = m_pOwner;
    slot->m_nIndex = index;
    if (m_pfnSlotWorker) {
        // Suspended until the slot is in the table, so that a disconnect always finds its worker.
        slot->m_hThread = CreateThread(nullptr, 0, m_pfnSlotWorker, slot.get(), CREATE_SUSPENDED, nullptr);
        if (!slot->m_hThread) {
            closesocket(s);
            return -1;
        }
    }
    HANDLE worker = slot->m_hThread;
    {
        CSingleLock lock(&m_slotLock, TRUE);
        m_slots[index] = slot.release();
        if (appended)
            ++m_nClientCount;
    }
    m_peerAddr = peer;
    if (worker)
        ResumeThread(worker);
    return 1;
}

int CBlockPipes_TCP::disconnectClient(int index) {
    CTcpClientSlot* s = slot(index);
    if (!s || s->m_bLeaving.exchange(true))
        return 0;
    s->m_nStop = 1;
    closesocket(s->m_socket); // wakes the worker when it waits on its socket
    s->m_nState = 0;
    if (s->m_hThread) {
        if (GetThreadId(s->m_hThread) == GetCurrentThreadId()) {
            // The slot's own worker: it ends on the stop flag, and the next disconnect frees the slot.
            s->m_bLeaving = false;
            return 0;
        }
        // The buffers are the worker's until it has ended.
        WaitForSingleObject(s->m_hThread, INFINITE);
        CloseHandle(s->m_hThread);
    }
    {
        CSingleLock lock(&m_slotLock, TRUE);
        m_slots[index] = nullptr;
    }
    delete s;
    return 0;
}

int CBlockPipes_TCP::getConnectedClientCount() {
    CSingleLock lock(&m_slotLock, TRUE);
    int n = 0;
    for (int i = 0; i < m_nClientCount && i < kSlots; ++i) {
        CTcpClientSlot* s = m_slots[i];
        if (s && s->m_nState > 0)
            ++n;
    }
    return n;
}

int CBlockPipes_TCP::sendToClient(int index, const void* data, int length, int timeoutMs) {
    if (m_nRole == PIPE_ROLE_CLIENT)
        return send(data, length, timeoutMs);
    CTcpClientSlot* s = slot(index);
    if (m_bDisconnect || !s || s->m_nStop || s->m_nState <= 0 || !data || length <= 0)
        return 0;
    int n = ::send(s->m_socket, static_cast<const char*>(data), length, 0);
    if (n == 0) {
        closesocket(s->m_socket);
        s->m_nState = 0;
        return -1;
    }
    return n < 0 ? -1 : n;
}

int CBlockPipes_TCP::receiveFromClient(int index, void* buffer, int size, int timeoutMs) {
    if (m_nRole == PIPE_ROLE_CLIENT)
        return receive(buffer, size, timeoutMs);
    CTcpClientSlot* s = slot(index);
    if (m_bDisconnect || !s || s->m_nStop || s->m_nState <= 0 || !buffer || size <= 0)
        return 0;
    char* p = static_cast<char*>(buffer);
    int n = ::recv(s->m_socket, p, size, MSG_PEEK);
    if (n > 0)
        n = ::recv(s->m_socket, p, size, 0);
    if (n > 0) {
        s->m_nState = 2;
        return n;
    }
    closesocket(s->m_socket);
    s->m_nState = 0;
    if (n == 0) {
        // The peer has closed: wait out the time-out, unless the slot is being stopped.
        int timeout = timeoutMs > 0 ? timeoutMs : m_nReceiveTimeout;
        for (int waited = 0; waited < timeout && !s->m_nStop && !m_bDisconnect; waited += m_nPollInterval)
            Sleep(static_cast<DWORD>(m_nPollInterval));
    }
    return -1;
}

int CBlockPipes_TCP::sendOn(SOCKET s, const void* data, int length) {
    if (m_bDisconnect)
        return 0;
    if (m_nConnectionState <= 0 || s == INVALID_SOCKET) {
        Sleep(100);
        return 0;
    }
    int n = ::send(s, static_cast<const char*>(data), length, 0);
    return n <= 0 ? -1 : n;
}

int CBlockPipes_TCP::send(const void* data, int length, int) {
    if (m_nRole == PIPE_ROLE_CLIENT)
        return sendOn(m_mainSocket, data, length);
    if (m_nRole == PIPE_ROLE_SERVER)
        return sendOn(m_acceptedSocket, data, length);
    return 0;
}

int CBlockPipes_TCP::receiveOn(std::atomic<SOCKET>& s, void* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    int n = ::recv(s, static_cast<char*>(buffer), size, 0);
    if (n < 0) {
        // A failure or the receive time-out: the connection is given up.
        closeSocket(s);
        m_nConnectionState = 0;
        return -1;
    }
    return n;
}

int CBlockPipes_TCP::receive(void* buffer, int size, int) {
    if (m_bDisconnect)
        return 0;
    if (m_nRole == PIPE_ROLE_CLIENT) {
        if (m_nConnectionState <= 0)
            return 0;
        return receiveOn(m_mainSocket, buffer, size);
    }
    if (m_nRole != PIPE_ROLE_SERVER)
        return 0;
    if (m_acceptedSocket == INVALID_SOCKET) {
        m_nConnectionState = -1;
        sockaddr_in peer{};
        int len = sizeof peer;
        SOCKET s = accept(m_mainSocket, reinterpret_cast<sockaddr*>(&peer), &len);
        if (s == INVALID_SOCKET) {
            m_nConnectionState = 0;
            return -1;
        }
        m_acceptedSocket = s;
        m_peerAddr = peer;
        m_nConnectionState = 1;
    }
    int n = receiveOn(m_acceptedSocket, buffer, size);
    if (n == 0)
        closeSocket(m_acceptedSocket); // the peer has closed
    return n;
}
