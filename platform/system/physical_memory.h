#pragma once
// The size of the machine's physical memory, for callers that refuse an allocation no machine of this
// size could hold.
#include <cstdint>

// Bytes of physical memory; 0 when the system does not tell.
uint64_t GetPhysicalMemoryBytes();
