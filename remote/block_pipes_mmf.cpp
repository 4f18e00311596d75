#include "remote/block_pipes_mmf.h"

#include <cstdint>
#include <cstring>

#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/shared_memory.h"

namespace {

// The length words are the only hand-over between the two programs: the data is written before the
// length is stored (release) and read after the length is seen (acquire).
int32_t LoadLength(const unsigned char* half) {
    return __atomic_load_n(reinterpret_cast<const int32_t*>(half), __ATOMIC_ACQUIRE);
}

void StoreLength(unsigned char* half, int32_t n) {
    __atomic_store_n(reinterpret_cast<int32_t*>(half), n, __ATOMIC_RELEASE);
}

} // namespace

CBlockPipes_MMF::~CBlockPipes_MMF() {
    close();
}

int CBlockPipes_MMF::open() {
    close();
    m_bDisconnect = 0;
    m_pSendHalf = nullptr;
    m_pReceiveHalf = nullptr;
    if (m_nBlockSize < 2 * (m_nHeaderSize + 1) || m_nBlockSize % 8 != 0)
        return -1;
    m_hMapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                   static_cast<DWORD>(m_nBlockSize), m_strBlockName.c_str());
    if (!m_hMapping)
        return -1;
    m_pView = MapViewOfFile(m_hMapping, FILE_MAP_ALL_ACCESS, 0, 0, static_cast<size_t>(m_nBlockSize));
    if (!m_pView) {
        CloseHandle(m_hMapping);
        m_hMapping = nullptr;
        return -1;
    }
    auto* base = static_cast<unsigned char*>(m_pView);
    std::memset(base, 0, static_cast<size_t>(m_nBlockSize));
    m_nHalfSize = m_nBlockSize / 2;
    m_nMaxPayload = m_nHalfSize - m_nHeaderSize;
    if (m_nRole == PIPE_ROLE_CLIENT) {
        m_pSendHalf = base;
        m_pReceiveHalf = base + m_nHalfSize;
    } else if (m_nRole == PIPE_ROLE_SERVER) {
        m_pSendHalf = base + m_nHalfSize;
        m_pReceiveHalf = base;
    }
    return 1;
}

int CBlockPipes_MMF::close() {
    m_pSendHalf = nullptr;
    m_pReceiveHalf = nullptr;
    if (m_pView) {
        UnmapViewOfFile(m_pView);
        m_pView = nullptr;
    }
    if (m_hMapping) {
        CloseHandle(m_hMapping);
        m_hMapping = nullptr;
    }
    m_nClientCount = 0;
    return 1;
}

int CBlockPipes_MMF::disconnect() {
    m_bDisconnect = 1;
    return 1;
}

int CBlockPipes_MMF::send(const void* data, int length, int timeoutMs) {
    if (!m_pSendHalf || !data || length <= 0 || length > m_nMaxPayload)
        return -1;
    std::memcpy(m_pSendHalf + m_nHeaderSize, data, static_cast<size_t>(length));
    StoreLength(m_pSendHalf, length);
    int timeout = timeoutMs > 0 ? timeoutMs : m_nSendTimeout;
    for (int waited = 0;;) {
        Sleep(static_cast<DWORD>(m_nPollInterval));
        waited += m_nPollInterval;
        if (m_bDisconnect)
            return -1;
        if (LoadLength(m_pSendHalf) == 0)
            return 1;
        if (waited >= timeout)
            return -1;
    }
}

int CBlockPipes_MMF::receive(void* buffer, int size, int timeoutMs) {
    if (!m_pReceiveHalf)
        return -1;
    int timeout = timeoutMs > 0 ? timeoutMs : m_nReceiveTimeout;
    int32_t n = 0;
    for (int waited = 0;;) {
        if (m_bDisconnect)
            return -1;
        n = LoadLength(m_pReceiveHalf);
        if (n != 0)
            break;
        if (waited >= timeout)
            return -1;
        Sleep(static_cast<DWORD>(m_nPollInterval));
        waited += m_nPollInterval;
    }
    int result = 0;
    // A length beyond the half is the peer's fault: drop it rather than read past the block.
    if (n > 0 && n <= m_nMaxPayload && buffer && n <= size) {
        std::memcpy(buffer, m_pReceiveHalf + m_nHeaderSize, static_cast<size_t>(n));
        result = n;
    }
    StoreLength(m_pReceiveHalf, 0);
    return result;
}
