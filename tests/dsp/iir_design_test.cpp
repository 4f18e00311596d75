#include "dsp/iir_design.h"

#include "tests/dsp/iir_test_util.h"

#include <gtest/gtest.h>

#include <cmath>

using iirtest::Db;

namespace {

struct Design {
    int rc = 0, m = 0;
    double b[iir::kMaxCoefficients] = {}, a[iir::kMaxCoefficients] = {}, gain = 0;
    iir::Complex roots[2 * iir::kMaxCoefficients];
    double resp(double f, double rate) const { return iir::response(f, gain, rate, m, roots); }
};

Design RunDesign(int proto, int kind, int n, double rate, double f1, double f2, double ripple = 0.5,
                 double stop = -40) {
    Design d;
    d.rc = iir::design(proto, kind, n, rate, f1, f2, ripple, stop, &d.m, d.b, d.a, &d.gain, d.roots);
    return d;
}

} // namespace

TEST(IIRDesign, ButterworthLowpassOrderTwoCoefficients) {
    const Design d = RunDesign(iir::Butterworth, iir::Lowpass, 2, 48000, 0, 1000);
    ASSERT_EQ(d.rc, 0);
    ASSERT_EQ(d.m, 2);
    EXPECT_NEAR(d.a[0], 1.0, 1e-12);
    EXPECT_NEAR(d.a[1], -1.81534, 5e-6);
    EXPECT_NEAR(d.a[2], 0.831006, 5e-7);
    EXPECT_NEAR(d.b[0], 0.00391613, 5e-9);
    EXPECT_NEAR(d.b[1], 0.00783225, 5e-9);
    EXPECT_NEAR(d.b[2], 0.00391613, 5e-9);
    EXPECT_NEAR(Db(d.resp(1000, 48000)), -3.0103, 1e-3);
}

TEST(IIRDesign, ButterworthThirdOrderRow) {
    const Design d = RunDesign(iir::Butterworth, iir::Lowpass, 3, 8000, 0, 500);
    ASSERT_EQ(d.rc, 0);
    const double a[] = {1, -2.21917, 1.71512, -0.453546},
                 b[] = {0.00530041, 0.0159012, 0.0159012, 0.00530041};
    for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(d.a[j], a[j], 5e-6);
        EXPECT_NEAR(d.b[j], b[j], 5e-8);
    }
}

TEST(IIRDesign, ButterworthBandpassEdgesAndCentre) {
    const Design d = RunDesign(iir::Butterworth, iir::Bandpass, 2, 48000, 707.107, 1414.21);
    ASSERT_EQ(d.rc, 0);
    EXPECT_EQ(d.m, 4);
    EXPECT_NEAR(Db(d.resp(707.107, 48000)), -3.01, 0.01);
    EXPECT_NEAR(Db(d.resp(1414.21, 48000)), -3.01, 0.01);
    EXPECT_NEAR(Db(d.resp(1000, 48000)), 0.0, 0.01);
}

TEST(IIRDesign, ChebyshevEvenOrderRipple) {
    const Design d = RunDesign(iir::Chebyshev, iir::Lowpass, 4, 48000, 0, 1000, 0.5);
    ASSERT_EQ(d.rc, 0);
    EXPECT_NEAR(Db(d.resp(0, 48000)), -0.5, 1e-6);
    double peak = 0;
    for (double f = 0; f <= 1000; f += 0.5)
        peak = std::max(peak, d.resp(f, 48000));
    EXPECT_NEAR(Db(peak), 0.0, 1e-3);
    EXPECT_NEAR(Db(d.resp(1000, 48000)), -0.5, 1e-6);
}

// Elliptic filters of every kind: equiripple pass band within the ripple, 40 dB stop band.
struct EllipticCase {
    int kind, n;
    double f1, f2;
    double stopFactor; // stop band beyond this factor of the edges
};

class EllipticKinds : public ::testing::TestWithParam<EllipticCase> {};

