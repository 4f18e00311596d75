#include "engine/raw_float_dump.h"

#include <algorithm>
#include <cstdio>

void AppendRawFloats(const char* name, const float* values, long long count) {
    if (!values || count <= 0)
        return;
    if (FILE* f = std::fopen(name, "ab")) {
        std::fwrite(values, sizeof(float), static_cast<size_t>(count), f);
        std::fclose(f);
    }
}
