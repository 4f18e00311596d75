#pragma once
// Keeps every factor-th sample of a stream, the phase carried from block to block.
class CDecimator {
public:
    void init(int factor);
    // Compacts the kept samples to the front of the block; returns how many were kept.
    int process(float* samples, int count);

    int m_position = 0; // index of the next kept sample within the next block
    int m_factor = 1;
};
