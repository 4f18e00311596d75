// Any bytes as a file that holds a memory-stream block, then read as ints and doubles to its end: the
// block is taken only when the file holds all the bytes its size word names, holds exactly them, and
// every read that does not fit gives 0 (the sanitizer sees any read beyond the buffer).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/mem_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = std::tmpfile();
    if (!file)
        return 0;
    if (size && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::rewind(file);
    CMemStream stream;
    const int taken = stream.ReadFromFile(file);
    std::fclose(file);
    int32_t declared = 0;
    if (size >= 4)
        std::memcpy(&declared, data, 4);
    const bool whole = size >= 4 && declared >= 0 && static_cast<size_t>(declared) <= size - 4;
    if (taken != (whole ? declared : 0))
        std::abort();
    if (whole && taken > 0 && std::memcmp(stream.GetBuffer(), data + 4, static_cast<size_t>(taken)) != 0)
        std::abort();
    // Ints and doubles by the bytes of the block itself, until both positions lie past its end.
    for (int i = 0; i < taken + 2; ++i) {
        const int before = stream.GetReadPos();
        if (i < taken && (stream.GetBuffer()[i] & 1)) {
            double d = 1.0;
            stream.ReadDouble(&d);
            if (before + 8 > taken && d != 0.0)
                std::abort();
        } else {
            int v = 1;
            stream.ReadInt(&v);
            if (before + 4 > taken && v != 0)
                std::abort();
        }
    }
    return 0;
}
