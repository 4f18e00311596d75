#pragma once
// One accepted client of a TCP block-pipe server: its connection, its state and the buffers in which
// its worker thread builds and reassembles messages. The worker belongs to the transport's owner.
#include <atomic>
#include <memory>

#include "common/ring_buffer.h"
#include "platform/base/win_types.h"
#include "platform/net/winsock.h"

class CTcpClientSlot {
public:
    static constexpr int kBufferBytes = 2101248; // one stream message
    static constexpr int kQueueBytes = 4202496;

    // Allocates both buffers and the byte queue.
    CTcpClientSlot();
    CTcpClientSlot(const CTcpClientSlot&) = delete;
    CTcpClientSlot& operator=(const CTcpClientSlot&) = delete;

    SOCKET m_socket = INVALID_SOCKET;
    sockaddr_in m_peerAddr{};
    std::atomic<int> m_nStop{0};  // 1 asks the worker to end
    std::atomic<int> m_nState{0}; // 1 accepted, 2 data received, 0 or below closed
    void* m_pOwner = nullptr;
    int m_nIndex = -1;
    std::unique_ptr<unsigned char[]> m_pAnswerBuffer;
    std::unique_ptr<unsigned char[]> m_pChunkBuffer;
    CRingBuffer m_byteQueue;
    long long m_nBlockCounter = 0;       // stream blocks sent to this client
    HANDLE m_hThread = nullptr;          // the worker, which the slot outlives
    std::atomic<bool> m_bLeaving{false}; // a disconnect of the slot is under way
};
