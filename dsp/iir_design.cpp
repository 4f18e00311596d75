#include "dsp/iir_design.h"

#include "dsp/math_constants.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace iir {

namespace {

thread_local int t_lastError = 0;

double sq(double x) {
    return x * x;
}

// Carlson's symmetric integral R_F(x, y, z) by duplication.
double carlsonRF(double x, double y, double z) {
    for (int it = 0; it < 200; ++it) {
        const double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
        const double lam = sx * sy + sy * sz + sz * sx;
        x = 0.25 * (x + lam);
        y = 0.25 * (y + lam);
        z = 0.25 * (z + lam);
        const double mu = (x + y + z) / 3.0;
        const double dx = 1.0 - x / mu, dy = 1.0 - y / mu, dz = 1.0 - z / mu;
        if (std::fabs(dx) < 1e-4 && std::fabs(dy) < 1e-4 && std::fabs(dz) < 1e-4) {
            const double e2 = dx * dy - dz * dz, e3 = dx * dy * dz;
            return (1.0 - e2 / 10.0 + e3 / 14.0 + e2 * e2 / 24.0 - 3.0 * e2 * e3 / 44.0) / std::sqrt(mu);
        }
    }
    const double mu = (x + y + z) / 3.0;
    return 1.0 / std::sqrt(mu);
}

// Polynomial in z^-1 from its roots: prod (1 - r z^-1), m + 1 coefficients.
void expand(const Complex* r, int m, Complex* out) {
    out[0] = 1.0;
    for (int j = 1; j <= m; ++j)
        out[j] = 0.0;
    for (int i = 0; i < m; ++i)
        for (int j = i + 1; j >= 1; --j)
            out[j] = out[j] - r[i] * out[j - 1];
}

// Appends a z-plane root and, when complex, its conjugate (upper half first).
void pushRoot(std::vector<Complex>& v, Complex z) {
    if (std::fabs(z.imag()) <= 1e-14 * std::max(1.0, std::abs(z)))
        z = Complex(z.real(), 0.0);
    if (z.imag() == 0.0) {
        v.push_back(z);
        return;
    }
    if (z.imag() < 0.0)
        z = std::conj(z);
    v.push_back(z);
    v.push_back(std::conj(z));
}

} // namespace

void mtherr(const char* name, int code) {
    static const char* const kinds[] = {"unknown",
                                        "domain",
                                        "singularity",
                                        "overflow",
                                        "underflow",
                                        "total loss of precision",
                                        "partial loss of precision"};
    const char* kind = (code >= 1 && code <= 6) ? kinds[code] : kinds[0];
    std::printf("\n%s %s error\n", name ? name : "", kind);
    std::fflush(stdout);
    t_lastError = code;
}

int lastMathError() {
    return t_lastError;
}
void clearMathError() {
    t_lastError = 0;
}

Complex cadd(const Complex& a, const Complex& b) {
    return a + b;
}
Complex csub(const Complex& a, const Complex& b) {
    return a - b;
}
Complex cmul(const Complex& a, const Complex& b) {
    return a * b;
}

Complex cdiv(const Complex& num, const Complex& den) {
    const double d = den.real() * den.real() + den.imag() * den.imag();
    const double pr = num.real() * den.real() + num.imag() * den.imag();
    const double pi = num.imag() * den.real() - num.real() * den.imag();
    if (d == 0.0 || !std::isfinite(pr / d) || !std::isfinite(pi / d)) {
        if (d == 0.0 || std::fabs(pr) >= d * DBL_MAX || std::fabs(pi) >= d * DBL_MAX) {
            mtherr("cdiv", MathOverflow);
            return Complex(DBL_MAX, DBL_MAX);
        }
    }
    return Complex(pr / d, pi / d);
}

double cabs(const Complex& a) {
    const double r = std::hypot(a.real(), a.imag());
    if (std::isinf(r)) {
        mtherr("cabs", MathOverflow);
        return DBL_MAX;
    }
    if (r != 0.0 && r < std::ldexp(1.0, -1077)) {
        mtherr("cabs", MathUnderflow);
        return 0.0;
    }
    return r;
}

Complex csqrt(const Complex& a) {
    return std::sqrt(a);
}

double ellk(double m) {
    if (!(m <= 1.0)) {
        mtherr("ellik", MathDomain);
        return 0.0;
    }
    if (m == 1.0) {
        mtherr("ellik", MathSingularity);
        return DBL_MAX;
    }
    // Arithmetic-geometric mean: K(m) = pi / (2 AGM(1, sqrt(1 - m))).
    double a = 1.0, b = std::sqrt(1.0 - m);
    for (int i = 0; i < 64 && std::fabs(a - b) > 1e-16 * a; ++i) {
        const double an = 0.5 * (a + b);
        b = std::sqrt(a * b);
        a = an;
    }
    return kPi / (2.0 * a);
}

