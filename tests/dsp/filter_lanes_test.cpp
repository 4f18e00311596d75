// Filters laid out in lanes once against each filter run on its own, block after block, and the
// instruction sets against each other.
#include "dsp/filter_lanes.h"
#include "dsp/iir_filter.h"
#include "dsp/section_kernel.h"
#include "tests/dsp/iir_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using iirtest::Noise;

struct FilterSetup {
    double fl, fh;
    int order, cascade, enable;
    double rate;
};

std::unique_ptr<CIIRfilter> MakeLanedFilter(const FilterSetup& s) {
    auto f = std::make_unique<CIIRfilter>();
    CIIRfilterSettings p;
    p.m_enable = s.enable;
    p.m_frequencyLow = s.fl;
    p.m_frequencyHigh = s.fh;
    p.m_order = s.order;
    p.m_cascade = s.cascade;
    f->setParams(p);
    f->m_sampleRate = s.rate;
    f->prepare();
    return f;
}

// The analyser's top rate: five order-6 third-octave bands and the next rate's anti-alias low-pass
// (order 6, run twice) writing over the input.
const std::vector<FilterSetup> kTopRateFilters = {
    {14130, 17780, 6, 0, 1, 48000}, {11220, 14130, 6, 0, 1, 48000}, {8913, 11220, 6, 0, 1, 48000},
    {7079, 8913, 6, 0, 1, 48000},   {5623, 7079, 6, 0, 1, 48000},   {0, 8640, 6, 1, 1, 48000}};

struct LanesCase {
    const char* name;
    std::vector<FilterSetup> filters;
    int inPlace; // -1: none
};

const LanesCase kLanesCases[] = {
    {"top rate", kTopRateFilters, 5},
    {"a low rate",
     {{35.5, 44.7, 6, 0, 1, 187.5}, {28.2, 35.5, 6, 0, 1, 187.5}, {0, 33.75, 6, 1, 1, 187.5}},
     2},
    // Disabled, no valid band, a low-pass past half the rate (passes everything), a band too long for
    // a lane (runs on its own), first-order sections, the input written over in the middle.
    {"mixed",
     {{300, 3400, 2, 0, 1, 48000},
      {100, 200, 2, 0, 0, 48000},
      {2000, 1000, 2, 0, 1, 48000},
      {0, 30000, 2, 0, 1, 48000},
      {500, 600, 20, 0, 1, 48000},
      {20, -1, 3, 0, 1, 48000},
      {40, 60, 1, 1, 1, 48000}},
     4},
    {"one band", {{891, 1122, 6, 0, 1, 48000}}, -1},
};

TEST(FilterLanes, EachOutputIsWhatTheFilterGivesOnItsOwnBlockAfterBlock) {
    // Blocks as short as the analyser's lowest rates get and as long as its top rate's.
    const int blocks[] = {256, 1, 2, 7, 128, 700, 3, 256};
    for (const LanesCase& g : kLanesCases) {
        const size_t n = g.filters.size();
        std::vector<std::unique_ptr<CIIRfilter>> laned, alone;
        std::vector<CIIRfilter*> filters;
        for (const FilterSetup& s : g.filters) {
            laned.push_back(MakeLanedFilter(s));
            alone.push_back(MakeLanedFilter(s));
            filters.push_back(laned.back().get());
        }
        CFilterLanes lanes;
        lanes.assign(filters.data(), static_cast<int>(n));
        ASSERT_EQ(lanes.size(), static_cast<int>(n));
        std::vector<float> input = Noise(2000, 5);
        std::vector<std::vector<float>> got(n), want(n);
        size_t pos = 0;
        for (int len : blocks) {
            std::vector<float> x(input.begin() + pos, input.begin() + pos + len);
            std::vector<std::vector<float>> out(n, std::vector<float>(static_cast<size_t>(len)));
            std::vector<float*> outs;
            for (size_t i = 0; i < n; ++i)
                outs.push_back(static_cast<int>(i) == g.inPlace ? x.data() : out[i].data());
            const std::vector<float> block = x;
            lanes.process(x.data(), outs.data(), len);
            for (size_t i = 0; i < n; ++i) {
                const std::vector<float>& o = static_cast<int>(i) == g.inPlace ? x : out[i];
                got[i].insert(got[i].end(), o.begin(), o.end());
                std::vector<float> w = block;
                alone[i]->process(w.data(), len);
                want[i].insert(want[i].end(), w.begin(), w.end());
            }
            pos += static_cast<size_t>(len);
        }
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(got[i], want[i]) << g.name << ", filter " << i;
    }
}

TEST(FilterLanes, EveryInstructionSetAgreesWithTheBaseOneSampleBySample) {
    const std::vector<float> input = Noise(48000, 11);
    double ms = 0.0;
    for (float x : input)
        ms += double(x) * x;
    const double rms = std::sqrt(ms / input.size());
    const section_kernel::Isa isas[] = {section_kernel::Isa::kSse2, section_kernel::Isa::kAvx,
                                        section_kernel::Isa::kAvx2Fma};
    std::vector<std::vector<float>> out[3];
    for (int a = 0; a < 3; ++a) {
        std::vector<std::unique_ptr<CIIRfilter>> owned;
        std::vector<CIIRfilter*> filters;
        for (const FilterSetup& s : kTopRateFilters) {
            owned.push_back(MakeLanedFilter(s));
            filters.push_back(owned.back().get());
        }
        CFilterLanes lanes;
        lanes.assign(filters.data(), static_cast<int>(filters.size()));
        out[a].assign(filters.size(), std::vector<float>(input.size()));
        for (size_t pos = 0; pos < input.size(); pos += 256) {
            const int len = static_cast<int>(std::min<size_t>(256, input.size() - pos));
            std::vector<float*> at;
            for (auto& o : out[a])
                at.push_back(o.data() + pos);
            lanes.processWith(isas[a], input.data() + pos, at.data(), len);
        }
    }
    for (int a = 1; a < 3; ++a) {
        if (section_kernel::BestIsa() < isas[a])
            continue; // runs as the best set there is, which the others already compare
        for (size_t i = 0; i < kTopRateFilters.size(); ++i) {
            double worst = 0.0;
            for (size_t j = 0; j < input.size(); ++j)
                worst = std::max(worst, std::fabs(double(out[0][i][j]) - out[a][i][j]));
            EXPECT_LE(worst, 1e-6 * rms) << "instruction set " << a << ", filter " << i;
        }
    }
}

} // namespace
