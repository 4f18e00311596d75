#pragma once
// Sorting of float arrays, float pairs and 64-bit integers; not stable.
#include <cstdint>

// Ascending; not-a-number values go to the end.
void SortFloats(float* values, int count);
// Sorts the pairs (x[i], y[i]) by x, ascending; both arrays are rewritten.
void SortPairsByX(float* x, float* y, int count);
// The name the matrix code uses.
inline void SortFloatPairs(float* a, float* b, int count) {
    SortPairsByX(a, b, count);
}
// Ascending; with positions, positions[i] receives the index the i-th sorted value had before.
void SortInt64(int64_t* values, int count, int* positions);