double ellik(double phi, double m) {
    if (std::isnan(phi) || std::isnan(m) || m > 1.0) {
        mtherr("ellik", MathDomain);
        return 0.0;
    }
    if (m == 0.0)
        return phi;
    if (m == 1.0) {
        if (std::fabs(phi) >= kPi / 2) {
            mtherr("ellik", MathSingularity);
            return DBL_MAX;
        }
        return std::asinh(std::tan(phi));
    }
    // F(phi + k pi) = F(phi) + 2 k K.
    const double k = std::floor(phi / kPi + 0.5);
    const double p = phi - k * kPi;
    const double s = std::sin(p), c = std::cos(p);
    double f = s * carlsonRF(c * c, 1.0 - m * s * s, 1.0);
    if (k != 0.0)
        f += 2.0 * k * ellk(m);
    return f;
}

int ellpj(double u, double m, double* sn, double* cn, double* dn, double* ph) {
    double s = 0, c = 0, d = 0, p = 0;
    int rc = 0;
    if (!(m >= 0.0 && m <= 1.0) || std::isnan(u)) {
        mtherr("ellpj", MathDomain);
        rc = -1;
    } else if (m < 1e-9) {
        const double t = std::sin(u), b = std::cos(u);
        const double ai = 0.25 * m * (u - t * b);
        s = t - ai * b;
        c = b + ai * t;
        p = u - ai;
        d = 1.0 - 0.5 * m * t * t;
    } else if (m >= 0.9999999999) {
        double ai = 0.25 * (1.0 - m);
        const double b = std::cosh(u), t = std::tanh(u), phi = 1.0 / b;
        const double twon = b * std::sinh(u);
        s = t + ai * (twon - u) / (b * b);
        p = 2.0 * std::atan(std::exp(u)) - kPi / 2 + ai * (twon - u) / b;
        ai *= t * phi;
        c = phi - ai * (twon - u);
        d = phi + ai * (twon + u);
    } else {
        // Descending Landen (arithmetic-geometric mean) scale, then back substitution.
        double a[16], cc[16];
        a[0] = 1.0;
        double b = std::sqrt(1.0 - m);
        cc[0] = std::sqrt(m);
        double twon = 1.0;
        int i = 0;
        while (std::fabs(cc[i] / a[i]) > DBL_EPSILON) {
            if (i >= 14) {
                mtherr("ellpj", MathOverflow);
                break;
            }
            const double ai = a[i];
            ++i;
            cc[i] = 0.5 * (ai - b);
            const double t = std::sqrt(ai * b);
            a[i] = 0.5 * (ai + b);
            b = t;
            twon *= 2.0;
        }
        double phi = twon * a[i] * u;
        double prev = phi;
        for (; i > 0; --i) {
            const double t = cc[i] * std::sin(phi) / a[i];
            prev = phi;
            phi = 0.5 * (std::asin(t) + phi);
        }
        s = std::sin(phi);
        c = std::cos(phi);
        d = std::sqrt(std::max(0.0, 1.0 - m * s * s)); // dn > 0 for real arguments
        (void)prev;
        p = phi;
    }
    if (sn)
        *sn = s;
    if (cn)
        *cn = c;
    if (dn)
        *dn = d;
    if (ph)
        *ph = p;
    return rc;
}

double cay(double q) {
    if (!(q >= 0.0)) {
        mtherr("ellik", MathDomain);
        return 0.0;
    }
    if (q == 0.0)
        return 0.0;
    if (q >= 1.0)
        return 1.0;
    // k = (theta2(q) / theta3(q))^2.
    double t2 = 0.0, t3 = 0.0;
    for (int n = 0; n < 100000; ++n) {
        const double e2 = std::pow(q, static_cast<double>(n) * (n + 1));
        const double e3 = n == 0 ? 0.5 : std::pow(q, static_cast<double>(n) * n);
        t2 += e2;
        t3 += e3;
        if (e2 < 1e-18 * t2 && e3 < 1e-18 * t3)
            break;
    }
    const double ratio = 2.0 * std::pow(q, 0.25) * t2 / (2.0 * t3);
    return ratio * ratio;
}

