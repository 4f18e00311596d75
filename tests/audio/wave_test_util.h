#pragma once
// Temp folders and raw file bytes for the wave tests.
#include <cstdint>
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

// The bytes of a 16-bit PCM wave file of interleaved samples; extraChunks (whole chunks) go between
// "fmt " and "data".
inline std::vector<unsigned char> Pcm16WaveBytes(int channels, int rate, const std::vector<int16_t>& samples,
                                                 const std::vector<unsigned char>& extraChunks = {}) {
    auto put16 = [](std::vector<unsigned char>& b, uint32_t v) {
        b.push_back(static_cast<unsigned char>(v));
        b.push_back(static_cast<unsigned char>(v >> 8));
    };
    auto put32 = [&](std::vector<unsigned char>& b, uint32_t v) {
        put16(b, v & 0xFFFF);
        put16(b, v >> 16);
    };
    std::vector<unsigned char> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    put32(b, 16);
    put16(b, 1);
    put16(b, static_cast<uint32_t>(channels));
    put32(b, static_cast<uint32_t>(rate));
    put32(b, static_cast<uint32_t>(rate * channels * 2));
    put16(b, static_cast<uint32_t>(channels * 2));
    put16(b, 16);
    b.insert(b.end(), extraChunks.begin(), extraChunks.end());
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, static_cast<uint32_t>(samples.size() * 2));
    for (int16_t s : samples)
        put16(b, static_cast<uint16_t>(s));
    uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i)
        b[4 + i] = static_cast<unsigned char>(riff >> (8 * i));
    return b;
}
