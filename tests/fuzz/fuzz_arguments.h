#pragma once
// Fuzz bytes as an argument vector: the program's name, then the bytes split at NUL bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::string> FuzzArguments(const char* program, const uint8_t* data, size_t size) {
    std::vector<std::string> args{program};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    args.push_back(current);
    return args;
}