namespace {

// Pass-band ripple as the prototypes use it: phi (Chebyshev), eps (elliptic) and the scale that puts
// an even-order filter's reference point at 1 / scale.
struct Ripple {
    double scale = 1.0, phi = 1.0, eps = 0.0;
};

bool RippleOf(int prototype, int n, double ripple, Ripple& r) {
    if (prototype == Butterworth)
        return true;
    if (!(ripple > 0.0) || !std::isfinite(ripple))
        return false;
    if (prototype == Chebyshev) {
        r.phi = std::pow(10.0, ripple / 20.0);
        if (n % 2 == 0)
            r.scale = r.phi;
    } else {
        const double e = std::pow(10.0, ripple / 10.0);
        if (n % 2 == 0)
            r.scale = std::sqrt(e);
        r.eps = std::sqrt(e - 1.0);
    }
    return true;
}

// The pre-warped analog bandwidth c, the band-centre constant cgam and the Chebyshev band bandwidth.
struct Warp {
    double c, cgam, cbp;
};

Warp WarpOf(int kind, double rate, double f1, double f2) {
    double bw, a;
    if (kind == Highpass) {
        bw = f2;
        a = 0.5 * rate;
    } else {
        bw = f2 - f1;
        a = f2;
    }
    const double ang = bw * kPi / rate;
    const double cang = std::cos(ang);
    Warp w;
    w.c = std::sin(ang) / cang;
    w.cgam = std::cos(kPi * (a + f1) / rate) / cang;
    w.cbp = (w.cgam - std::cos(2.0 * kPi * f2 / rate)) / std::sin(2.0 * kPi * f2 / rate);
    return w;
}

// Elliptic modulus k, parameter m = k^2, K(m) and the argument u of the pole positions.
struct Selectivity {
    double k = 0.0, m = 0.0, K = 0.0, u = 0.0;
};

// The stop edge f3 from the stop parameter (an edge in Hz, or an attenuation that gives one).
bool StopEdge(int kind, int n, double rate, double stop, double eps, const Warp& w, double& f3) {
    if (stop > 0.0) {
        f3 = stop;
        return true;
    }
    const double A = std::pow(10.0, -stop / 10.0);
    if (!(A > 1.0) || !std::isfinite(A))
        return false;
    const double m1 = sq(eps / std::sqrt(A - 1.0));
    const double q = std::exp(-kPi * ellk(1.0 - m1) / (n * ellk(m1)));
    const double k = cay(q);
    const double wr = (kind == Highpass || kind == Bandstop) ? k : 1.0 / k;
    if (kind == Lowpass || kind == Highpass) {
        f3 = std::atan(w.c * wr) * rate / kPi;
    } else {
        const double a2 = sq(w.c * wr);
        double b = (w.cgam + std::sqrt(a2 * (1.0 - w.cgam * w.cgam) + a2 * a2)) / (1.0 + a2);
        b = std::max(-1.0, std::min(1.0, b));
        f3 = (kPi / 2 - std::asin(b)) * rate / (2.0 * kPi);
    }
    return true;
}

bool StopEdgeOnTheRightSide(int kind, double f1, double f2, double f3) {
    switch (kind) {
    case Lowpass:
        return f3 > f2;
    case Bandpass:
        return f3 > f2 || f3 < f1;
    case Highpass:
        return f3 < f2;
    default:
        return f1 < f3 && f3 < f2;
    }
}

int SelectivityOf(int kind, int n, double rate, double f1, double f2, double stop, double eps, const Warp& w,
                  Selectivity& s) {
    double f3;
    if (!StopEdge(kind, n, rate, stop, eps, w, f3))
        return kDesignBadParameter;
    if (!StopEdgeOnTheRightSide(kind, f1, f2, f3))
        return kDesignBadStopEdge;
    const double a3 = f3 * kPi / rate;
    double wr;
    if (kind == Lowpass || kind == Highpass)
        wr = std::sin(a3) / (std::cos(a3) * w.c);
    else
        wr = (w.cgam - std::cos(2.0 * a3)) / (std::sin(2.0 * a3) * w.c);
    if (kind == Highpass || kind == Bandstop)
        wr = 1.0 / wr;
    wr = std::fabs(wr);
    if (!(wr > 1.0) || !std::isfinite(wr))
        return kDesignBadStopEdge;
    s.k = 1.0 / wr;
    s.m = s.k * s.k;
    s.K = ellk(s.m);
    const double Kp = ellk(1.0 - s.m);
    const double q = std::exp(-kPi * n * Kp / s.K);
    const double k1 = cay(q);
    const double m1 = k1 * k1;
    const double K1 = ellk(m1);
    s.u = ellik(std::atan(1.0 / eps), 1.0 - m1) * s.K / (n * K1);
    return kDesignOk;
}

// Analog low-pass prototype with unit pass-band edge: poles and zeros of the upper half plane, a
// complex entry standing for itself and its conjugate.
void AnalogPrototype(int prototype, int n, const Ripple& r, const Selectivity& e, std::vector<Complex>& sp,
                     std::vector<Complex>& sz) {
    const int np = (n + 1) / 2;
    if (prototype == Butterworth || prototype == Chebyshev) {
        double ca = 1.0, cb = 1.0;
        if (prototype == Chebyshev) {
            const double q = std::pow((r.phi + 1.0) / std::sqrt(r.phi * r.phi - 1.0), 1.0 / n);
            ca = 0.5 * (q - 1.0 / q);
            cb = 0.5 * (q + 1.0 / q);
        }
        const double theta0 = (n % 2) ? 0.0 : kPi / (2.0 * n);
        for (int i = 0; i < np; ++i) {
            const double th = theta0 + i * kPi / n;
            const double im = (n % 2 && i == 0) ? 0.0 : cb * std::sin(th);
            sp.emplace_back(-ca * std::cos(th), im);
        }
        return;
    }
    double sn1, cn1, dn1, ph1;
    ellpj(e.u, 1.0 - e.m, &sn1, &cn1, &dn1, &ph1);
    for (int i = 0; i < np; ++i) {
        const double x = (n - 1 - 2 * i) * e.K / n;
        double sn, cn, dn, ph;
        ellpj(x, e.m, &sn, &cn, &dn, &ph);
        const double q = e.k * sn * sn1;
        const double d = cn1 * cn1 + q * q;
        const double im = (2 * i == n - 1) ? 0.0 : sn * dn1 / d;
        sp.emplace_back(-cn * dn * sn1 * cn1 / d, im);
    }
    for (int i = 0; i < n / 2; ++i) {
        const double x = (n - 1 - 2 * i) * e.K / n;
        double sn, cn, dn, ph;
        ellpj(x, e.m, &sn, &cn, &dn, &ph);
        sz.emplace_back(0.0, 1.0 / (e.k * sn));
    }
}

// High-pass and band-stop: every root r becomes 1 / r (kept in the upper half plane), and the zeros at
// the origin that the inversion brings are added.
void InvertPrototype(int prototype, int n, std::vector<Complex>& sp, std::vector<Complex>& sz) {
    for (auto* roots : {&sp, &sz})
        for (auto& r : *roots) {
            r = 1.0 / r;
            if (r.imag() < 0.0)
                r = std::conj(r);
        }
    const int originZeros = prototype == Elliptic ? n - 2 * static_cast<int>(sz.size()) : n;
    for (int i = 0; i < originZeros; ++i)
        sz.emplace_back(0.0, 0.0);
}

// Bilinear transform of analog roots s into z-plane roots: z = (1 + c r) / (1 - c r) for low- and
// high-pass, the two roots of (1 - r w) z^2 - 2 cgam z + (1 + r w) for the band kinds.
void MapToZ(bool band, double c, double w, double cgam, const std::vector<Complex>& s,
            std::vector<Complex>& z) {
    for (const Complex& r : s) {
        const bool complexRoot = r.imag() != 0.0;
        if (!band) {
            const Complex zr = (1.0 + c * r) / (1.0 - c * r);
            if (complexRoot)
                pushRoot(z, zr);
            else
                z.emplace_back(zr.real(), 0.0);
            continue;
        }
        const Complex rw = r * w;
        const Complex den = 1.0 - rw;
        if (complexRoot) {
            const Complex disc = std::sqrt(cgam * cgam - (1.0 - rw * rw));
            pushRoot(z, (cgam + disc) / den);
            pushRoot(z, (cgam - disc) / den);
            continue;
        }
        const double rr = rw.real(), dr = 1.0 - rr;
        const double disc = cgam * cgam - (1.0 - rr * rr);
        if (disc >= 0.0) {
            const double sd = std::sqrt(disc);
            z.emplace_back((cgam + sd) / dr, 0.0);
            z.emplace_back((cgam - sd) / dr, 0.0);
        } else {
            const double sd = std::sqrt(-disc);
            z.emplace_back(cgam / dr, sd / dr);
            z.emplace_back(cgam / dr, -sd / dr);
        }
    }
}

// Zeros the mapping leaves out: at -1 (low-pass), +1 (high-pass), alternately -1 and +1 (band kinds).
void FillZeros(int kind, int m, std::vector<Complex>& zz) {
    bool minusNext = true;
    while (static_cast<int>(zz.size()) < m) {
        double v;
        if (kind == Lowpass)
            v = -1.0;
        else if (kind == Highpass)
            v = 1.0;
        else {
            v = minusNext ? -1.0 : 1.0;
            minusNext = !minusNext;
        }
        zz.emplace_back(v, 0.0);
    }
    zz.resize(static_cast<size_t>(m));
}

// Gain that puts the reference point (0 Hz, half the rate for a high-pass, the band centre for a
// band-pass) at 1 / scale. In product form: the expanded polynomials of high orders lose the
// precision that the roots keep.
double GainOf(int kind, double cgam, const std::vector<Complex>& zp, const std::vector<Complex>& zz,
              double scale) {
    Complex zinv;
    if (kind == Highpass)
        zinv = -1.0;
    else if (kind == Bandpass)
        zinv = std::polar(1.0, -std::acos(std::max(-1.0, std::min(1.0, cgam))));
    else
        zinv = 1.0;
    Complex A = 1.0, B = 1.0;
    for (size_t i = 0; i < zp.size(); ++i) {
        A *= 1.0 - zp[i] * zinv;
        B *= 1.0 - zz[i] * zinv;
    }
    if (std::abs(B) == 0.0)
        return 1.0;
    return cdiv(A, B).real() / scale;
}

} // namespace

