#pragma once
// Temp folders and raw file bytes for the wave tests.
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/system/message_box.h"

inline std::string WaveTempDir() {
    const char* base = std::getenv("QVX_TEST_TMP");
    std::string root = base && *base ? base : "/tmp";
    std::string cmd = "mkdir -p '" + root + "'";
    if (std::system(cmd.c_str()) != 0)
        return "/tmp";
    std::string tmpl = root + "/wave_XXXXXX";
    std::vector<char> b(tmpl.begin(), tmpl.end());
    b.push_back(0);
    return mkdtemp(b.data()) ? std::string(b.data()) : std::string("/tmp");
}

inline std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& b) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), (std::streamsize)b.size());
}

// Answers every message box with OK and counts them.
struct QuietMessageBoxes {
    int count = 0;
    MessageBoxResponder old;
    QuietMessageBoxes() {
        old = SetMessageBoxResponder([this](const MessageBoxRequest&) {
            count++;
            return IDOK;
        });
    }
    ~QuietMessageBoxes() { SetMessageBoxResponder(old); }
};
