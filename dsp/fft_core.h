#pragma once
// Engine under the public transforms of dsp/fft.h: FFTW's plans, made once per size and process
// and executed on the callers' arrays; the real transforms convert between
// FFTW's half spectrum and the packed order in a per-thread buffer.

namespace fftcore {

// Largest supported log2 of a transform size.
constexpr int kMaxLog2 = 28;

// Forward real DFT of n = 2^m floats in place, packed order:
// slot 0 Re X(0), slots 1..n/2 Re X(1)..Re X(n/2), slot n-k Im X(k).
void RealForward(float* x, int m);
void RealForward(double* x, int m);

// Forward real DFT of n = 2^m floats, x left as it is: FFTW's half spectrum, Re X(k) and Im X(k) of the
// bins 0..n/2 one after the other, in the calling thread's work buffer (valid until the thread's next
// transform); null when no plan could be made.
const float* RealForwardHalfSpectrum(const float* x, int m);

// Makes the plans RealForward(float*) takes for n = 2^m, for arrays of either alignment, ahead of the
// first transform of that size.
void PrepareRealForward(int m);

// Inverse real DFT with 1/n scaling: x holds Re X(0..n/2) in slots 0..n/2 and Im X(k) in slot n-k
// (the packed order of RealForward); the n real samples replace it.
void RealInversePacked(float* x, int m);

// Forward complex DFT of n = 2^m points in place on split arrays.
void ComplexForward(float* re, float* im, int m);

// Empties every cached table and the calling thread's work buffers.
void FreeTables();

} // namespace fftcore
