#include "remote/audio_pipe.h"

#include <algorithm>
#include <cstring>

#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/sync.h"
#include "remote/block_pipes_mmf.h"
#include "remote/block_pipes_tcp.h"
#include "remote/pipe_commands.h"
#include "remote/pipe_message.h"

CAudioPipe::~CAudioPipe() {
    close();
}

void CAudioPipe::allocate(int role) {
    long long words = static_cast<long long>(std::max(0, m_format.m_nChannels)) *
                          std::max(0, m_format.m_nBlockFrames) +
                      1024;
    // The format is the owner's; no stream message is longer than a server's answer buffer.
    words = std::min<long long>(words, CTcpClientSlot::kBufferBytes / 4 + 1024);
    // Every data block (at most 65000 bytes) fits as well, whatever the format.
    words = std::max<long long>(words, 16384);
    m_streamBuffer.assign(static_cast<size_t>(words), 0.0f);
    m_chunkBuffer.assign(static_cast<size_t>(words) * sizeof(float), 0);
    m_byteQueue.Allocate(static_cast<int>(words * sizeof(float) * 2));
    m_nFramesReceived = 0;
    m_nBlocksReceived = 0;
    m_nBlockCounter = 0;
    makeTransport();
    if (auto* tcp = dynamic_cast<CBlockPipes_TCP*>(m_pTransport.get())) {
        tcp->m_strServerAddress = m_strPeerAddress;
        tcp->m_nPort = m_nPort;
    }
    m_pTransport->m_nRole = role;
    m_pTransport->open();
}

int CAudioPipe::Reassemble(const ChunkSource& receive, CRingBuffer& queue, unsigned char* chunk,
                           int chunkBytes, void* destination, int capacity, int largest) {
    while (queue.GetCount() < PIPE_MESSAGE_HEADER) {
        int n = receive(chunk, chunkBytes);
        if (n < 1) {
            Sleep(10);
            return 0;
        }
        queue.Write(chunk, std::min(n, chunkBytes));
    }
    unsigned char head[PIPE_MESSAGE_HEADER];
    queue.Read(head, PIPE_MESSAGE_HEADER);
    int total = CPipeMessage::packetLength(head, PIPE_MESSAGE_HEADER, largest);
    if (total < PIPE_MESSAGE_HEADER) {
        queue.Reset();
        return -1;
    }
    bool keep = destination && total <= capacity;
    auto* out = static_cast<unsigned char*>(destination);
    if (keep)
        std::memcpy(out, head, PIPE_MESSAGE_HEADER);
    int have = PIPE_MESSAGE_HEADER;
    unsigned char discard[4096];
    while (have < total) {
        int take = std::min(queue.GetCount(), total - have);
        while (take > 0) {
            int piece = keep ? take : std::min(take, static_cast<int>(sizeof discard));
            queue.Read(keep ? out + have : discard, piece);
            have += piece;
            take -= piece;
        }
        if (have >= total)
            break;
        int n = receive(chunk, chunkBytes);
        if (n < 1)
            return 0;
        queue.Write(chunk, std::min(n, chunkBytes));
    }
    return keep ? total : 0;
}

int CAudioPipe::receiveMessage(void* destination, int capacity, int timeoutMs) {
    CBlockPipes* transport = m_pTransport.get();
    if (!transport || m_chunkBuffer.size() < PIPE_MESSAGE_HEADER) {
        Sleep(50);
        return 0;
    }
    auto receive = [transport, timeoutMs](void* buffer, int size) {
        return transport->receive(buffer, size, timeoutMs);
    };
    int n = Reassemble(receive, m_byteQueue, m_chunkBuffer.data(), static_cast<int>(m_chunkBuffer.size()),
                       destination, capacity, streamBufferBytes());
    if (n < 0)
        transport->disconnect();
    return n;
}

void CAudioPipe::close() {
    if (m_pTransport) {
        m_pTransport->close();
        m_pTransport.reset();
    }
    m_streamBuffer.clear();
    m_streamBuffer.shrink_to_fit();
    m_chunkBuffer.clear();
    m_chunkBuffer.shrink_to_fit();
    m_byteQueue.Free();
    m_byteQueue.m_nCapacity = 0;
    m_byteQueue.Reset();
}

void CAudioPipe::makeTransport() {
    if (m_pTransport)
        return;
    if (m_nTransportKind == 1)
        m_pTransport = std::make_unique<CBlockPipes_MMF>();
    else
        m_pTransport = std::make_unique<CBlockPipes_TCP>();
}

void CAudioPipe::startWorker(LPTHREAD_START_ROUTINE worker) {
    m_hStartEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_hThread = CreateThread(nullptr, 0, worker, this, 0, nullptr);
}

void CAudioPipe::endWorker() {
    m_nStop = 1;
    if (m_pTransport)
        m_pTransport->disconnect();
    if (m_hStartEvent)
        SetEvent(m_hStartEvent);
    if (m_hThread) {
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    close();
    if (m_hStartEvent) {
        CloseHandle(m_hStartEvent);
        m_hStartEvent = nullptr;
    }
}
