#pragma once
// Single bits and small bit fields of 32-bit flag words; bit 0 is the least significant.
// Bit numbers and shifts outside 0..31 and widths outside 1..31 are well defined here: a bit
// outside the word reads as 0 and is never written; a width of 32 or more spans the whole word.
#include "platform/base/win_types.h"

int GetBit(int value, int bit);
int GetBitU(unsigned value, int bit);
// The width bits starting at bit shift, moved down to bit 0 (the sign repeated from the top).
int GetBits(int value, int shift, int width);
// Clears the bit, then sets it when the lowest bit of flag is 1.
int* SetBit(int* value, int bit, int flag);
// Replaces the width bits at shift by the low width bits of field.
void SetBits(int* value, int shift, int width, int field);
int WithBit(int value, int bit, int flag);
BYTE WithBitByte(BYTE value, int bit, int flag);
