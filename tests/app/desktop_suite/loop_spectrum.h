#pragma once
// The levels a played loop gives in steady state, computed from the loop's own samples: its power
// spectrum (FFTW over exactly one loop, so that every line is one the looped signal has) weighted by
// the response of a filter chain. The filters are those the analyser specifies, taken as analogue
// prototypes through the bilinear transform with prewarped corners:
//   - a band: a Butterworth band filter of order 6 between nominal centre / 2^(1/2n) and exact
//     centre * 2^(1/2n) (n bands per octave; the exact centres of the base-10 series,
//     1000 * 10^(k/10)), at the rate its band runs at: from the top band
//     down the rate halves where a band's upper edge lies below an eighth of it, after an anti-alias
//     low-pass (Butterworth of order 6 at 0.18 of the rate, run twice);
//   - A: the A weighting of IEC 61672 (analogue, normalised to 0 dB at 1 kHz);
//   - the engine's DC filter y = a y + (1 + a) / 2 (x - x_prev), a = 0.9997150888764174, before both.
#include <vector>

class LoopSpectrum {
public:
    LoopSpectrum(const std::vector<float>& loop, double sampleRate);
    // The band level in dB re full scale of the band of the nominal centre, n bands per octave, among
    // the given centres (the analyser's band table, for its rates).
    double BandLevel(double centre, int bandsPerOctave, const std::vector<double>& centres) const;
    // The wideband level after the DC filter, unweighted (Z) or A-weighted.
    double ZLevel() const;
    double ALevel() const;
    // The A weighting at a frequency, in dB.
    static double AWeightingDb(double f);

private:
    double Level(const std::vector<double>& weight) const;
    std::vector<double> m_power; // per line, summing to the mean square
    double m_rate;
    double m_lineSpacing;
};
