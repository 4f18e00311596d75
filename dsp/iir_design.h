#pragma once
// Digital Butterworth, Chebyshev and elliptic (Cauer) filters of the four kinds by the bilinear
// transform with pre-warping: z-plane poles and zeros, expanded polynomials and the gain.
#include <complex>

namespace iir {

using Complex = std::complex<double>;

enum Prototype { Butterworth = 1, Chebyshev = 2, Elliptic = 3 };
enum Kind { Lowpass = 1, Bandpass = 2, Highpass = 3, Bandstop = 4 };

// Size of the working arrays: polynomials hold at most kMaxCoefficients values (order + 1).
constexpr int kMaxCoefficients = 50;
constexpr int kMaxPoles = kMaxCoefficients - 1;

// Result codes of design().
constexpr int kDesignOk = 0;
constexpr int kDesignBadStopEdge = -1;   // elliptic stop edge on the wrong side of the pass band
constexpr int kDesignOrderTooLarge = -2; // the working arrays cannot hold the order
constexpr int kDesignBadParameter = -3;  // order below 1, rate or edges out of range, ripple not above 0

// n is the prototype order (band-pass and band-stop filters get 2n poles). f1, f2: pass-band edges in
// Hz (f1 ignored for low- and high-pass). ripple in dB (Chebyshev, elliptic). stop (elliptic only):
// above 0 the stop-band edge in Hz, else the stop-band attenuation as its negative in dB.
// Outputs: m poles; numerator (gain included) and denominator with m + 1 values each, value j
// multiplying z^-j; the gain; roots = m poles followed by m zeros. Nothing is written on failure.
int design(int prototype, int kind, int n, double rate, double f1, double f2, double ripple, double stop,
           int* m, double* numerator, double* denominator, double* gain, Complex* roots);

// |gain * prod(z - zero) / prod(z - pole)| at z = exp(j 2 pi f / rate).
double response(double f, double gain, double rate, int m, const Complex* roots);

// Complex helpers; cdiv and cabs report overflow (and cabs underflow) as math errors.
Complex cadd(const Complex& a, const Complex& b);
Complex csub(const Complex& a, const Complex& b);
Complex cmul(const Complex& a, const Complex& b);
Complex cdiv(const Complex& num, const Complex& den);
double cabs(const Complex& a);
Complex csqrt(const Complex& a);

// Elliptic functions of parameter m = k^2.
double ellk(double m);              // complete integral of the first kind K(m)
double ellik(double phi, double m); // incomplete integral of the first kind F(phi | m)
int ellpj(double u, double m, double* sn, double* cn, double* dn, double* ph); // Jacobian functions
double cay(double q);                                                          // modulus k from the nome q

// Math error reporting: kinds 1 domain, 2 singularity, 3 overflow, 4 underflow,
// 5 total loss of precision, 6 partial loss of precision (anything else: unknown).
enum MathError {
    MathUnknown = 0,
    MathDomain,
    MathSingularity,
    MathOverflow,
    MathUnderflow,
    MathTotalLoss,
    MathPartialLoss
};
void mtherr(const char* name, int code);
int lastMathError();
void clearMathError();

} // namespace iir
