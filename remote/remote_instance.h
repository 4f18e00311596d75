#pragma once
// A sender that a master instance keeps per remote (slave) instance for requests and their answers.
// The busy flag keeps a second request back until the answer of the first was read.
#include "remote/socket_tx.h"

class CRemoteInstance : public CSocketTX {
public:
    static constexpr int kAnswerTimeoutMs = 3000;

    // 0 without sending while busy; else busy, and the bytes sent. Answers that came too late for an
    // earlier request are thrown away first, so that none is taken for this request's answer.
    int sendRequest(const char* bytes, int count);
    // One receive of at most size bytes, waiting at most m_nAnswerTimeoutMs; the bytes received, 0 on
    // time-out or failure. Clears the busy flag in every case.
    int receiveAnswer(char* buffer, int size);

    int m_bBusy = 0;
    int m_nAnswerTimeoutMs = kAnswerTimeoutMs;

private:
    void discardWaiting();
};
