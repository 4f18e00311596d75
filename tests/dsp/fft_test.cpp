#include "dsp/fft.h"
#include "dsp/float_array_stats.h"
#include "dsp/sweep_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <thread>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

std::vector<float> RandomBlock(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> v(static_cast<size_t>(n));
    for (auto& x : v)
        x = u(gen);
    return v;
}

// Reference DFT bin in double precision.
std::complex<double> DftBin(const std::vector<float>& re, const std::vector<float>* im, int k) {
    const int n = int(re.size());
    std::complex<double> s = 0;
    for (int j = 0; j < n; ++j) {
        const double a = -2.0 * kPi * double((long long)j * k % n) / n;
        const std::complex<double> x(re[size_t(j)], im ? (*im)[size_t(j)] : 0.0);
        s += x * std::complex<double>(std::cos(a), std::sin(a));
    }
    return s;
}

// Packed real spectrum against the reference; checks every bin for small n, a sample of bins above.
void ExpectRealMatchesDft(int n, unsigned seed) {
    const auto x = RandomBlock(n, seed);
    auto y = x;
    ASSERT_EQ(FFTRealForward(y.data(), n), 1);
    const double tol = 2e-6 * std::sqrt(double(n)) * std::log2(double(n) + 1) + 1e-6;
    const int step = n <= 1024 ? 1 : n / 97;
    for (int k = 0; k <= n / 2; k += step) {
        const auto X = DftBin(x, nullptr, k);
        EXPECT_NEAR(y[size_t(k)], X.real(), tol) << "n=" << n << " k=" << k;
        if (k > 0 && k < n / 2) {
            EXPECT_NEAR(y[size_t(n - k)], X.imag(), tol) << "n=" << n << " k=" << k;
        }
    }
}

