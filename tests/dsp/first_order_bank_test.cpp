// The bank of first-order sections against each filter run on its own: the same floats to the last
// bit, over blocks that do not line up with the bank's passes, with lanes on their own inputs.
#include "dsp/first_order_bank.h"
#include "dsp/iir_filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

std::vector<float> Noise(size_t n, unsigned seed, float scale) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(-scale, scale);
    std::vector<float> v(n);
    for (float& x : v)
        x = d(gen);
    return v;
}

std::unique_ptr<CIIRfilter> Lowpass(double corner, double rate, int order = 1, int cascade = 0,
                                    int enable = 1) {
    auto f = std::make_unique<CIIRfilter>();
    f->m_frequencyLow = 0.0;
    f->m_frequencyHigh = corner;
    f->m_order = order;
    f->m_prototype = 1;
    f->m_cascade = cascade;
    f->m_sampleRate = rate;
    f->setEnable(enable);
    return f;
}

struct Lane {
    double corner, rate;
    unsigned seed; // the lane's own input; 0: the shared one
};

TEST(FirstOrderBank, EveryLaneGivesWhatItsFilterGivesAlone) {
    // The meter's time weightings at several rates, a corner close to half the rate, and lanes on
    // inputs of their own (one of them squared-signal sized, one near full scale).
    const std::vector<std::vector<Lane>> banks = {
        {{1.0 / (0.035 * 6.2831852), 48000, 0}},
        {{4.547, 48000, 0}, {1.273, 48000, 0}, {0.159, 48000, 0}, {0.0159, 48000, 0}, {0.00265, 48000, 0}},
        {{4.547, 3000, 0}, {1.273, 3000, 0}, {0.159, 3000, 0}, {6.667, 3000, 5}},
        {{4.547, 44100, 0},
         {1.273, 44100, 3},
         {0.159, 44100, 0},
         {0.0159, 44100, 4},
         {0.00265, 44100, 0},
         {6.667, 44100, 9},
         {20000.0, 44100, 0},
         {1000.0, 44100, 11}},
    };
    const std::vector<int> blocks = {1, 255, 256, 257, 700, 3, 8192, 513};
    for (size_t b = 0; b < banks.size(); ++b) {
        const std::vector<Lane>& lanes = banks[b];
        std::vector<std::unique_ptr<CIIRfilter>> inBank, alone;
        CFirstOrderBank bank;
        std::vector<std::vector<float>> inputs, want, got;
        size_t total = 0;
        for (int n : blocks)
            total += static_cast<size_t>(n);
        const std::vector<float> shared = Noise(total, 1, 0.5f);
        for (const Lane& l : lanes) {
            inBank.push_back(Lowpass(l.corner, l.rate));
            alone.push_back(Lowpass(l.corner, l.rate));
            ASSERT_TRUE(bank.add(*inBank.back())) << "bank " << b;
            inputs.push_back(l.seed ? Noise(total, l.seed, 1.0f) : shared);
            want.push_back(inputs.back());
            got.push_back(std::vector<float>(total));
        }
        size_t pos = 0;
        for (int n : blocks) {
            std::vector<const float*> in;
            std::vector<float*> out;
            for (size_t l = 0; l < lanes.size(); ++l) {
                in.push_back(inputs[l].data() + pos);
                out.push_back(got[l].data() + pos);
                alone[l]->process(want[l].data() + pos, n);
            }
            bank.process(in.data(), out.data(), n);
            pos += static_cast<size_t>(n);
        }
        for (size_t l = 0; l < lanes.size(); ++l)
            EXPECT_EQ(got[l], want[l]) << "bank " << b << ", lane " << l;
    }
}

TEST(FirstOrderBank, ALaneContinuesFromTheFilterStateAndResetsLikeIt) {
    auto inBank = Lowpass(10.0, 8000);
    auto alone = Lowpass(10.0, 8000);
    std::vector<float> x = Noise(3000, 2, 1.0f);
    std::vector<float> first(x.begin(), x.begin() + 1000);
    std::vector<float> firstAlone = first;
    inBank->process(first.data(), 1000);
    alone->process(firstAlone.data(), 1000);
    CFirstOrderBank bank;
    ASSERT_TRUE(bank.add(*inBank));
    std::vector<float> got(2000), want(x.begin() + 1000, x.end());
    const float* in[] = {x.data() + 1000};
    float* out[] = {got.data()};
    bank.process(in, out, 1000);
    alone->process(want.data(), 1000);
    // After a reset both start from rest again; the output may be the input.
    bank.resetLane(0);
    alone->reset();
    std::copy(x.begin() + 2000, x.end(), got.begin() + 1000);
    float* inPlace[] = {got.data() + 1000};
    bank.process(const_cast<const float* const*>(inPlace), inPlace, 1000);
    alone->process(want.data() + 1000, 1000);
    EXPECT_EQ(got, want);
}

TEST(FirstOrderBank, RefusesWhatIsNotOneFirstOrderSection) {
    struct Case {
        const char* what;
        double corner;
        int order, cascade, enable;
    };
    const Case cases[] = {
        {"second order", 100.0, 2, 0, 1}, {"cascaded", 100.0, 1, 1, 1},
        {"disabled", 100.0, 1, 0, 0},     {"at half the rate (passes everything)", 24000.0, 1, 0, 1},
        {"no corner", 0.0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        CFirstOrderBank bank;
        auto f = Lowpass(c.corner, 48000, c.order, c.cascade, c.enable);
        EXPECT_FALSE(bank.add(*f)) << c.what;
        EXPECT_EQ(bank.lanes(), 0) << c.what;
    }
    CFirstOrderBank full;
    std::vector<std::unique_ptr<CIIRfilter>> filters;
    for (int i = 0; i <= CFirstOrderBank::kLanes; ++i) {
        filters.push_back(Lowpass(100.0 + i, 48000));
        EXPECT_EQ(full.add(*filters.back()), i < CFirstOrderBank::kLanes) << "lane " << i;
    }
    EXPECT_EQ(full.lanes(), CFirstOrderBank::kLanes);
}

} // namespace