TEST_P(EllipticKinds, PassbandWithinRippleAndStopbandAttenuated) {
    const EllipticCase c = GetParam();
    const double rate = 48000;
    const Design d = RunDesign(iir::Elliptic, c.kind, c.n, rate, c.f1, c.f2, 0.5, -40);
    ASSERT_EQ(d.rc, 0);
    double pmin = 1e9, pmax = -1e9, smax = -1e9;
    for (double f = 5; f < rate / 2; f += 5) {
        const double h = Db(d.resp(f, rate));
        bool pass = false, stopband = false;
        switch (c.kind) {
        case iir::Lowpass:
            pass = f <= c.f2;
            stopband = f > c.stopFactor * c.f2;
            break;
        case iir::Highpass:
            pass = f >= c.f2;
            stopband = f < c.f2 / c.stopFactor;
            break;
        case iir::Bandpass:
            pass = f >= c.f1 && f <= c.f2;
            stopband = f < c.f1 / c.stopFactor || f > c.stopFactor * c.f2;
            break;
        default:
            pass = f <= c.f1 || f >= c.f2;
            stopband = std::fabs(f - std::sqrt(c.f1 * c.f2)) < 5;
            break;
        }
        if (pass) {
            pmin = std::min(pmin, h);
            pmax = std::max(pmax, h);
        }
        if (stopband)
            smax = std::max(smax, h);
    }
    EXPECT_LE(pmax, 1e-6);
    EXPECT_GE(pmin, -0.5 - 1e-3);
    EXPECT_LE(smax, -39.9);
    for (int i = 0; i < d.m; ++i)
        EXPECT_LT(std::abs(d.roots[i]), 1.0);
}

INSTANTIATE_TEST_SUITE_P(All, EllipticKinds,
                         ::testing::Values(EllipticCase{iir::Lowpass, 3, 0, 1000, 3.5},
                                           EllipticCase{iir::Lowpass, 6, 0, 1000, 1.2},
                                           EllipticCase{iir::Highpass, 4, 0, 1000, 2.0},
                                           EllipticCase{iir::Highpass, 5, 0, 3000, 1.3},
                                           EllipticCase{iir::Bandpass, 4, 1000, 2000, 1.6},
                                           EllipticCase{iir::Bandpass, 8, 1000, 2000, 1.1},
                                           EllipticCase{iir::Bandstop, 3, 1000, 2000, 0},
                                           EllipticCase{iir::Bandstop, 8, 1000, 2000, 0}));

TEST(IIRDesign, EllipticStopEdgeGiven) {
    const Design d = RunDesign(iir::Elliptic, iir::Lowpass, 4, 48000, 0, 1000, 0.5, 1500);
    ASSERT_EQ(d.rc, 0);
    // The attenuation reached at the given edge holds beyond it.
    const double atEdge = Db(d.resp(1500, 48000));
    EXPECT_LT(atEdge, -20);
    for (double f = 1500; f < 24000; f += 50)
        EXPECT_LE(Db(d.resp(f, 48000)), atEdge + 1e-6);
}

TEST(IIRDesign, Failures) {
    int m = -7;
    double b[iir::kMaxCoefficients], a[iir::kMaxCoefficients], g = -7;
    iir::Complex r[2 * iir::kMaxCoefficients];
    b[0] = a[0] = 42;
    EXPECT_EQ(iir::design(3, iir::Bandpass, 13, 48000, 1000, 2000, 0.5, -40, &m, b, a, &g, r), -2);
    EXPECT_EQ(iir::design(3, iir::Lowpass, 25, 48000, 0, 1000, 0.5, -40, &m, b, a, &g, r), -2);
    EXPECT_EQ(iir::design(1, iir::Bandstop, 13, 48000, 1000, 2000, 0.5, -40, &m, b, a, &g, r), -2);
    EXPECT_EQ(iir::design(1, iir::Lowpass, 50, 48000, 0, 1000, 0.5, -40, &m, b, a, &g, r), -2);
    EXPECT_EQ(iir::design(3, iir::Lowpass, 4, 48000, 0, 1000, 0.5, 500, &m, b, a, &g, r), -1);
    EXPECT_EQ(iir::design(3, iir::Highpass, 4, 48000, 0, 1000, 0.5, 2000, &m, b, a, &g, r), -1);
    EXPECT_EQ(iir::design(1, iir::Lowpass, 0, 48000, 0, 1000, 0.5, -40, &m, b, a, &g, r), -3);
    EXPECT_EQ(iir::design(1, iir::Lowpass, 2, 48000, 0, 24000, 0.5, -40, &m, b, a, &g, r), -3);
    EXPECT_EQ(iir::design(1, iir::Lowpass, 2, 0, 0, 1000, 0.5, -40, &m, b, a, &g, r), -3);
    EXPECT_EQ(iir::design(2, iir::Lowpass, 2, 48000, 0, 1000, 0.0, -40, &m, b, a, &g, r), -3);
    EXPECT_EQ(iir::design(1, iir::Bandpass, 2, 48000, 0, 1000, 0.5, -40, &m, b, a, &g, r), -3);
    EXPECT_EQ(iir::design(1, 5, 2, 48000, 0, 1000, 0.5, -40, &m, b, a, &g, r), -3);
    // Nothing written on failure.
    EXPECT_EQ(m, -7);
    EXPECT_EQ(g, -7);
    EXPECT_EQ(b[0], 42);
    EXPECT_EQ(a[0], 42);
}

