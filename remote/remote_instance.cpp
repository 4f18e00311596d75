#include "remote/remote_instance.h"

void CRemoteInstance::discardWaiting() {
    char scratch[4096];
    ULONG waiting = 0;
    for (int i = 0; i < 1000 && ioctlsocket(m_socket, FIONREAD, &waiting) == 0 && waiting > 0; ++i)
        if (recv(m_socket, scratch, sizeof scratch, 0) <= 0)
            break;
}

int CRemoteInstance::sendRequest(const char* bytes, int count) {
    if (m_bBusy)
        return 0;
    if (m_bConnected)
        discardWaiting();
    m_bBusy = 1;
    return send(bytes, count);
}

int CRemoteInstance::receiveAnswer(char* buffer, int size) {
    int n = 0;
    if (buffer && size > 0 && m_socket != INVALID_SOCKET) {
        DWORD timeout = static_cast<DWORD>(m_nAnswerTimeoutMs > 0 ? m_nAnswerTimeoutMs : kAnswerTimeoutMs);
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
                   sizeof timeout);
        n = recv(m_socket, buffer, size, 0);
    }
    m_bBusy = 0;
    return n > 0 ? n : 0;
}
