#pragma once
// Octave fractions for spectrum smoothing, nominal third-octave centres with band sums of power
// spectra, and fractional-octave smoothing.

// Labels and values of the smoothing widths offered to the user: a value x > 0 smooths over 1/x
// octave, -1 is "off", 1024 stands for a width that is not in the list. Look an entry up by its label.
extern const char* const OctaveFractionNames[];
extern const int OctaveFractionValues[];
extern const int OctaveFractionCount; // 9

// Nominal third-octave midband frequencies 1 Hz ... 125 kHz, ascending.
extern const double ThirdOctaveCentreFrequencies[52];
constexpr int ThirdOctaveCentreCount = 52;

// Counts the nominal third-octave bands whose edges (centre / 2^(1/6), centre * 2^(1/6)) lie within
// fmin ... fmax. With a spectrum of `bins` power values covering 0 ... fs/2, also stores each band's
// centre frequency and the sum of its bins; bins beyond the spectrum are not part of any sum.
int ThirdOctaveBandPowers(float* centres, float* sums, const float* spectrum, int bins, double fs, double fmin,
                        double fmax);
int CountThirdOctaveBands(double fmin, double fmax);

// Smooths values over 1/x octave along an ascending frequency axis, in place; nothing when x <= 0.
void SmoothFractionalOctave(const float* frequencies, float* values, int n, double x);
// dst[i] = mean of src[round(i/k) .. round(i*k)], k = 2^(1/(2x)); a copy when x <= 0. O(n).
void SmoothBinsFractionalOctave(const float* src, float* dst, int n, double x);
// The same smoothing under the name the display post-processing gives it.
inline void SmoothOctaveBins(const float* src, float* dst, int n, double x) {
    SmoothBinsFractionalOctave(src, dst, n, x);
}
// SmoothBinsFractionalOctave in place; nothing when x <= 0.
void SmoothSpectrumInPlace(float* values, int n, double x);
