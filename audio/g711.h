#pragma once
// ITU-T G.711 expansion of one 8-bit code to a 16-bit linear value.
#include <cstdint>

int16_t ALawToLinear(uint8_t code);
int16_t MuLawToLinear(uint8_t code);
