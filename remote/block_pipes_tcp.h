#pragma once
// Block pipe over TCP. As a client (role 2) it connects to one server address and port. As a server
// (role 1) it listens on the listen address of the platform (127.0.0.1 unless the user set another)
// and keeps a table of client slots, one per accepted connection, each served by a worker thread
// that the owner supplies. TCP is a byte stream: a receive returns whatever bytes have arrived, and
// the owner reassembles messages from their length words.
#include <atomic>
#include <string>

#include "platform/net/winsock.h"
#include "platform/system/sync.h"
#include "platform/system/threads.h"
#include "remote/block_pipes.h"
#include "remote/tcp_client_slot.h"

class CBlockPipes_TCP : public CBlockPipes {
public:
    static constexpr int kSlots = 1024;
    static constexpr DWORD kReceiveTimeoutMs = 3000;

    CBlockPipes_TCP();
    ~CBlockPipes_TCP() override;

    // Server: 1 listening, -1 when a socket call fails (connection state -2 for a failed bind).
    // Client: 1 connected (state 1), -1 when the connect fails. 0 for any other role.
    int open() override;
    // Server: frees every slot (after its worker has ended), stops listening; 0. Client: 1.
    int close() override;
    // Closes the main and the accepted socket, which ends a waiting accept; sets the disconnect flag.
    int disconnect() override;
    int connect() override;
    // Waits for one client and gives it a slot and a worker; 1 at once while max clients are connected,
    // -1 when accept fails.
    int acceptClient() override;
    // Ends the slot's worker (its socket is closed first, so the wait is short) and frees the slot.
    int disconnectClient(int index) override;
    int getConnectedClientCount() override;
    int sendToClient(int index, const void* data, int length, int timeoutMs) override;
    int receiveFromClient(int index, void* buffer, int size, int timeoutMs) override;
    int send(const void* data, int length, int timeoutMs) override;
    int receive(void* buffer, int size, int timeoutMs) override;

    // The slot in the table, or null.
    CTcpClientSlot* slot(int index) const;

    std::string m_strServerAddress = "127.0.0.1";
    std::atomic<int> m_nConnectionState{
        0}; // 0 none, -1 waiting in accept, 1 connected, 2 data, -2 bind failed
    std::atomic<SOCKET> m_mainSocket{INVALID_SOCKET};     // listening (server) or connected (client)
    std::atomic<SOCKET> m_acceptedSocket{INVALID_SOCKET}; // the single-connection server's client
    sockaddr_in m_peerAddr{};
    // The socket error of the last failed connect (0 after a connect that worked).
    std::atomic<int> m_nConnectError{0};
    // The owner's worker for each accepted slot; it gets the CTcpClientSlot and ends on its stop flag
    // (or when its socket fails). Without one, a slot has no worker.
    LPTHREAD_START_ROUTINE m_pfnSlotWorker = nullptr;
    CCriticalSection m_slotLock;

private:
    SOCKET makeSocket();
    void closeSocket(std::atomic<SOCKET>& s);
    int sendOn(SOCKET s, const void* data, int length);
    int receiveOn(std::atomic<SOCKET>& s, void* buffer, int size);

    std::atomic<CTcpClientSlot*> m_slots[kSlots];
};
