#include "engine/socket_stream_sender.h"

#include "remote/socket_tx.h"

int CSocketStreamSender::IsOpen() {
    return m_pSocket->m_bOpen;
}

int CSocketStreamSender::IsConnected() {
    return m_pSocket->m_bConnected.load();
}

void CSocketStreamSender::Connect() {
    if (m_pSocket->m_bTCP)
        m_pSocket->connect();
    else
        m_pSocket->connectUDP();
}

void CSocketStreamSender::Send(const char* bytes, int count) {
    m_pSocket->send(bytes, count);
}

void CSocketStreamSender::Close() {
    m_pSocket->close();
}
