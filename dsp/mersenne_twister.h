#pragma once
// The process-wide MT19937 generator of the noise signals, with the reference seeding routines
// (init_genrand and init_by_array) so that its sequences match the published reference output. Every
// draw and seeding is made under one lock, so threads may draw at the same time.
#include <cstdint>

void MTSeed(uint32_t seed);
void MTSeedByArray(const uint32_t* key, int keyLength);
uint32_t MTRandomInt32();
// Uniform double on [0, 1].
double MTRandomReal1();
