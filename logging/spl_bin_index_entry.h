#pragma once
// CSPL_BinIndexEntry: the 20-byte entry that opens every block in the "binX" file of a statistics file
// (five little-endian int32). A later version may write a longer entry; the reader skips the rest.
#include <cstdint>
#include <cstdio>

class CSPL_BinIndexEntry {
public:
    static constexpr int32_t kMagic = 0x797F5E;
    static constexpr int32_t kSize = 20;

    // -1 without a file, else 1.
    int write(FILE* file) const;
    // 1; -1 on a short read or a wrong magic, after closing the file (file becomes null).
    int read(FILE*& file);

    int32_t magic = kMagic;
    int32_t entrySize = kSize;
    int32_t version = 1;
    int32_t recordCount = 0;
    int32_t extensionLength = 256;
};
