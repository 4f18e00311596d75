#pragma once
// CRemoteCommand: the 24-byte remote-command record — a command code and five 32-bit arguments —
// that reaches a view in WM_COPYDATA (dwData 1) and as message 0x404.
#include <cstdint>
#include <cstring>

struct CRemoteCommand {
    static constexpr int32_t kDone = 9999;
    static constexpr int kCopyDataId = 1; // dwData of the WM_COPYDATA that carries it

    int32_t m_nCommand = kDone;
    uint32_t m_args[5] = {};

    int32_t IntArg(int i) const { return static_cast<int32_t>(m_args[i]); }
    float FloatArg(int i) const {
        float f;
        std::memcpy(&f, &m_args[i], sizeof f);
        return f;
    }
    void SetFloatArg(int i, float f) { std::memcpy(&m_args[i], &f, sizeof f); }
};
static_assert(sizeof(CRemoteCommand) == 24, "the record travels between programs");
