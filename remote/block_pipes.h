#pragma once
// A transport that moves whole blocks of bytes between two programs: the audio pipe's client and
// server talk only to this interface. Every operation returns an int; a time-out of 0 or less means
// the transport's own. The base answers as a transport that supports nothing.
#include <atomic>

constexpr int PIPE_ROLE_SERVER = 1;
constexpr int PIPE_ROLE_CLIENT = 2;

class CBlockPipes {
public:
    virtual ~CBlockPipes() = default;
    CBlockPipes() = default;
    CBlockPipes(const CBlockPipes&) = delete;
    CBlockPipes& operator=(const CBlockPipes&) = delete;

    virtual int getConnectedClientCount() { return 0; }
    virtual int close() { return 1; }
    virtual int disconnectClient(int /*index*/) { return 1; }
    // Without a use; every transport answers 1.
    virtual int reserved() { return 1; }
    virtual int open() { return 1; }
    virtual int disconnect() { return 0; }
    virtual int connect() { return 0; }
    virtual int acceptClient() { return 0; }
    virtual int sendToClient(int /*index*/, const void* /*data*/, int /*length*/, int /*timeoutMs*/) {
        return 1;
    }
    virtual int send(const void* /*data*/, int /*length*/, int /*timeoutMs*/) { return 1; }
    virtual int receiveFromClient(int /*index*/, void* /*buffer*/, int /*size*/, int /*timeoutMs*/) {
        return 1;
    }
    virtual int receive(void* /*buffer*/, int /*size*/, int /*timeoutMs*/) { return 1; }

    int m_nMaxClients = -1;      // limit and listen backlog of a TCP server
    int m_nClientCount = 0;      // client slots in use (TCP server)
    int m_nSendTimeout = 500;    // ms, when the caller gives none
    int m_nReceiveTimeout = 500; // ms, when the caller gives none
    int m_nPollInterval = 5;     // ms between two looks at a length word
    int m_nHeaderSize = 4;       // bytes before the data of a shared-memory half
    void* m_pOwner = nullptr;    // the audio pipe that uses the transport
    int m_nPort = 50027;
    int m_nHalfSize = 0;
    int m_nMaxPayload = 0; // largest block one send may carry
    int m_nRole = 0;
    std::atomic<int> m_bDisconnect{0}; // ends every wait of send and receive
};
