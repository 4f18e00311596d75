#pragma once
// CRand15Generator: a 15-bit pseudo-random generator (0 .. 32767) with a state of its own, for one
// thread's use; the same sequence as Rand15 from the same seed.
#include <cstdint>

class CRand15Generator {
public:
    explicit CRand15Generator(uint32_t seed = 1) : m_state(seed) {}

    static uint32_t Step(uint32_t state) { return state * 1103515245u + 12345u; }
    int Next() {
        m_state = Step(m_state);
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }
    void Seed(uint32_t seed) { m_state = seed; }

private:
    uint32_t m_state;
};