TEST(FFT, Log2Int) {
    const struct {
        int n, m;
    } cases[] = {{1, 0},    {2, 1}, {1024, 10}, {1 << 20, 20}, {1 << 30, 30},
                 {1000, 0}, {3, 0}, {0, 0},     {-8, 0},       {0x7fffffff, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Log2Int(c.n), c.m) << c.n;
}

TEST(FFT, RealTwoAndOnePoint) {
    const float pairs[][2] = {{1, 2}, {3.5f, -1.25f}, {0, 0}, {-7, 7}};
    for (const auto& p : pairs) {
        float x[2] = {p[0], p[1]};
        ASSERT_EQ(FFTRealForward(x, 2), 1);
        EXPECT_EQ(x[0], p[0] + p[1]);
        EXPECT_EQ(x[1], p[0] - p[1]);
        double d[2] = {p[0], p[1]};
        FFTRealForwardDouble(d, 2);
        EXPECT_EQ(d[0], double(p[0]) + p[1]);
        EXPECT_EQ(d[1], double(p[0]) - p[1]);
    }
    float one = 4.5f;
    FFTRealForward(&one, 1);
    EXPECT_EQ(one, 4.5f);
}

// Plans made ahead serve the transform that follows, on arrays of either alignment.
TEST(FFT, PreparedPlansTransformAsUsual) {
    for (int n : {1000, 0, -4, 3})
        EXPECT_EQ(FFTPrepareRealForward(n), 0) << n;
    ASSERT_EQ(FFTPrepareRealForward(512), 1);
    ExpectRealMatchesDft(512, 9);
    std::vector<float> x = RandomBlock(513, 4);
    std::vector<float> shifted(x.begin() + 1, x.end());
    ASSERT_EQ(FFTRealForward(x.data() + 1, 512), 1); // off FFTW's alignment
    for (int k : {0, 1, 100, 256})
        EXPECT_NEAR(x[size_t(1 + k)], DftBin(shifted, nullptr, k).real(), 1e-3) << k;
}

TEST(FFT, RealMatchesDftAtEverySize) {
    for (int m = 2; m <= 16; ++m)
        ExpectRealMatchesDft(1 << m, unsigned(m));
}

TEST(FFT, DoubleMatchesDft) {
    for (int m = 1; m <= 12; m += 1) {
        const int n = 1 << m;
        const auto x = RandomBlock(n, 77u + unsigned(m));
        std::vector<double> y(x.begin(), x.end());
        ASSERT_EQ(FFTRealForwardDouble(y.data(), n), 1);
        for (int k = 0; k <= n / 2; k += (n <= 256 ? 1 : 13)) {
            const auto X = DftBin(x, nullptr, k);
            EXPECT_NEAR(y[size_t(k)], X.real(), 1e-10 * n) << n << " " << k;
            if (k > 0 && k < n / 2) {
                EXPECT_NEAR(y[size_t(n - k)], X.imag(), 1e-10 * n) << n << " " << k;
            }
        }
    }
}

TEST(FFT, ComplexMatchesDft) {
    for (int m = 0; m <= 14; ++m) {
        const int n = 1 << m;
        const auto re = RandomBlock(n, 5u + unsigned(m)), im = RandomBlock(n, 500u + unsigned(m));
        auto yr = re, yi = im;
        ASSERT_EQ(FFTComplexForward(yr.data(), yi.data(), n), 1);
        const double tol = 3e-6 * std::sqrt(double(n)) * (m + 1) + 1e-6;
        for (int k = 0; k < n; k += (n <= 512 ? 1 : n / 61)) {
            const auto X = DftBin(re, &im, k);
            EXPECT_NEAR(yr[size_t(k)], X.real(), tol) << n << " " << k;
            EXPECT_NEAR(yi[size_t(k)], X.imag(), tol) << n << " " << k;
        }
        auto tr = re, ti = im;
        FFTComplexForwardTabled(tr.data(), ti.data(), n);
        EXPECT_EQ(tr, yr);
        EXPECT_EQ(ti, yi);
    }
}

TEST(FFT, LargeRealTransformIsAccurate) {
    const int n = 1 << 20;
    const auto x = RandomBlock(n, 9);
    auto y = x;
    ASSERT_EQ(FFTRealForward(y.data(), n), 1);
    for (int k : {0, 1, 3, 4097, n / 4, n / 2 - 1, n / 2}) {
        const auto X = DftBin(x, nullptr, k);
        EXPECT_NEAR(y[size_t(k)], X.real(), 0.05) << k; // |X| ~ 600 for this block
        if (k > 0 && k < n / 2) {
            EXPECT_NEAR(y[size_t(n - k)], X.imag(), 0.05) << k;
        }
    }
    // and back
    ReverseImaginaryHalf(y.data(), n);
    ASSERT_EQ(FFTHalfComplexToReal(y.data(), n), 1);
    for (int i = 0; i < n; i += 4099)
        EXPECT_NEAR(y[size_t(i)], x[size_t(i)], 1e-5) << i;
}

TEST(FFT, RoundTripsReturnTheInput) {
    for (int m = 0; m <= 17; ++m) {
        const int n = 1 << m;
        const auto x = RandomBlock(n, 31u * unsigned(m) + 1u);
        auto y = x;
        FFTRealForward(y.data(), n);
        ReverseImaginaryHalf(y.data(), n);
        ASSERT_EQ(FFTHalfComplexToReal(y.data(), n), 1);
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(y[size_t(i)], x[size_t(i)], 1e-5) << "n=" << n << " i=" << i;

        const auto xi = RandomBlock(n, 7u * unsigned(m) + 3u);
        std::vector<float> fr(static_cast<size_t>(n)), fi(fr), br(fr), bi(fr);
        FFTComplexForwardCopy(n, x.data(), xi.data(), fr.data(), fi.data());
        ASSERT_EQ(FFTComplexInverse(n, fr.data(), fi.data(), br.data(), bi.data()), 1);
        for (int i = 0; i < n; ++i) {
            ASSERT_NEAR(br[size_t(i)], x[size_t(i)], 1e-5) << n << " " << i;
            ASSERT_NEAR(bi[size_t(i)], xi[size_t(i)], 1e-5) << n << " " << i;
        }
    }
}

TEST(FFT, HalfComplexToRealIsTheInverseNotTheReflection) {
    // An impulse at n = 1 must come back at 1, not at N-1.
    const int n = 16;
    std::vector<float> x(n, 0.0f);
    x[1] = 1.0f;
    FFTRealForward(x.data(), n);
    ReverseImaginaryHalf(x.data(), n);
    FFTHalfComplexToReal(x.data(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(x[size_t(i)], i == 1 ? 1.0f : 0.0f, 1e-6) << i;
}

TEST(FFT, ParsevalHoldsForThePowerSpectrum) {
    for (int n : {2, 8, 64, 1024, 4096, 65536}) {
        const auto x = RandomBlock(n, unsigned(n));
        double ms = 0;
        for (float v : x)
            ms += double(v) * v;
        ms /= n;
        auto p = x;
        ASSERT_EQ(FFTPowerSpectrum(p.data(), n), 1);
        double sum = 0;
        for (int k = 0; k <= n / 2; ++k)
            sum += p[size_t(k)];
        EXPECT_NEAR(sum / ms, 1.0, 1e-6) << n;

        std::vector<double> d(x.begin(), x.end());
        FFTPowerSpectrumDouble(d.data(), n);
        const double nyq = n > 1 ? (d[size_t(n / 2)] / n) * (d[size_t(n / 2)] / n) : 0.0;
        double sumd = nyq;
        for (int k = 0; k < n / 2; ++k)
            sumd += d[size_t(k)];
        EXPECT_NEAR(sumd / ms, 1.0, 1e-12) << n;
    }
}

TEST(FFT, DcBinIsOnTheScaleOfTheOtherBins) {
    // A constant c is a mean square of c^2, the same scale on which a sine of amplitude A reads A^2/2.
    const int n = 256;
    const float c = 0.5f;
    std::vector<float> x(n, c);
    FFTPowerSpectrum(x.data(), n);
    EXPECT_NEAR(x[0], c * c, 1e-7);
    for (int k = 1; k <= n / 2; ++k)
        EXPECT_NEAR(x[size_t(k)], 0.0f, 1e-10) << k;
    std::vector<double> d(n, c);
    FFTPowerSpectrumDouble(d.data(), n);
    EXPECT_NEAR(d[0], c * c, 1e-15);
    std::vector<float> pp(n, c);
    FFTPowerPhaseSpectrum(pp.data(), n);
    EXPECT_NEAR(pp[0], c * c, 1e-7);
    std::vector<float> ph(n, c);
    FFTPhaseSpectrum(ph.data(), n);
    EXPECT_NEAR(ph[0], c * c, 1e-7);
}

TEST(FFT, SineOnABinHasPowerAmplitudeSquaredOverTwo) {
    const struct {
        int n, k;
        double a;
    } cases[] = {{64, 1, 1.0}, {1024, 37, 0.25}, {4096, 2047, 0.7}, {65536, 1000, 1.0}};
    for (const auto& c : cases) {
        std::vector<float> x(static_cast<size_t>(c.n));
        std::vector<double> d(x.size());
        for (int i = 0; i < c.n; ++i) {
            d[size_t(i)] = c.a * std::sin(2 * kPi * c.k * i / c.n + 0.3);
            x[size_t(i)] = float(d[size_t(i)]);
        }
        auto p = x;
        FFTPowerSpectrum(p.data(), c.n);
        EXPECT_NEAR(p[size_t(c.k)], c.a * c.a / 2, 1e-5 * c.a * c.a) << c.n;
        EXPECT_NEAR(p[size_t(c.k + 1)], 0.0, 1e-9) << c.n;
        auto pp = x;
        FFTPowerPhaseSpectrum(pp.data(), c.n);
        EXPECT_NEAR(pp[size_t(c.k)], c.a * c.a / 2, 1e-5 * c.a * c.a) << c.n;
        FFTPowerSpectrumDouble(d.data(), c.n);
        EXPECT_NEAR(d[size_t(c.k)], c.a * c.a / 2, 1e-12) << c.n;
    }
}

TEST(FFT, CosineHasPhaseZeroAndSineMinusNinety) {
    const int n = 1024;
    for (int k : {1, 10, 200, 511}) {
        std::vector<float> c(n), s(n);
        for (int i = 0; i < n; ++i) {
            c[size_t(i)] = float(std::cos(2 * kPi * k * i / n));
            s[size_t(i)] = float(std::sin(2 * kPi * k * i / n));
        }
        auto c2 = c, s2 = s;
        FFTPowerPhaseSpectrum(c.data(), n);
        FFTPowerPhaseSpectrum(s.data(), n);
        EXPECT_NEAR(c[size_t(n / 2 + k)], 0.0, 1e-3) << k;
        EXPECT_NEAR(s[size_t(n / 2 + k)], -90.0, 1e-3) << k;
        EXPECT_EQ(c[size_t(n / 2)], 0.0f);
        FFTPhaseSpectrum(c2.data(), n);
        FFTPhaseSpectrum(s2.data(), n);
        EXPECT_NEAR(c2[size_t(k)], 0.0, 1e-3) << k;
        EXPECT_NEAR(s2[size_t(k)], -90.0, 1e-3) << k;
    }
}

// The analysers' spectrum: the same power as the full power-and-phase spectrum, and the same phase at
// the strongest bin and at the bins asked for.
TEST(FFT, PowerWithPhasesAtChosenBinsMatchesTheFullSpectrum) {
    for (int n : {8, 64, 100, 4096}) {
        if (n == 100) { // not a size: nothing is touched
            std::vector<float> x(100, 1.0f);
            int peak = -1;
            EXPECT_EQ(FFTPowerPhaseSpectrumAt(x.data(), n, nullptr, 0, &peak), 0);
            EXPECT_EQ(peak, -1);
            EXPECT_EQ(x[0], 1.0f);
            continue;
        }
        auto x = RandomBlock(n, 77u + unsigned(n));
        const int strong = n / 4 + 1;
        for (int i = 0; i < n; ++i)
            x[size_t(i)] += 3.0f * float(std::sin(2 * kPi * strong * i / n + 0.3));
        auto full = x, at = x;
        FFTPowerPhaseSpectrum(full.data(), n);
        const int bins[] = {1, n / 2 - 1, n / 2, -1};
        int peak = -1;
        ASSERT_EQ(FFTPowerPhaseSpectrumAt(at.data(), n, bins, 4, &peak), 1);
        for (int k = 0; k < n / 2; ++k)
            ASSERT_EQ(at[size_t(k)], full[size_t(k)]) << n << " " << k;
        int strongest = -1;
        FloatArrayMax(full.data(), n / 2, &strongest);
        EXPECT_EQ(peak, strongest) << n;
        for (int k : {strong, 1, n / 2 - 1})
            EXPECT_EQ(at[size_t(n / 2 + k)], full[size_t(n / 2 + k)]) << n << " " << k;
        EXPECT_EQ(at[size_t(n / 2)], 0.0f);
        EXPECT_EQ(at[size_t(n / 2 + 2)], 0.0f); // a phase nobody asked for
        // A silent block: every bin is as strong as the first, which is the one named.
        std::vector<float> silent(size_t(n), 0.0f);
        peak = -1;
        ASSERT_EQ(FFTPowerPhaseSpectrumAt(silent.data(), n, bins, 0, &peak), 1);
        EXPECT_EQ(peak, 0) << n;
    }
}

TEST(FFT, ComplexFFTOfARealBlockIsTheFullSpectrum) {
    const int n = 32;
    const auto x = RandomBlock(n, 3);
    std::vector<float> re(n), im(n);
    ASSERT_EQ(ComplexFFT(n, x.data(), re.data(), im.data()), 1);
    for (int k = 0; k < n; ++k) {
        const auto X = DftBin(x, nullptr, k);
        EXPECT_NEAR(re[size_t(k)], X.real(), 1e-5) << k;
        EXPECT_NEAR(im[size_t(k)], X.imag(), 1e-5) << k;
    }
    EXPECT_EQ(im[0], 0.0f);
    EXPECT_EQ(im[n / 2], 0.0f);
    ASSERT_EQ(RealInverseDFTFull(n, x.data(), re.data(), im.data()), 1);
    for (int k = 0; k < n; ++k) {
        const auto X = std::conj(DftBin(x, nullptr, k)) / double(n);
        EXPECT_NEAR(re[size_t(k)], X.real(), 1e-6) << k;
        EXPECT_NEAR(im[size_t(k)], X.imag(), 1e-6) << k;
    }
}

TEST(FFT, SplitOrderProductAndReciprocalDeconvolve) {
    // x times 1/X comes back as a unit impulse: every bin, DC and N/2 included, must be 1.
    const int n = 64;
    auto x = RandomBlock(n, 12);
    x[0] += 2.0f; // keep the bins away from zero
    auto spec = x;
    FFTRealForward(spec.data(), n);
    ReverseImaginaryHalf(spec.data(), n);
    auto rec = x;
    ASSERT_EQ(FFTReciprocalSpectrum(rec.data(), n), 1);
    SpectrumMultiply(spec.data(), rec.data(), n);
    FFTHalfComplexToReal(spec.data(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(spec[size_t(i)], i == 0 ? 1.0f : 0.0f, 1e-5) << i;
}

TEST(FFT, ChirpConvolvedWithItsInverseIsAnImpulse) {
    // The inverse filter in the time domain, circularly convolved with the chirp by direct sums.
    const int n = 1024;
    CSweepGenerator sweep(n, 200.0 / 48000.0, 20000.0 / 48000.0);
    const std::vector<float> chirp(sweep.samples(), sweep.samples() + n);
    std::vector<float> inverse = chirp;
    ASSERT_EQ(ComputeInverseSpectrum(inverse.data(), n), 1);
    FFTHalfComplexToReal(inverse.data(), n);
    double peak = 0.0, rest = 0.0;
    for (int i = 0; i < n; ++i) {
        double y = 0.0;
        for (int j = 0; j < n; ++j)
            y += double(chirp[size_t(j)]) * inverse[size_t((i - j + n) % n)];
        if (i == 0)
            peak = y;
        else
            rest = std::max(rest, std::fabs(y));
    }
    EXPECT_NEAR(peak, 1.0, 1e-3);
    EXPECT_LT(rest, 1e-3);
}

TEST(FFT, InverseSpectrumOfSilentBinsIsZero) {
    // A block without energy has no inverse: every bin becomes 0, never an infinity or NaN.
    std::vector<float> zero(16, 0.0f);
    ASSERT_EQ(ComputeInverseSpectrum(zero.data(), 16), 1);
    for (float v : zero)
        EXPECT_EQ(v, 0.0f);
    // An impulse has a flat spectrum: its inverse is 1 in every real slot and 0 in the imaginary ones.
    std::vector<float> impulse(16, 0.0f);
    impulse[0] = 2.0f;
    ASSERT_EQ(ComputeInverseSpectrum(impulse.data(), 16), 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(impulse[size_t(i)], i <= 8 ? 0.5f : 0.0f) << i;
    std::vector<float> odd(6, 1.0f);
    EXPECT_EQ(ComputeInverseSpectrum(odd.data(), 6), 0);
    EXPECT_EQ(odd, std::vector<float>(6, 1.0f));
}

TEST(FFT, ReverseImaginaryHalf) {
    std::vector<float> v = {0, 1, 2, 3, 4, 5, 6, 7};
    ReverseImaginaryHalf(v.data(), 8);
    EXPECT_EQ(v, (std::vector<float>{0, 1, 2, 3, 4, 7, 6, 5}));
    std::vector<float> w = {0, 1, 2, 3};
    ReverseImaginaryHalf(w.data(), 4);
    EXPECT_EQ(w, (std::vector<float>{0, 1, 2, 3}));
}

TEST(FFT, RefusesSizesItCannotTransform) {
    std::vector<float> x = {1, 2, 3, 4, 5, 6};
    const auto keep = x;
    std::vector<double> d(x.begin(), x.end());
    for (int n : {0, -4, 3, 6, 1000, 1 << 29, 1 << 30}) {
        EXPECT_EQ(FFTRealForward(x.data(), n), 0) << n;
        EXPECT_EQ(FFTPowerSpectrum(x.data(), n), 0) << n;
        EXPECT_EQ(FFTPowerPhaseSpectrum(x.data(), n), 0) << n;
        EXPECT_EQ(FFTComplexForward(x.data(), x.data() + 3, n), 0) << n;
        EXPECT_EQ(FFTHalfComplexToReal(x.data(), n), 0) << n;
        EXPECT_EQ(FFTRealForwardDouble(d.data(), n), 0) << n;
        EXPECT_EQ(x, keep);
    }
}

TEST(FFT, UnwrapPhaseDegrees) {
    const struct {
        std::vector<float> in;
        int start;
        std::vector<float> out;
    } cases[] = {
        {{170, -170}, 0, {170, 190}},
        {{0, 180}, 0, {0, -180}}, // a jump of exactly +180 folds to -180
        {{-170, 170, -170}, 0, {-170, -190, -170}},
        {{10, 100, -100, 80, -100}, 0, {10, 100, 260, 80, -100}},
        {{170, -170, 170}, 1, {170, -170, -190}}, // the jump before start stays
        {{5, 6}, 2, {5, 6}},                      // start at count: nothing
    };
    for (const auto& c : cases) {
        auto p = c.in;
        UnwrapPhaseDegrees(p.data(), int(p.size()), c.start);
        ASSERT_EQ(p.size(), c.out.size());
        for (size_t i = 0; i < p.size(); ++i)
            EXPECT_NEAR(p[i], c.out[i], 1e-4) << i;
    }
}

TEST(FFT, FreedTablesAreRebuiltToTheSameResult) {
    for (int n : {16, 1024, 32768}) {
        const auto x = RandomBlock(n, 1);
        auto a = x, b = x;
        FFTRealForward(a.data(), n);
        FreeFFTTables();
        FFTRealForward(b.data(), n);
        EXPECT_EQ(a, b) << n;
        ClearFFTTables();
        auto re = x, im = x;
        FFTComplexForward(re.data(), im.data(), n);
        FreeFFTTables();
        auto re2 = x, im2 = x;
        FFTComplexForward(re2.data(), im2.data(), n);
        EXPECT_EQ(re, re2);
    }
}

TEST(FFT, ThreadsBuildingTablesAtOnceGetTheSameResult) {
    FreeFFTTables();
    const int sizes[] = {64, 512, 4096, 16384};
    std::vector<std::vector<float>> expect;
    for (int n : sizes) {
        auto x = RandomBlock(n, unsigned(n));
        FFTRealForward(x.data(), n);
        expect.push_back(x);
    }
    FreeFFTTables();
    std::vector<int> bad(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int r = 0; r < 20; ++r) {
                const int i = (t + r) % 4, n = sizes[i];
                auto x = RandomBlock(n, unsigned(n));
                FFTRealForward(x.data(), n);
                if (x != expect[size_t(i)])
                    ++bad[size_t(t)];
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(bad[size_t(t)], 0) << t;
}

} // namespace
