#include "coefficients/brontab.h"
#include "dsp/iir_design.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

double* Group(int n) {
    double* const starts[] = {DLL_LP1_a_0_start, DLL_LP2_a_0_start, DLL_LP3_a_0_start,
                              DLL_LP4_a_0_start, DLL_LP5_a_0_start, DLL_LP6_a_0_start,
                              DLL_LP7_a_0_start, DLL_LP8_a_0_start, DLL_LP9_a_0_start};
    return starts[n - 1];
}

const double* Row(int n, int rateIndex, int cutoffIndex) {
    return Group(n) + (n + 1) * 2 * (50 * rateIndex + cutoffIndex);
}

int RateIndex(double rate) {
    for (int i = 0; i < 9; ++i)
        if (DLL_LP3_Fs[i] == rate)
            return i;
    return -1;
}

int CutoffIndex(double f) {
    for (int i = 0; i < 50; ++i)
        if (DLL_LP3_fcenter[i] == f)
            return i;
    return -1;
}

} // namespace

TEST(Brontab, EntryPointSetsPointersAndModuleHandle) {
    ASSERT_NE(BRONTAB_hModule, nullptr);
    for (int n = 1; n <= 9; ++n)
        ASSERT_NE(Group(n), nullptr);
    ASSERT_NE(DLL_GpolyCoeff, nullptr);
    // The module handle is the loader's handle of the library.
    auto fn = reinterpret_cast<int (*)()>(dlsym(BRONTAB_hModule, "GetH_SPLASH_bitmap"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(), GetH_SPLASH_bitmap());
    EXPECT_EQ(nBrontab, 0);
    CBrontab a, b;
    EXPECT_EQ(&(a = b), &a);
}

TEST(Brontab, HeadersAndContiguousGroups) {
    EXPECT_EQ(*DLL_LP3_Nbands, 50.0);
    EXPECT_EQ(*DLL_LP3_NFs, 9.0);
    const double rates[] = {8000, 10000, 16000, 32000, 44100, 48000, 56000, 96000, 192000};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(DLL_LP3_Fs[i], rates[i]);
    EXPECT_EQ(DLL_LP3_fcenter[0], 1.0);
    EXPECT_EQ(DLL_LP3_fcenter[5], 3.15);
    EXPECT_EQ(DLL_LP3_fcenter[20], 100.0);
    EXPECT_EQ(DLL_LP3_fcenter[26], 400.0);
    EXPECT_EQ(DLL_LP3_fcenter[30], 1000.0);
    EXPECT_EQ(DLL_LP3_fcenter[40], 10000.0);
    EXPECT_EQ(DLL_LP3_fcenter[48], 63000.0);
    EXPECT_EQ(DLL_LP3_fcenter[49], 80000.0);
    // Group layout: Nbands, fcenter, Nfilter, NFs, Fs, rows, without gaps.
    EXPECT_EQ(DLL_LP3_fcenter, DLL_LP3_Nbands + 1);
    EXPECT_EQ(DLL_LP3_NFs, DLL_LP3_Nbands + 52);
    EXPECT_EQ(DLL_LP3_Fs, DLL_LP3_Nbands + 53);
    EXPECT_EQ(DLL_LP3_a_0_start, DLL_LP3_Nbands + 62);
    EXPECT_EQ(DLL_LP3_Nbands[51], 4.0); // Nfilter of order 3
    struct {
        double *nb, *fc, *nf, *nfs, *fs, *rows;
        int n;
    } exported[] = {{LP2_Nbands, LP2_fcenter, LP2_Nfilter, LP2_NFs, LP2_Fs, LP2_a_0_start, 2},
                    {LP4_Nbands, LP4_fcenter, LP4_Nfilter, LP4_NFs, LP4_Fs, LP4_a_0_start, 4},
                    {LP6_Nbands, LP6_fcenter, LP6_Nfilter, LP6_NFs, LP6_Fs, LP6_a_0_start, 6},
                    {LP7_Nbands, LP7_fcenter, LP7_Nfilter, LP7_NFs, LP7_Fs, LP7_a_0_start, 7},
                    {LP8_Nbands, LP8_fcenter, LP8_Nfilter, LP8_NFs, LP8_Fs, LP8_a_0_start, 8},
                    {LP9_Nbands, LP9_fcenter, LP9_Nfilter, LP9_NFs, LP9_Fs, LP9_a_0_start, 9}};
    for (const auto& g : exported) {
        EXPECT_EQ(g.fc, g.nb + 1);
        EXPECT_EQ(g.nf, g.nb + 51);
        EXPECT_EQ(g.nfs, g.nb + 52);
        EXPECT_EQ(g.fs, g.nb + 53);
        EXPECT_EQ(g.rows, g.nb + 62);
        EXPECT_EQ(g.rows, Group(g.n));
        EXPECT_EQ(*g.nf, g.n + 1.0);
        EXPECT_EQ(*g.nb, 50.0);
        EXPECT_EQ(*g.nfs, 9.0);
        EXPECT_EQ(std::memcmp(g.fc, DLL_LP3_fcenter, 50 * sizeof(double)), 0);
    }
    // The groups follow one another, then the polyphase table.
    for (int n = 1; n < 9; ++n)
        EXPECT_EQ(Group(n) + 900 * (n + 1) + 62, Group(n + 1)) << n;
    EXPECT_EQ(Group(9) + 9000, DLL_GpolyCoeff);
}

TEST(Brontab, KnownRows) {
    const double* r1 = Row(1, RateIndex(48000), CutoffIndex(1000));
    EXPECT_NEAR(r1[0], 0.0615118, 5e-8);
    EXPECT_NEAR(r1[1], 0.0615118, 5e-8);
    EXPECT_EQ(r1[2], 1.0);
    EXPECT_NEAR(r1[3], -0.876976, 5e-7);
    const double* r2 = Row(2, RateIndex(48000), CutoffIndex(1000));
    const double want2[] = {0.00391613, 0.00783225, 0.00391613, 1, -1.81534, 0.831006};
    for (int j = 0; j < 6; ++j)
        EXPECT_NEAR(r2[j], want2[j], 5e-6 * std::max(1.0, std::fabs(want2[j])) * (j < 3 ? 1e-3 : 1)) << j;
    const double* r3 = Row(3, RateIndex(8000), CutoffIndex(500));
    const double want3[] = {0.00530041, 0.0159012, 0.0159012, 0.00530041, 1, -2.21917, 1.71512, -0.453546};
    for (int j = 0; j < 8; ++j)
        EXPECT_NEAR(r3[j], want3[j], j < 4 ? 5e-8 : 5e-6) << j;
    const double* r9 = Row(9, RateIndex(192000), CutoffIndex(10));
    EXPECT_EQ(r9[10], 1.0);
    EXPECT_NEAR(r9[11], -8.99812, 5e-6);
    EXPECT_NEAR(r9[12], 35.9849, 5e-5);
    EXPECT_LT(r9[0], 1e-15);
}

TEST(Brontab, ZeroRowsFromFortyFourHundredthsOfTheRate) {
    // First all-zero cut-off per rate; at 192000 Hz every row holds a filter.
    const struct {
        double rate, firstZero;
    } cases[] = {{8000, 4000},   {10000, 5000},  {16000, 8000},  {32000, 16000}, {44100, 20000},
                 {48000, 25000}, {56000, 25000}, {96000, 50000}, {192000, 1e9}};
    for (int n = 1; n <= 9; ++n) {
        for (const auto& c : cases) {
            const int r = RateIndex(c.rate);
            for (int b = 0; b < 50; ++b) {
                const double* row = Row(n, r, b);
                const bool zero = DLL_LP3_fcenter[b] >= c.firstZero;
                if (zero) {
                    for (int j = 0; j < 2 * (n + 1); ++j)
                        ASSERT_EQ(row[j], 0.0) << n << " " << c.rate << " " << DLL_LP3_fcenter[b];
                } else {
                    ASSERT_EQ(row[n + 1], 1.0) << n << " " << c.rate << " " << DLL_LP3_fcenter[b];
                }
            }
        }
    }
}

TEST(Brontab, RowsAreTheButterworthDesign) {
    // Every filter row agrees with the design routine's Butterworth low-pass of the same order.
    for (int n = 1; n <= 9; ++n)
        for (int r = 0; r < 9; ++r)
            for (int b = 0; b < 50; ++b) {
                const double fs = DLL_LP3_Fs[r], fc = DLL_LP3_fcenter[b];
                const double* row = Row(n, r, b);
                if (row[n + 1] == 0.0)
                    continue;
                int m = 0;
                double num[iir::kMaxCoefficients], den[iir::kMaxCoefficients], g;
                iir::Complex roots[2 * iir::kMaxCoefficients];
                ASSERT_EQ(iir::design(1, 1, n, fs, 0, fc, 0.5, -40, &m, num, den, &g, roots), 0);
                for (int j = 0; j <= n; ++j) {
                    ASSERT_NEAR(row[n + 1 + j], den[j], 1e-9 * std::max(1.0, std::fabs(den[j])))
                        << n << " " << fs << " " << fc << " " << j;
                    ASSERT_NEAR(row[j], num[j], 1e-7 * std::fabs(num[j]) + 1e-18)
                        << n << " " << fs << " " << fc;
                }
            }
}

TEST(Brontab, PolyphaseTable) {
    auto tap = [](int p, int k) { return DLL_GpolyCoeff[p * 31 + k]; };
    auto argmax = [&](int p) {
        int best = 0;
        for (int k = 1; k < 31; ++k)
            if (tap(p, k) > tap(p, best))
                best = k;
        return best;
    };
    EXPECT_EQ(argmax(0), 14);
    EXPECT_NEAR(tap(0, 14), 1.00099, 1e-5);
    EXPECT_EQ(argmax(1280), 15);
    EXPECT_NEAR(tap(640, 14), 0.63534, 1e-5);
    EXPECT_NEAR(tap(640, 15), 0.63634, 1e-5);
    for (int i = 0; i < 1281 * 31; ++i)
        ASSERT_EQ(DLL_GpolyCoeff[i], static_cast<double>(static_cast<float>(DLL_GpolyCoeff[i]))) << i;
}

TEST(Brontab, SplashBitmap) {
    const int h = GetH_SPLASH_bitmap();
    ASSERT_NE(h, 0);
    int bytes = 0;
    const unsigned char* dib = static_cast<const unsigned char*>(BRONTAB_GetBitmapDib(h, &bytes));
    ASSERT_NE(dib, nullptr);
    int32_t hdr[3];
    std::memcpy(hdr, dib, 12);
    EXPECT_EQ(hdr[0], 40);
    EXPECT_EQ(hdr[1], 450);
    EXPECT_EQ(hdr[2], 290);
    EXPECT_EQ(dib[14], 24);
    EXPECT_EQ(dib[16], 0); // uncompressed
    EXPECT_EQ(bytes, 40 + 1352 * 290);
    int byId = 0;
    EXPECT_EQ(BRONTAB_FindBitmapResource(nullptr, 174, &byId), dib);
    EXPECT_EQ(byId, bytes);
    EXPECT_EQ(BRONTAB_FindBitmapResource("IDB_OTHER", 0, &byId), nullptr);
    EXPECT_EQ(BRONTAB_GetBitmapDib(h + 1, &byId), nullptr);
}
