#pragma once
// The program's own 15-bit pseudo-random generator (0 .. RAND15_MAX), one process-wide state,
// safe to draw from any thread. Everything that expects the range of a 15-bit rand() draws here.
#include "platform/base/cstring.h"

constexpr int RAND15_MAX = 32767;

int Rand15();
void SeedRand15(unsigned seed);

// Two successive draws: first + second * 65536 (bits 15 and 31 are never set).
int Random32();
// n characters drawn from digits, upper- and lower-case letters.
CString RandomAlphanumeric(int n);
// The name the temporary-folder makers use.
inline CString RandomText(int n) {
    return RandomAlphanumeric(n);
}
