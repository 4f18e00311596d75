#include "dsp/fft_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

// Cosine-sum kinds: gain and coefficients a0 - a1 cos t + a2 cos 2t - a3 cos 3t.
struct CosineSum {
    int kind;
    double gain, a0, a1, a2, a3;
};
const CosineSum kCosineSums[] = {
    {1, 1.79887091512879, 0.54, 0.46, 0, 0},
    {2, 2.26464430759306, 0.42, 0.5, 0.08, 0},
    {3, 0.96376245659547, 1.0, 1.0, 0, 0},
    {4, std::pow(10.0, 0.5504), 0.2810638602, 0.5208971735, 0.1980389663, 0},
    {5, std::pow(10.0, 0.445), 0.35875, 0.48829, 0.14128, 0.01168},
    {7, std::pow(10.0, 0.4065), 0.40243, 0.49804, 0.09831, 0.00122},
};

double Expected(int kind, double n, double P) {
    const double t = 2 * kPi * n / P;
    for (const auto& c : kCosineSums)
        if (c.kind == kind)
            return c.gain * (c.a0 - c.a1 * std::cos(t) + c.a2 * std::cos(2 * t) - c.a3 * std::cos(3 * t));
    if (kind == 8) {
        const double x = 2.5 * 2 * (P / 2 - n) / P;
        return std::exp(-0.5 * x * x);
    }
    const double db[] = {10.22, 11.36, 12.3, 13.0, 13.36, 14.19, 14.68, 15.12, 15.52};
    const int order = kind - 6;
    return std::pow(10.0, db[order - 3] / 20) * std::pow((1 - std::cos(t)) / 2, order);
}

TEST(FFTwindow, EveryKindMatchesItsClosedFormAndGain) {
    CFFTwindow w;
    for (int kind = 1; kind <= 17; ++kind) {
        if (kind == 6)
            continue; // the triangle has its own test
        for (int option : {0, 1}) {
            const int count = 64;
            std::vector<float> v(count);
            w.generate(v.data(), count, kind, option);
            const double P = option ? 2.0 * count : count;
            for (int i = 0; i < count; ++i) {
                const double n = option ? count + i : i;
                EXPECT_NEAR(v[size_t(i)], Expected(kind, n, P), 2e-6) << kind << " " << option << " " << i;
            }
        }
    }
}

TEST(FFTwindow, PointValues) {
    CFFTwindow w;
    std::vector<float> v(8);
    w.generate(v.data(), 4, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v[size_t(i)], 0.999999f);
    w.generate(v.data(), 8, 3);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_FLOAT_EQ(v[4], float(2 * 0.96376245659547));
    w.generate(v.data(), 8, 7);
    EXPECT_NEAR(v[0], std::pow(10.0, 0.4065) * 0.00148, 1e-7);
    // Hamming, falling half: the shape at n = 4 .. 7 over a period of 8
    w.generate(v.data(), 4, 1, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(v[size_t(i)], 1.79887091512879 * (0.54 - 0.46 * std::cos(2 * kPi * (4 + i) / 8)), 1e-6);
    // Gauss peaks at 1 in the middle
    w.generate(v.data(), 8, 8);
    EXPECT_FLOAT_EQ(v[4], 1.0f);
}

TEST(FFTwindow, BartlettIsACompleteSymmetricTriangle) {
    const double g = std::pow(10.0, 0.319);
    CFFTwindow w;
    const struct {
        int count, option;
        std::vector<double> shape; // before the gain
    } cases[] = {
        {8, 0, {0, 0.25, 0.5, 0.75, 0.75, 0.5, 0.25, 0}},
        {7, 0, {0, 1 / 3.5, 2 / 3.5, 3 / 3.5, 2 / 3.5, 1 / 3.5, 0}},
        {4, 1, {0.75, 0.5, 0.25, 0}},
    };
    for (const auto& c : cases) {
        std::vector<float> v(size_t(c.count) + 1, -1.0f);
        w.generate(v.data(), c.count, 6, c.option);
        for (int i = 0; i < c.count; ++i)
            EXPECT_NEAR(v[size_t(i)], g * c.shape[size_t(i)], 1e-6) << c.count << " " << i;
        EXPECT_EQ(v[size_t(c.count)], -1.0f); // nothing written past the block
    }
}

TEST(FFTwindow, Names) {
    const struct {
        int kind;
        const char* name;
    } cases[] = {{0, "Rectangular"},
                 {1, "Hamming"},
                 {2, "Blackman"},
                 {3, "Hanning"},
                 {4, "FlatTop"},
                 {5, "Blackm.-Harris"},
                 {6, "Bartlett"},
                 {7, "Kaiser-Bessel"},
                 {8, "Gauss"},
                 {9, "Rife-Vincent 3"},
                 {12, "Rife-Vincent 6"},
                 {17, "Rife-Vincent 11"},
                 {18, ""},
                 {-1, ""}};
    CFFTwindow w;
    for (const auto& c : cases)
        EXPECT_EQ(w.getName(c.kind), CString(c.name)) << c.kind;
    EXPECT_EQ(w.getCount(), 17);
    EXPECT_EQ(w.generate(nullptr, 0, 5), 14);
    EXPECT_STREQ(w.name(), "Blackm.-Harris");
    EXPECT_EQ(w.generate(nullptr, 0, 18), 18);
    EXPECT_STREQ(w.name(), "Blackm.-Harris");
}

TEST(FFTwindow, SetupRebuildsOnlyOnChange) {
    CFFTwindow w;
    std::vector<float> block(4, 2.0f);
    EXPECT_EQ(w.apply(block.data()), 0); // nothing held yet
    EXPECT_EQ(block, std::vector<float>(4, 2.0f));

    EXPECT_EQ(w.setup(8, 3), int(std::strlen("Hanning")));
    EXPECT_EQ(w.setup(8, 3), 0);
    const float mid = w.coefficients()[2];
    // another option must give the other window, not the cached one
    EXPECT_NE(w.setup(8, 3, 1), 0);
    EXPECT_NE(w.coefficients()[2], mid);
    EXPECT_NEAR(w.coefficients()[0], 2 * 0.96376245659547, 1e-6); // falling half starts at the top
    EXPECT_NE(w.setup(8, 3, 0), 0);
    EXPECT_FLOAT_EQ(w.coefficients()[2], mid);

    // a smaller size keeps the array, a larger one replaces it
    EXPECT_NE(w.setup(4, 0), 0);
    EXPECT_EQ(w.size(), 4);
    EXPECT_EQ(w.apply(block.data()), 4);
    for (float v : block)
        EXPECT_FLOAT_EQ(v, 2.0f * 0.999999f);
    // an unknown kind keeps what is held
    EXPECT_EQ(w.setup(4, 18), 18);
    EXPECT_EQ(w.setup(16, -1), -1);
    EXPECT_EQ(w.kind(), 0);
    EXPECT_EQ(w.size(), 4);
    EXPECT_NE(w.setup(1024, 1), 0);
    EXPECT_EQ(w.kind(), 1);
    std::vector<float> big(1024, 1.0f);
    EXPECT_EQ(w.apply(big.data()), 1024);
    EXPECT_NEAR(big[512], 1.79887091512879, 1e-6);
}

} // namespace
