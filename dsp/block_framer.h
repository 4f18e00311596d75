#pragma once
// Cuts a stream of float samples into blocks of length L every S samples: overlapping blocks keep the
// overlap in the ring, a hop longer than the block skips samples. A block is handed over when the
// next samples arrive while the ring is full.
#include <cstdint>
#include <vector>

#include "common/ring_buffer_multi.h"

class CBlockFramer;
typedef void (*BlockFramerCallback)(CBlockFramer* framer, void* context);

class CBlockFramer {
public:
    // Empties the ring and sizes it and the block buffer for L; set S, L and the callback first.
    void prepare();
    void feed(const float* samples, int count);
    void release();

    const float* block() const { return m_block.data(); }
    float* block() { return m_block.data(); }

    int64_t m_nWritten = 0;
    int64_t m_nHop = 0;
    int64_t m_nSkip = 0;
    int64_t m_nBlocks = 0;
    CRingBufferMulti m_ring;
    std::vector<float> m_block;
    int m_nLength = 0;
    BlockFramerCallback m_pCallback = nullptr;
    void* m_pContext = nullptr;
    int m_nChannel = 0;
};
