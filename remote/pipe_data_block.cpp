#include "remote/pipe_data_block.h"

#include <climits>

#include "remote/pipe_commands.h"
#include "remote/wire_words.h"

void CPipeDataBlock::init(int count, int type) {
    m_nMagic = PIPE_DATA_MAGIC;
    m_nHeaderSize = PIPE_DATA_HEADER;
    m_nReserved = 0;
    m_nReserved2 = 0;
    m_nType = type;
    m_nCount = count;
    long long n = length();
    m_nLength = n >= 0 && n <= INT_MAX ? static_cast<int32_t>(n) : -1;
}

long long CPipeDataBlock::length() const {
    if (m_nCount < 0)
        return -1;
    return PIPE_DATA_HEADER + static_cast<long long>(m_nCount) * elementSize(m_nType);
}

int CPipeDataBlock::elementSize(int type) {
    switch (type) {
    case 2:
        return 8;
    case 3:
    case 4:
    case 5:
        return 1;
    case 6:
    case 7:
        return 2;
    case 1:
    case 8:
    case 9:
    case 10:
    case 11:
        return 4;
    default:
        return 0;
    }
}

void CPipeDataBlock::write(void* destination) const {
    const int32_t words[7] = {m_nMagic, m_nLength, m_nHeaderSize, m_nReserved,
                              m_nType,  m_nCount,  m_nReserved2};
    for (int i = 0; i < 7; ++i)
        PutWireInt(destination, 4 * i, words[i]);
}

CPipeDataBlock CPipeDataBlock::read(const void* source) {
    CPipeDataBlock b;
    int32_t* words[7] = {&b.m_nMagic, &b.m_nLength, &b.m_nHeaderSize, &b.m_nReserved,
                         &b.m_nType,  &b.m_nCount,  &b.m_nReserved2};
    for (int i = 0; i < 7; ++i)
        *words[i] = GetWireInt(source, 4 * i);
    return b;
}
