#pragma once
// How the LAN client reads the value blocks among its answers.
class CPipeRxBuffer;

// The element count of the float block in the answer (0 when there is none); the values are copied
// to the destination only when they all fit its capacity.
int CopyLanFloatAnswer(const CPipeRxBuffer& answer, float* destination, int capacity);
// The element count of the float block in the answer; the outputs receive the 32-bit words of its
// first two elements unchanged, as far as the block has them.
int CopyLanRangeAnswer(const CPipeRxBuffer& answer, int* first, int* second);
