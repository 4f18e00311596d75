#pragma once
// Whole-file reads and writes for tests that check what code wrote to disk.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// The file's bytes; "" when it cannot be opened.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file's 4-byte floats, as the raw debug dumps write them; empty when it cannot be opened.
inline std::vector<float> ReadRawFloats(const std::string& path) {
    std::vector<float> v;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        float x;
        while (std::fread(&x, sizeof x, 1, f) == 1)
            v.push_back(x);
        std::fclose(f);
    }
    return v;
}