TEST(IIRDesign, SwappedBandEdgesGiveTheSameFilter) {
    const Design d1 = RunDesign(iir::Butterworth, iir::Bandpass, 3, 44100, 500, 2000);
    const Design d2 = RunDesign(iir::Butterworth, iir::Bandpass, 3, 44100, 2000, 500);
    ASSERT_EQ(d1.rc, 0);
    ASSERT_EQ(d2.rc, 0);
    for (int j = 0; j <= d1.m; ++j)
        EXPECT_DOUBLE_EQ(d1.a[j], d2.a[j]);
}

TEST(IIRDesign, PolynomialsAgreeWithRoots) {
    const Design d = RunDesign(iir::Chebyshev, iir::Bandstop, 3, 32000, 800, 1200, 1.0);
    ASSERT_EQ(d.rc, 0);
    for (double f : {10.0, 500.0, 1000.0, 3000.0})
        EXPECT_NEAR(iirtest::PolyResponse(d.b, d.m + 1, d.a, d.m + 1, f, 32000), d.resp(f, 32000), 1e-9);
}

TEST(EllipticFunctions, KnownValues) {
    EXPECT_NEAR(iir::ellk(0.0), M_PI / 2, 1e-15);
    EXPECT_NEAR(iir::ellk(0.5), 1.8540746773013719, 1e-14);
    EXPECT_NEAR(iir::ellik(M_PI / 2, 0.5), 1.8540746773013719, 1e-13);
    EXPECT_NEAR(iir::ellik(0.7, 0.3), 0.71651771598530, 1e-12);
    double sn, cn, dn, ph;
    // sn(K(m) | m) = 1, cn = 0, dn = sqrt(1 - m).
    iir::ellpj(iir::ellk(0.5), 0.5, &sn, &cn, &dn, &ph);
    EXPECT_NEAR(sn, 1.0, 1e-12);
    EXPECT_NEAR(cn, 0.0, 1e-7);
    EXPECT_NEAR(dn, std::sqrt(0.5), 1e-12);
    // ellpj inverts ellik.
    iir::ellpj(iir::ellik(0.9, 0.7), 0.7, &sn, &cn, &dn, &ph);
    EXPECT_NEAR(ph, 0.9, 1e-12);
    EXPECT_NEAR(sn * sn + cn * cn, 1.0, 1e-12);
    // The modulus from the nome of k = sqrt(0.5): q = exp(-pi).
    EXPECT_NEAR(iir::cay(std::exp(-M_PI)), std::sqrt(0.5), 1e-12);
}

TEST(EllipticFunctions, DomainErrorsAreReported) {
    iir::clearMathError();
    testing::internal::CaptureStdout();
    double sn;
    EXPECT_EQ(iir::ellpj(0.3, 1.5, &sn, nullptr, nullptr, nullptr), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\nellpj domain error\n");
    EXPECT_EQ(iir::lastMathError(), iir::MathDomain);
    testing::internal::CaptureStdout();
    const iir::Complex q = iir::cdiv(iir::Complex(1, 1), iir::Complex(0, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\ncdiv overflow error\n");
    EXPECT_EQ(q.real(), DBL_MAX);
    testing::internal::CaptureStdout();
    iir::mtherr("ellik", 9);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nellik unknown error\n");
}
