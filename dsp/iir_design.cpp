#include "dsp/iir_design.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace iir {

namespace {

thread_local int t_lastError = 0;

constexpr double kPi = 3.14159265358979323846;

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
    return Complex(a.real() + b.real(), a.imag() + b.imag());
}
Complex csub(const Complex& a, const Complex& b) {
    return Complex(a.real() - b.real(), a.imag() - b.imag());
}
Complex cmul(const Complex& a, const Complex& b) {
    return Complex(a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real());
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
    const double fnyq = 0.5 * rate;

    // Ripple conversions.
    double scale = 1.0, phi = 1.0, eps = 0.0;
    if (prototype == Chebyshev) {
        if (!(ripple > 0.0) || !std::isfinite(ripple))
            return kDesignBadParameter;
        phi = std::pow(10.0, ripple / 20.0);
        if (n % 2 == 0)
            scale = phi;
    } else if (prototype == Elliptic) {
        if (!(ripple > 0.0) || !std::isfinite(ripple))
            return kDesignBadParameter;
        const double e = std::pow(10.0, ripple / 10.0);
        if (n % 2 == 0)
            scale = std::sqrt(e);
        eps = std::sqrt(e - 1.0);
    }

    // Edges.
    if (!band)
        f1 = 0.0;
    if (f2 < f1)
        std::swap(f1, f2);
    if (!(f2 > 0.0) || !(f2 < fnyq) || !(f1 >= 0.0) || (band && !(f1 > 0.0 && f2 > f1)))
        return kDesignBadParameter;
    double bw, a;
    if (kind == Highpass) {
        bw = f2;
        a = fnyq;
    } else {
        bw = f2 - f1;
        a = f2;
    }

    // Pre-warping.
    const double ang = bw * kPi / rate;
    const double cang = std::cos(ang);
    const double c = std::sin(ang) / cang;
    const double cgam = std::cos(kPi * (a + f1) / rate) / cang;
    const double cbp = (cgam - std::cos(2.0 * kPi * f2 / rate)) / std::sin(2.0 * kPi * f2 / rate);

    // Elliptic stop band and selectivity.
    double kmod = 0.0, mpar = 0.0, Kc = 0.0, u = 0.0;
    if (prototype == Elliptic) {
        double f3;
        if (stop > 0.0) {
            f3 = stop;
        } else {
            const double A = std::pow(10.0, -stop / 10.0);
            if (!(A > 1.0) || !std::isfinite(A))
                return kDesignBadParameter;
            const double m1 = sq(eps / std::sqrt(A - 1.0));
            const double q = std::exp(-kPi * ellk(1.0 - m1) / (n * ellk(m1)));
            const double k = cay(q);
            const double wr = (kind == Highpass || kind == Bandstop) ? k : 1.0 / k;
            if (!band) {
                f3 = std::atan(c * wr) * rate / kPi;
            } else {
                const double a2 = sq(c * wr);
                double b = (cgam + std::sqrt(a2 * (1.0 - cgam * cgam) + a2 * a2)) / (1.0 + a2);
                b = std::max(-1.0, std::min(1.0, b));
                f3 = (kPi / 2 - std::asin(b)) * rate / (2.0 * kPi);
            }
        }
        bool ok;
        switch (kind) {
        case Lowpass:
            ok = f3 > f2;
            break;
        case Bandpass:
            ok = f3 > f2 || f3 < f1;
            break;
        case Highpass:
            ok = f3 < f2;
            break;
        default:
            ok = f1 < f3 && f3 < f2;
            break;
        }
        if (!ok)
            return kDesignBadStopEdge;
        const double a3 = f3 * kPi / rate;
        double wr;
        if (!band)
            wr = std::sin(a3) / (std::cos(a3) * c);
        else
            wr = (cgam - std::cos(2.0 * a3)) / (std::sin(2.0 * a3) * c);
        if (kind == Highpass || kind == Bandstop)
            wr = 1.0 / wr;
        wr = std::fabs(wr);
        if (!(wr > 1.0) || !std::isfinite(wr))
            return kDesignBadStopEdge;
        kmod = 1.0 / wr;
        mpar = kmod * kmod;
        Kc = ellk(mpar);
        const double Kp = ellk(1.0 - mpar);
        const double q = std::exp(-kPi * n * Kp / Kc);
        const double k1 = cay(q);
        const double m1 = k1 * k1;
        const double K1 = ellk(m1);
        u = ellik(std::atan(1.0 / eps), 1.0 - m1) * Kc / (n * K1);
    }

    // Analog prototype (unit pass-band edge): upper-half-plane poles and zeros; a complex entry
    // stands for itself and its conjugate.
    const int np = (n + 1) / 2;
    std::vector<Complex> sp, sz;
    if (prototype == Butterworth || prototype == Chebyshev) {
        double ca = 1.0, cb = 1.0;
        if (prototype == Chebyshev) {
            const double r = std::pow((phi + 1.0) / std::sqrt(phi * phi - 1.0), 1.0 / n);
            ca = 0.5 * (r - 1.0 / r);
            cb = 0.5 * (r + 1.0 / r);
        }
        const double theta0 = (n % 2) ? 0.0 : kPi / (2.0 * n);
        for (int i = 0; i < np; ++i) {
            const double th = theta0 + i * kPi / n;
            const double im = (n % 2 && i == 0) ? 0.0 : cb * std::sin(th);
            sp.emplace_back(-ca * std::cos(th), im);
        }
    } else {
        double sn1, cn1, dn1, ph1;
        ellpj(u, 1.0 - mpar, &sn1, &cn1, &dn1, &ph1);
        for (int i = 0; i < np; ++i) {
            const double x = (n - 1 - 2 * i) * Kc / n;
            double sn, cn, dn, ph;
            ellpj(x, mpar, &sn, &cn, &dn, &ph);
            const double r = kmod * sn * sn1;
            const double d = cn1 * cn1 + r * r;
            const double im = (2 * i == n - 1) ? 0.0 : sn * dn1 / d;
            sp.emplace_back(-cn * dn * sn1 * cn1 / d, im);
        }
        for (int i = 0; i < n / 2; ++i) {
            const double x = (n - 1 - 2 * i) * Kc / n;
            double sn, cn, dn, ph;
            ellpj(x, mpar, &sn, &cn, &dn, &ph);
            sz.emplace_back(0.0, 1.0 / (kmod * sn));
        }
    }
    // Count of real analog zeros at the origin (high-pass and band-stop).
    int originZeros = 0;
    if (kind == Highpass || kind == Bandstop) {
        for (auto& r : sp) {
            r = 1.0 / r;
            if (r.imag() < 0.0)
                r = std::conj(r);
        }
        for (auto& r : sz) {
            r = 1.0 / r;
            if (r.imag() < 0.0)
                r = std::conj(r);
        }
        originZeros = prototype == Elliptic ? n - 2 * static_cast<int>(sz.size()) : n;
    }
    for (int i = 0; i < originZeros; ++i)
        sz.emplace_back(0.0, 0.0);

    // Mapping to the z-plane.
    const double w = (prototype == Chebyshev && band) ? cbp : c;
    auto mapRoots = [&](const std::vector<Complex>& s, std::vector<Complex>& z) {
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
            } else {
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
    };
    std::vector<Complex> zp, zz;
    mapRoots(sp, zp);
    mapRoots(sz, zz);
    if (static_cast<int>(zp.size()) != m)
        return kDesignBadParameter;
    // Missing zeros: at -1 (low-pass), +1 (high-pass), alternately -1 and +1 (band kinds).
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

    // Expansion.
    std::vector<Complex> cd(static_cast<size_t>(m) + 1), cn(static_cast<size_t>(m) + 1);
    expand(zp.data(), m, cd.data());
    expand(zz.data(), m, cn.data());
    std::vector<double> den(static_cast<size_t>(m) + 1), num(static_cast<size_t>(m) + 1);
    for (int j = 0; j <= m; ++j) {
        den[j] = cd[j].real();
        num[j] = cn[j].real();
    }

    // Gain at the reference point: 0 Hz, fs/2 (high-pass) or the band centre (band-pass).
    Complex zinv;
    if (kind == Highpass)
        zinv = -1.0;
    else if (kind == Bandpass) {
        const double g = std::acos(std::max(-1.0, std::min(1.0, cgam)));
        zinv = std::polar(1.0, -g);
    } else
        zinv = 1.0;
    // In product form: the expanded polynomials of high orders lose the precision that the roots keep.
    Complex A = 1.0, B = 1.0;
    for (int i = 0; i < m; ++i) {
        A *= 1.0 - zp[i] * zinv;
        B *= 1.0 - zz[i] * zinv;
    }
    double gain;
    if (std::abs(B) == 0.0)
        gain = 1.0;
    else
        gain = cdiv(A, B).real() / scale;

    *mOut = m;
    *gainOut = gain;
    for (int j = 0; j <= m; ++j) {
        numerator[j] = num[j] * gain;
        denominator[j] = den[j];
    }
    for (int i = 0; i < m; ++i) {
        rootsOut[i] = zp[i];
        rootsOut[m + i] = zz[i];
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
