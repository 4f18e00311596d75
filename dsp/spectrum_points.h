#pragma once
// Spectrum points on another frequency grid and band sums of power spectra.

// dst[i] is the source at position i x dstSpacing / srcSpacing, interpolated linearly between its two
// neighbours; 0 outside the source, the last source value within 1e-5 of the last point. Without a
// positive source spacing or any source point every destination point is 0.
void ResampleLinear(const float* src, float srcSpacing, int srcCount, float* dst, float dstSpacing,
                    int dstCount);
// out[i] = the sum of the power spectrum's bins floor(lower[i] / fs x 2D) up to, not including,
// floor(2D x upper[i] / fs), both kept within the D bins; 0 for an empty band.
void BandPowerSums(const float* spectrum, int D, const float* lower, const float* upper, float* out, int bands,
                   double fs);
