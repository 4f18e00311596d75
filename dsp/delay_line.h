#pragma once
// Block delay line: the output is the input delayed by a whole number of samples across blocks.
#include <cstddef>
#include <vector>

class CDelayLine {
public:
    // Re-primes the line with n zero samples (negative values count as 0).
    void setDelay(int n);
    // Does nothing unless enabled.
    void process(float* samples, int count);

    int delay() const { return m_delay; }

    int m_chunk = 1024;
    int m_enable = 0;

private:
    int m_delay = 0;
    // FIFO ring of floats: capacity delay + chunk, so a chunk always fits behind the primed zeros.
    std::vector<float> m_ring;
    size_t m_read = 0;
    size_t m_write = 0;
};
