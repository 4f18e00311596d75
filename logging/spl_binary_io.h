#pragma once
// Little-endian values of the logger's binary data files, written and read field by field.
#include <cstdint>
#include <cstdio>

bool WriteInt32LE(FILE* file, int32_t value);
bool WriteInt64LE(FILE* file, int64_t value);
bool WriteDoubleLE(FILE* file, double value);
bool WriteFloatLE(FILE* file, float value);
bool ReadInt32LE(FILE* file, int32_t& value);
// Little-endian double from 8 bytes.
double DoubleFromLE(const unsigned char* bytes);
void DoubleToLE(double value, unsigned char* bytes);
