#pragma once
// A benchmark whose output is wrong fails the whole run (non-zero exit), so that `make bench` stops
// there instead of printing the speed of a wrong result.
#include <cstdio>
#include <cstdlib>

inline void BenchCheck(bool ok, const char* what) {
    if (ok)
        return;
    std::fprintf(stderr, "wrong output: %s\n", what);
    std::exit(1);
}
