#include "common/int_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

int readIntFile(const CString& path, int* value) {
    FILE* f = std::fopen(path.GetString(), "r");
    if (!f)
        return -1;
    char line[64];
    const bool got = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    if (!got)
        return -1;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(line, &end, 10);
    if (end == line || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return -1;
    if (value)
        *value = static_cast<int>(v);
    return 1;
}

int writeIntFile(const CString& path, int value) {
    FILE* f = std::fopen(path.GetString(), "w");
    if (!f)
        return -1;
    const bool ok = std::fprintf(f, "%i", value) > 0;
    return std::fclose(f) == 0 && ok ? 1 : -1;
}
