#pragma once
// CSPL_Block: one block of the logger's ring: its input samples and one level record per wideband
// channel (first, in configuration order) and per band (from the lowest).
#include <cstdint>

#include "logging/spl_block_levels.h"

class CSPL_Block {
public:
    CSPL_Block() = default;
    CSPL_Block(const CSPL_Block&) = delete;
    CSPL_Block& operator=(const CSPL_Block&) = delete;
    ~CSPL_Block() { freeLevels(); }

    // Frees a previous array and allocates (bands + widebands) cleared records; false when memory fails.
    bool allocateLevels(int widebands, int bands);
    void freeLevels();

    int64_t samples = 0;
    CSPL_BlockLevels* levels = nullptr;
};