int design(int prototype, int kind, int n, double rate, double f1, double f2, double ripple, double stop,
           int* mOut, double* numerator, double* denominator, double* gainOut, Complex* rootsOut) {
    if (!mOut || !numerator || !denominator || !gainOut || !rootsOut)
        return kDesignBadParameter;
    if (prototype < Butterworth || prototype > Elliptic || kind < Lowpass || kind > Bandstop || n < 1)
        return kDesignBadParameter;
    const bool band = kind == Bandpass || kind == Bandstop;
    if (prototype == Elliptic && 2 * n + 2 > kMaxCoefficients)
        return kDesignOrderTooLarge;
    if (band && 4 * n + 2 > kMaxCoefficients)
        return kDesignOrderTooLarge;
    const int m = band ? 2 * n : n;
    if (m > kMaxPoles)
        return kDesignOrderTooLarge;
    if (!(rate > 0.0) || !std::isfinite(rate))
        return kDesignBadParameter;
    Ripple r;
    if (!RippleOf(prototype, n, ripple, r))
        return kDesignBadParameter;
    if (!band)
        f1 = 0.0;
    if (f2 < f1)
        std::swap(f1, f2);
    if (!(f2 > 0.0) || !(f2 < 0.5 * rate) || !(f1 >= 0.0) || (band && !(f1 > 0.0 && f2 > f1)))
        return kDesignBadParameter;
    const Warp w = WarpOf(kind, rate, f1, f2);
    Selectivity e;
    if (prototype == Elliptic) {
        const int rc = SelectivityOf(kind, n, rate, f1, f2, stop, r.eps, w, e);
        if (rc != kDesignOk)
            return rc;
    }

    std::vector<Complex> sp, sz;
    AnalogPrototype(prototype, n, r, e, sp, sz);
    if (kind == Highpass || kind == Bandstop)
        InvertPrototype(prototype, n, sp, sz);

    std::vector<Complex> zp, zz;
    const double bandwidth = (prototype == Chebyshev && band) ? w.cbp : w.c;
    MapToZ(band, w.c, bandwidth, w.cgam, sp, zp);
    MapToZ(band, w.c, bandwidth, w.cgam, sz, zz);
    if (static_cast<int>(zp.size()) != m)
        return kDesignBadParameter;
    FillZeros(kind, m, zz);

    std::vector<Complex> cd(static_cast<size_t>(m) + 1), cn(static_cast<size_t>(m) + 1);
    expand(zp.data(), m, cd.data());
    expand(zz.data(), m, cn.data());
    const double gain = GainOf(kind, w.cgam, zp, zz, r.scale);

    *mOut = m;
    *gainOut = gain;
    for (int j = 0; j <= m; ++j) {
        numerator[j] = cn[static_cast<size_t>(j)].real() * gain;
        denominator[j] = cd[static_cast<size_t>(j)].real();
    }
    for (int i = 0; i < m; ++i) {
        rootsOut[i] = zp[static_cast<size_t>(i)];
        rootsOut[m + i] = zz[static_cast<size_t>(i)];
    }
    return kDesignOk;
}

double response(double f, double gain, double rate, int m, const Complex* roots) {
    if (!roots || m <= 0 || !(rate > 0.0))
        return std::fabs(gain);
    const Complex z = std::polar(1.0, 2.0 * kPi * f / rate);
    Complex num = 1.0, den = 1.0;
    for (int i = 0; i < m; ++i) {
        den *= z - roots[i];
        num *= z - roots[m + i];
    }
    return std::fabs(gain) * cabs(num) / cabs(den);
}

} // namespace iir
