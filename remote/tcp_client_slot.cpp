#include "remote/tcp_client_slot.h"

CTcpClientSlot::CTcpClientSlot()
    : m_pAnswerBuffer(new unsigned char[kBufferBytes]), m_pChunkBuffer(new unsigned char[kBufferBytes]) {
    m_byteQueue.Allocate(kQueueBytes);
}
