#pragma once
// CAudioPipe: what the audio pipe's client and server share: the peer, the state, the buffers for one
// received message and the queue in which messages are reassembled from the chunks a transport hands
// over, the transport itself, the stream format and the counters.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ring_buffer.h"
#include "platform/base/win_types.h"
#include "platform/system/threads.h"
#include "remote/block_pipes.h"
#include "remote/mixer_settings.h"
#include "remote/pipe_stream_format.h"

constexpr int AUDIO_PIPE_CLOSED = 3;
constexpr int AUDIO_PIPE_OPEN = 2;
constexpr int AUDIO_PIPE_STARTED = 10;

// The TCP port on which the capture server (Captorel) serves by default.
constexpr int kCaptureServerPort = 50060;

class CAudioPipe {
public:
    typedef std::function<void(float* samples, int frames)> Callback;
    // Hands over one chunk of received bytes: the count, or below 1 when nothing came.
    typedef std::function<int(void* buffer, int size)> ChunkSource;

    CAudioPipe() = default;
    virtual ~CAudioPipe();
    CAudioPipe(const CAudioPipe&) = delete;
    CAudioPipe& operator=(const CAudioPipe&) = delete;

    // Buffers for (channels x block frames + 1024) words (at least 64 KiB, for the data blocks), counters to
    // 0, the transport created by kind when there is none, given the peer and the role, and opened.
    void allocate(int role);
    // One message into the destination of capacity bytes, with the transport's receive time-out
    // (timeoutMs 0 or less: the transport's own). The length, or 0 when nothing came in time, or when a
    // well-formed message longer than the capacity arrived (it is consumed and dropped); -1 when a
    // length word no message of this pipe can have broke the byte stream: the transport is disconnected.
    int receiveMessage(void* destination, int capacity, int timeoutMs = 0);
    // Closes and deletes the transport, frees the buffers and the queue.
    void close();
    // The transport of the kind, when there is none yet.
    void makeTransport();
    // The start event and the worker, which waits for it.
    void startWorker(LPTHREAD_START_ROUTINE worker);
    // Asks the worker to end, disconnects the transport (a worker waiting for an answer wakes at once),
    // releases the worker and waits for its end; only then close and the start event closed.
    void endWorker();

    // The reassembly itself, for any chunk source and queue: the rule of receiveMessage, with largest
    // the longest length word accepted. The chunk buffer must hold at least 16 bytes and the queue
    // twice the chunk buffer.
    static int Reassemble(const ChunkSource& receive, CRingBuffer& queue, unsigned char* chunk,
                          int chunkBytes, void* destination, int capacity, int largest);

    // Bytes of the stream buffer, the largest message this pipe takes.
    int streamBufferBytes() const { return static_cast<int>(m_streamBuffer.size() * sizeof(float)); }

    std::string m_strPeerAddress = "127.0.0.1";
    int m_nPort = 50029;
    std::atomic<int> m_nStop{0};
    std::atomic<int> m_nState{AUDIO_PIPE_CLOSED};
    std::vector<float> m_streamBuffer; // one received message (its head and its samples)
    std::vector<unsigned char> m_chunkBuffer;
    CRingBuffer m_byteQueue;
    std::unique_ptr<CBlockPipes> m_pTransport;
    int m_nTransportKind = 0; // 0 TCP, 1 shared memory
    std::atomic<long long> m_nFramesReceived{0};
    std::atomic<long long> m_nBlocksReceived{0};
    long long m_nBlockCounter = 0; // stream messages sent (server, single client)
    CPipeStreamFormat m_format;
    CMixerSettings m_mixer;
    unsigned char m_lastStreamHead[32] = {};
    Callback m_callback;
    HANDLE m_hStartEvent = nullptr; // auto-reset; releases the worker
    HANDLE m_hThread = nullptr;
};
