#include "common/random_numbers.h"

#include <atomic>
#include <cstdint>

#include "common/rand15_generator.h"

namespace {

std::atomic<uint32_t> g_state{1};

uint32_t Next(uint32_t s) {
    return CRand15Generator::Step(s);
}

} // namespace

int Rand15() {
    uint32_t old = g_state.load(std::memory_order_relaxed);
    uint32_t next = Next(old);
    while (!g_state.compare_exchange_weak(old, next, std::memory_order_relaxed))
        next = Next(old);
    return static_cast<int>((next >> 16) & 0x7FFF);
}

void SeedRand15(unsigned seed) {
    g_state.store(seed, std::memory_order_relaxed);
}

int Random32() {
    const int r1 = Rand15();
    const int r2 = Rand15();
    return r1 + r2 * 65536;
}

CString RandomAlphanumeric(int n) {
    static const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    CString s;
    for (int i = 0; i < n; i++)
        s += kChars[Rand15() % 62];
    return s;
}
