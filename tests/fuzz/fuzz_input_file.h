#pragma once
// An input of a fuzz target as the file a reader opens: made or replaced, holding exactly the bytes.
#include <cstdio>
#include <cstdlib>
#include <string>

inline void WriteFuzzFile(const std::string& path, const void* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}
