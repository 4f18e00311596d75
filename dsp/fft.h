#pragma once
// Power-of-two Fourier transforms of sample blocks and the spectra derived from them.
//
// Forward transforms compute X(k) = sum x(n) e^(-j 2 pi n k / N), unscaled, in place.
// Packed order (real transforms): slot 0 Re X(0), slots 1..N/2 Re X(1)..Re X(N/2),
// slot N-k Im X(k) for k = 1..N/2-1.
// Split order: slots 0..N/2-1 Re X(0..N/2-1), slot N/2+k Im X(k) for k = 1..N/2-1, and slot N/2
// Re X(N/2) (bins 0 and N/2 are real for a real block); ReverseImaginaryHalf turns packed into split.
// Power spectra are one-sided mean-square values: 2|X(k)|^2/N^2 for 0 < k < N/2 and X(k)^2/N^2 at
// DC and N/2, so a sine of amplitude A on a bin reads A^2/2 and the bins add up to the mean square.
//
// Sizes: N = 1, 2, 4, ... 2^28. The transforms return 1, or 0 without touching the data when N is
// not such a size. They may run on several threads at once; FreeFFTTables must not.

// m with 2^m = n; 0 for n = 1 and for every n that is not a positive power of two.
int Log2Int(int n);

int FFTRealForward(float* x, int N);
// Makes the plans of FFTRealForward for N ahead of its first transform: a measured plan costs a
// few tenths of a second, which a real-time caller must not pay on its first block. 1, or 0 when N is
// not a size.
int FFTPrepareRealForward(int N);
// Same transform as FFTRealForward (kept for the callers that name it).
int FFTRealForwardDirect(float* x, int N);
int FFTRealForwardDouble(double* x, int N);

// Complex transforms on separate real and imaginary arrays.
int FFTComplexForward(float* re, float* im, int N);
// Same transform as FFTComplexForward (kept for the callers that name it).
int FFTComplexForwardTabled(float* re, float* im, int N);
int FFTComplexForwardCopy(int N, const float* srcRe, const float* srcIm, float* dstRe, float* dstIm);
// Inverse DFT scaled by 1/N.
int FFTComplexInverse(int N, const float* srcRe, const float* srcIm, float* dstRe, float* dstIm);
// The same inverse transform under the name the psychoacoustic models use.
int InverseFFT(int N, const float* srcRe, const float* srcIm, float* dstRe, float* dstIm);

// Full complex spectrum of N real samples (unscaled; the upper half holds the conjugates).
int ComplexFFT(int N, const float* src, float* re, float* im);
// ComplexFFT scaled by 1/N and conjugated: the inverse DFT of a real sequence.
int RealInverseDFTFull(int N, const float* src, float* re, float* im);

// Power spectrum in slots 0..N/2; the upper slots keep the packed imaginary parts.
int FFTPowerSpectrum(float* x, int N);
// Power in slots 0..N/2-1, phase in degrees of bin k in slot N/2+k (slot N/2: 0, the phase of DC).
int FFTPowerPhaseSpectrum(float* x, int N);
// The power of FFTPowerPhaseSpectrum in slots 0..N/2-1, with the phase only of the strongest bin (the
// one FloatArrayMax finds, also given in peakBin when it is not null) and of the count bins listed
// (0 <= k < N/2, others ignored); the other slots of the upper half are 0. For the spectrum analysers,
// which read one or two phases a block.
int FFTPowerPhaseSpectrumAt(float* x, int N, const int* bins, int count, int* peakBin = nullptr);
// DC power in slot 0, phase in degrees of bin k in slot k (k = 1..N/2-1); slot N/2 keeps Re X(N/2)
// and the upper slots the packed imaginary parts.
int FFTPhaseSpectrum(float* x, int N);
// Power spectrum of the double transform in slots 0..N/2-1; slot N/2 keeps Re X(N/2).
int FFTPowerSpectrumDouble(double* x, int N);
// 1/X(k) in split order (no guard against a zero bin).
int FFTReciprocalSpectrum(float* x, int N);
// The inverse spectrum of a sweep: FFTReciprocalSpectrum, except that a bin without energy (or one
// whose reciprocal overflows) becomes 0, so that it cannot turn a deconvolution into infinities.
int ComputeInverseSpectrum(float* x, int N);

// Reverses slots N/2+1..N-1 in place: packed order to split order and back.
void ReverseImaginaryHalf(float* x, int N);
// a = a * b for two split-order spectra (bins 0 and N/2 as real values).
void SpectrumMultiply(float* a, const float* b, int N);
// Inverse transform of a split-order spectrum of a real block: the N samples, scaled by 1/N.
int FFTHalfComplexToReal(float* x, int N);

// The names the impulse-response path gives these steps.
inline void FFTPackedToHalfComplex(float* x, int N) {
    ReverseImaginaryHalf(x, N);
}
inline void ComplexMultiplyHalfComplex(float* a, const float* b, int N) {
    SpectrumMultiply(a, b, N);
}
inline int InverseRealFFT(float* x, int N) {
    return FFTHalfComplexToReal(x, N);
}

// Removes jumps of 180 degrees or more from index start on.
void UnwrapPhaseDegrees(float* p, int count, int start);

// Empty the cached tables (the next transform of a size builds its tables again) and the calling
// thread's work buffers.
void ClearFFTTables();
void FreeFFTTables();
