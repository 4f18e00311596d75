#pragma once
// The rules by which the automatic room reverberation report finds its own measuring times, the decay
// length of its first chirp and the time window of its second: block RMS values of an impulse
// response, the scans over them, and the limits the window is held within.
#include <vector>

class CRoomReportSteps {
public:
    // At least 3 s: averages x 1.5 x FFT size / fs.
    static double NoiseTimeS(int averages, int fftSize, double fs);
    // 1.5 x length / fs, and for the second chirp at least 3 s.
    static double FirstChirpTimeS(int length, double fs);
    static double SecondChirpTimeS(int length, double fs);

    // sqrt(sum x^2) of each whole block of blockLength samples, divided by the number of blocks.
    static std::vector<double> BlockRms(const float* x, int count, int blockLength);
    // The first chirp's decay length in samples: a backward scan from the last block with a running
    // minimum ends at the first earlier block above twice the minimum; i x 0.1 s, 0.15 s for block 0,
    // length when no block is found. The blocks are 0.1 s long.
    static int DecayLength(const std::vector<double>& blocks, double fs, int length);
    // The block length (s) of the second analysis: 0.05 s under a 400 ms window, else 0.1 s.
    static double BlockSeconds(double windowMs);
    // The second chirp's window length in samples: the first block from block 1 on below 1.5 x the
    // smallest block, i x 1.1 x block length; 1.5 x block length for block 1; length when none.
    // snrDb: 20 lg(largest / smallest block).
    static int WindowLength(const std::vector<double>& blocks, int blockLength, int length, double* snrDb,
                            double* minimum = nullptr, double* maximum = nullptr);
    // 0.85 x T15 in ms, at least 100 ms.
    static double WindowFromT15(double t15);
    // At most 1000 x T15 x SNR ms, then at least 50 ms.
    static double LimitBySnr(double windowMs, double t15, double snrDb);
};
