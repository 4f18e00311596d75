#pragma once
// The block rules of the automatic room report: block RMS values of a measured chirp response, the
// decay length they give for the first and the second chirp, and the time window the run derives from
// the decay time T15 and the response's signal-to-noise distance.
#include <vector>

// sqrt(sum of x^2) of each whole block of blockLength samples, divided by the number of blocks; empty
// for a block length below 1 or fewer samples than one block.
std::vector<double> ChirpBlockRms(const float* x, int count, int blockLength);

// The first chirp's decay length in samples: scanning back from the last block with a running minimum,
// the first block above twice that minimum ends the decay (block i: i x 0.1 x fs, block 0: 0.15 x fs);
// none: fallback (the chirp's length).
int ChirpDecayLength(const std::vector<double>& blocks, double fs, int fallback);

// The block length of the second chirp's analysis: 0.05 s below a 400 ms window, else 0.1 s.
double ChirpSecondBlockSeconds(double timeWindowMs);

// The second chirp's decay length in samples: the first block from block 1 below 1.5 x the smallest
// block (block i: i x 1.1 x block length, block 1: 1.5 x block length); none: fallback. The smallest
// and largest block values go to minimum and maximum (0 without blocks).
int ChirpSecondDecayLength(const std::vector<double>& blocks, int blockLength, int fallback, double* minimum,
                           double* maximum);

// The time window from the decay time T15 (s): 0.85 x T15 in ms, at least 100 ms.
double ChirpWindowFromT15Ms(double t15);
// The window (ms) limited to 1000 x T15 x SNR ms (T15 in s, SNR in dB), then at least 50 ms.
double ChirpWindowSNRLimitMs(double windowMs, double t15, double snr);
