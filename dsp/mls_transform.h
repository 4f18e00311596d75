#pragma once
// Circular cross-correlation of one captured period with the maximum-length sequence by the fast
// Hadamard transform: permute into register-state order, transform, permute back and scale by 1/L.
#include <vector>

class CMLSTransform {
public:
    CMLSTransform();

    // Prepares the permutations and work array for order m (2..20); returns 0 for other orders.
    int setup(int m);
    void release();
    // Result of L = 2^m - 1 values from a captured period of L values, circularly shifted by offset.
    // Returns 0 (output untouched) before setup, else 1. Allocates nothing.
    int transform(const float* input, float* output, unsigned offset);

    int m_nPoints = 0;
    int m_nOrder = 0;
    std::vector<int> m_inputPermutation;
    std::vector<int> m_outputPermutation;
    std::vector<float> m_work;
    int m_stageSizes[24];
    int m_bAllocated = 0;
};
