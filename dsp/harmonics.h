#pragma once
// Readings of FFT spectra: window-corrected peak interpolation, harmonic distortion (THD, groups
// of harmonics, THD+N), removal of harmonic lines and autocorrelation through the FFT.
// Spectra are n bins over 0 .. fs/2 (bin width fs/2/n) holding powers; harmonic arrays hold the
// 2nd harmonic at index 0, the 3rd at index 1, ...
// Window kinds as CFFTwindow: 0 Rectangular, 1 Hamming, 2 Blackman, 3 Hanning, 4 and up the others.

// Corrected peak amplitude and fractional offset (bins) from the bins k-1, k, k+1. With a zero
// centre bin (kinds below 4) nothing is written.
void CorrectPeakForWindow(double left, double centre, double right, double* amplitude, double* offset,
                          int windowKind);
// CorrectPeakForWindow around bin k (a missing neighbour at either end reads as bin k itself).
void InterpolatePeakAtBin(const float* spectrum, int k, int n, double* amplitude, double* offset,
                          int windowKind);

// sqrt(sum of harmonic values / fundamental value). The fundamental is at f0 when f0 > 0, else the
// largest bin; harmonics are searched within +-2 bins of their expected place up to fmax (fmax < 0:
// the whole spectrum). Entries not reached keep amplitude 1e-20 and frequency 0.
double ComputeTHD(const float* spectrum, int n, double fs, double fmax, double f0, double* fundamental,
                  int harmonics, float* harmonicAmplitudes, float* harmonicFrequencies, int windowKind);
// Distortion of the odd (mask bit 0) and/or even (mask bit 1) harmonics.
double HarmonicGroupDistortion(const float* harmonicAmplitudes, int unused, double fundamental, int mask,
                               int count);
// The largest value between the frequencies low and high (a negative limit: no limit on that side); 0
// when no bin lies between them.
double FindPeakInFrequencyRange(const float* spectrum, int n, double fs, double unused1, int unused2,
                                double low, double high, double unused3);
// Power outside the main peak / power of the main peak, from fstart up; 0 when fstart is outside. The
// peak's region is 20 .. 40 bins either side by the spectrum's size, and at most half the peak's bin, so
// that a low tone's second harmonic lies outside it.
double ThdNoiseRatio(const float* spectrum, int n, double fs, double unused1, int unused2, double fstart,
                     double unused3);
// The noise-and-distortion ratio of a power spectrum of bins values (an FFT of 2 x bins points), counted
// from the first bin above lowerFrequency: ThdNoiseRatio under the name the file analyses use.
inline double ComputeTHDNRatio(const float* powerSpectrum, int bins, double fs, double lowerFrequency) {
    return ThdNoiseRatio(powerSpectrum, bins, fs, 0.0, 0, lowerFrequency, 0.0);
}
// Replaces the five bins around each multiple of base (up to fmax) by the mean of the bins 3 away.
// Nothing for base <= 0.
void SuppressHarmonicLines(float* spectrum, int n, double fs, double base, double unused, double fmax);
// The hum lines of base up to fmax removed from a power spectrum of D bins (bin width fs / (2D)).
inline void RemoveHumLines(float* spectrum, int D, double fs, double base, double fmax) {
    SuppressHarmonicLines(spectrum, D, fs, base, 0.0, fmax);
}
// n values proportional to the circular autocorrelation of the input (n a power of two >= 2), lag 0
// at index n/2 and lag j - n/2 at index j.
void AutocorrelationFFT(const float* input, int n, float* output);
