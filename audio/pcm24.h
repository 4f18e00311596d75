#pragma once
// Packed 24-bit samples: three little-endian bytes, the sample's upper 24 bits of 32.

// b2·2^24 + b1·2^16 + b0·2^8 over 2,147,483,649.
float Pcm24ToFloat(const unsigned char* bytes);
// x × 2,147,483,649 truncated toward zero and clamped to the 32-bit range; its upper three bytes,
// lowest first.
void FloatToPcm24(float x, unsigned char* bytes);
