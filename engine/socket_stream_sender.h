#pragma once
// CSocketStreamSender: the stream sender on the engine's own sender socket.
#include "engine/engine_stream_sender.h"

class CSocketTX;

class CSocketStreamSender : public CEngineStreamSender {
public:
    explicit CSocketStreamSender(CSocketTX* socket) : m_pSocket(socket) {}
    int IsOpen() override;
    int IsConnected() override;
    void Connect() override;
    void Send(const char* bytes, int count) override;
    void Close() override;

private:
    CSocketTX* m_pSocket;
};
