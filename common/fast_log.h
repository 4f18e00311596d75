#pragma once
// A fast base-10 logarithm of positive floats, and the table of logarithms of i / 65536 that is
// filled once at start-up (before any analysis thread runs) and only read afterwards.

constexpr int LOG10_TABLE_SIZE = 65536;
// Entry 0 holds -10; entry i holds log10(i / 65536).
extern float Log10Table[LOG10_TABLE_SIZE];

void InitLog10Table();
// Absolute error about 6e-8; 0 gives about -38.23, negative arguments give meaningless values.
float FastLog10(float x);
