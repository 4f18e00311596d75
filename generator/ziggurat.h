#pragma once
// The process-wide normal generator of the Gaussian noise: the ziggurat method (128 rectangles) on the
// SHR3 xorshift generator. One state for the whole process; every draw is made under one lock.
#include <cstdint>

// XORs the seed into the generator state and builds the tables.
void ZigguratSeed(uint32_t seed);
// One normal variate times sigma plus mean.
float ZigguratNormal(float mean, float sigma);
// One step of the xorshift generator.
uint32_t Shr3();
// 0.5 + (signed) Shr3() * 2.328306e-10, within (0, 1).
double UniformShr3();
