#include "common/mem_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "platform/framework/exceptions.h"

CMemStream::~CMemStream() {
    Free();
}

void CMemStream::Allocate(int size) {
    if (size < 0)
        size = 0;
    unsigned char* buffer = new (std::nothrow) unsigned char[static_cast<size_t>(size)];
    if (!buffer)
        AfxThrowMemoryException();
    Free();
    m_nWritePos = 0;
    m_nReadPos = 0;
    m_pBuffer = buffer;
    m_nSize = size;
}

void CMemStream::Free() {
    delete[] m_pBuffer;
    m_pBuffer = nullptr;
}

bool CMemStream::Fits(int position, int bytes) const {
    return m_pBuffer != nullptr && position >= 0 &&
           static_cast<long long>(position) + bytes <= static_cast<long long>(m_nSize);
}

void CMemStream::Put(const void* value, int bytes) {
    if (Fits(m_nWritePos, bytes))
        std::memcpy(m_pBuffer + m_nWritePos, value, static_cast<size_t>(bytes));
    if (m_nWritePos <= INT32_MAX - bytes)
        m_nWritePos += bytes;
}

void CMemStream::Get(void* destination, int bytes) {
    if (!destination)
        return;
    if (Fits(m_nReadPos, bytes))
        std::memcpy(destination, m_pBuffer + m_nReadPos, static_cast<size_t>(bytes));
    else
        std::memset(destination, 0, static_cast<size_t>(bytes));
    if (m_nReadPos <= INT32_MAX - bytes)
        m_nReadPos += bytes;
}

// Values are copied in the machine's byte order, which must be the files' little-endian order.
static_assert(sizeof(int) == 4 && sizeof(double) == 8, "stream values are 4 and 8 bytes");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "stream blocks are little-endian");

void CMemStream::WriteInt(int value) {
    Put(&value, 4);
}
void CMemStream::WriteDouble(double value) {
    Put(&value, 8);
}
void CMemStream::ReadInt(int* destination) {
    Get(destination, 4);
}
void CMemStream::ReadDouble(double* destination) {
    Get(destination, 8);
}

int CMemStream::WriteToFile(FILE* file) {
    if (!file)
        return 0;
    // A freed stream has no bytes to carry: its block says so rather than promising data.
    const int32_t size = m_pBuffer ? m_nSize : 0;
    if (std::fwrite(&size, 4, 1, file) != 1)
        return 0;
    if (size == 0)
        return 0;
    return static_cast<int>(std::fwrite(m_pBuffer, 1, static_cast<size_t>(size), file));
}

int CMemStream::ReadFromFile(FILE* file) {
    if (!file)
        return 0;
    int32_t size = 0;
    if (std::fread(&size, 4, 1, file) != 1 || size < 0)
        return 0;
    // Read in steps so that a size word far larger than the file never allocates that much.
    std::vector<unsigned char> data;
    const size_t step = 65536;
    while (data.size() < static_cast<size_t>(size)) {
        const size_t want = std::min(step, static_cast<size_t>(size) - data.size());
        const size_t old = data.size();
        data.resize(old + want);
        const size_t got = std::fread(data.data() + old, 1, want, file);
        if (got != want)
            return 0;
    }
    Allocate(size);
    if (size > 0)
        std::memcpy(m_pBuffer, data.data(), static_cast<size_t>(size));
    return size;
}
