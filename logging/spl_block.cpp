/*
 * Owns the level records of one block and replaces them on each allocation.
 */
#include "logging/spl_block.h"

#include <new>

bool CSPL_Block::allocateLevels(int widebands, int bands) {
    // Comes first, so a failed call leaves no records behind.
    freeLevels();
    const int count = widebands + bands;
    if (count < 0)
        return false;
    levels = new (std::nothrow) CSPL_BlockLevels[count > 0 ? count : 1];
    return levels != nullptr;
}

void CSPL_Block::freeLevels() {
    delete[] levels;
    levels = nullptr;
}
