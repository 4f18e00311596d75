#include "dsp/mersenne_twister.h"

#include <mutex>

namespace {

constexpr int N = 624;
constexpr int M = 397;
constexpr uint32_t kMatrixA = 0x9908b0dfu;
constexpr uint32_t kUpper = 0x80000000u;
constexpr uint32_t kLower = 0x7fffffffu;

uint32_t g_mt[N];
int g_mti = N + 1; // N + 1: not seeded yet
// Every synthesizer's output thread draws from the one state: each draw and seeding is made whole.
std::mutex g_lock;

void SeedLocked(uint32_t seed) {
    g_mt[0] = seed;
    for (g_mti = 1; g_mti < N; ++g_mti) {
        const uint32_t prev = g_mt[g_mti - 1];
        g_mt[g_mti] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<uint32_t>(g_mti);
    }
}

} // namespace

void MTSeed(uint32_t seed) {
    std::lock_guard<std::mutex> guard(g_lock);
    SeedLocked(seed);
}

void MTSeedByArray(const uint32_t* key, int keyLength) {
    std::lock_guard<std::mutex> guard(g_lock);
    SeedLocked(19650218u);
    if (!key || keyLength <= 0)
        return;
    int i = 1, j = 0;
    for (int k = (N > keyLength ? N : keyLength); k; --k) {
        const uint32_t prev = g_mt[i - 1];
        g_mt[i] = (g_mt[i] ^ ((prev ^ (prev >> 30)) * 1664525u)) + key[j] + static_cast<uint32_t>(j);
        ++i;
        ++j;
        if (i >= N) {
            g_mt[0] = g_mt[N - 1];
            i = 1;
        }
        if (j >= keyLength)
            j = 0;
    }
    for (int k = N - 1; k; --k) {
        const uint32_t prev = g_mt[i - 1];
        g_mt[i] = (g_mt[i] ^ ((prev ^ (prev >> 30)) * 1566083941u)) - static_cast<uint32_t>(i);
        ++i;
        if (i >= N) {
            g_mt[0] = g_mt[N - 1];
            i = 1;
        }
    }
    g_mt[0] = 0x80000000u; // non-zero initial state is assured
}

uint32_t MTRandomInt32() {
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_mti >= N) {
        if (g_mti == N + 1)
            SeedLocked(5489u);
        int kk = 0;
        for (; kk < N - M; ++kk) {
            const uint32_t y = (g_mt[kk] & kUpper) | (g_mt[kk + 1] & kLower);
            g_mt[kk] = g_mt[kk + M] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
        }
        for (; kk < N - 1; ++kk) {
            const uint32_t y = (g_mt[kk] & kUpper) | (g_mt[kk + 1] & kLower);
            g_mt[kk] = g_mt[kk + (M - N)] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
        }
        const uint32_t y = (g_mt[N - 1] & kUpper) | (g_mt[0] & kLower);
        g_mt[N - 1] = g_mt[M - 1] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
        g_mti = 0;
    }
    uint32_t y = g_mt[g_mti++];
    y ^= (y >> 11);
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= (y >> 18);
    return y;
}

double MTRandomReal1() {
    return MTRandomInt32() * (1.0 / 4294967295.0);
}
