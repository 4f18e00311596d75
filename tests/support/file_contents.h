#pragma once
// Whole-file reads and writes for tests that check what code wrote to disk.
#include <fstream>
#include <sstream>
#include <string>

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
