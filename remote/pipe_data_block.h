#pragma once
// The header of a data block: the answers that carry values. 28 bytes on the wire (magic, total
// length, header size, reserved, element type, element count, reserved); the elements follow it.
#include <cstdint>

class CPipeDataBlock {
public:
    // Magic, header size 28, type and count, then the total length (-1 when it would not fit).
    void init(int count, int type);
    // 28 + count x element size, computed in 64 bits; -1 for a negative count.
    long long length() const;
    // 4 for types 1 and 8, 8 for type 2, 1 for types 3 to 5, 2 for 6 and 7, 4 for 9 to 11, else 0
    // (a block without elements).
    static int elementSize(int type);

    void write(void* destination) const;
    static CPipeDataBlock read(const void* source);

    int32_t m_nMagic = 0;
    int32_t m_nLength = 0;
    int32_t m_nHeaderSize = 0;
    int32_t m_nReserved = 0;
    int32_t m_nType = 0;
    int32_t m_nCount = 0;
    int32_t m_nReserved2 = 0;
};
