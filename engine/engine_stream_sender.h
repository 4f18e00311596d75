#pragma once
// CEngineStreamSender: the socket the stream thread sends channel 0 through to a LAN peer.
class CEngineStreamSender {
public:
    virtual ~CEngineStreamSender() = default;
    virtual int IsOpen() = 0;
    virtual int IsConnected() = 0;
    virtual void Connect() = 0;
    // One message in one send.
    virtual void Send(const char* bytes, int count) = 0;
    virtual void Close() = 0;
};
