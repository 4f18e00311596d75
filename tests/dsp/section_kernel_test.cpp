// The double-precision section kernel against a long double reference on the filters where rounding
// is hardest (low bands at high rates, every weighting at every rate, order-10 elliptic band-passes),
// and the side-by-side runs against one filter at a time.
#include "dsp/band_filters.h"
#include "dsp/fixed_rate_filters.h"
#include "dsp/iir_design.h"
#include "dsp/iir_filter.h"
#include "dsp/kernel_cascade.h"
#include "dsp/riaa_filter.h"
#include "dsp/section_kernel.h"
#include "dsp/weighting_filters.h"
#include "tests/dsp/iir_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A cascade of sections computed in long double from input to output, with no rounding between
// sections and the gain applied before the one rounding to float.
class CExtendedCascade {
public:
    void add(const double* b, int nb, const double* a, int na) {
        Section s{};
        s.b[0] = b[0];
        for (int k = 1; k < 3; ++k) {
            s.b[k] = k < nb ? b[k] : 0.0;
            s.a[k] = k < na ? a[k] : 0.0;
        }
        m_sections.push_back(s);
    }
    void addFilter(const CIIRfilter& f) {
        for (int c = 0; c < (f.m_cascade ? 2 : 1); ++c) {
            for (int i = 0; i < f.sectionCount(); ++i) {
                const CIIRSection& s = f.section(c, i);
                add(s.numerator(), s.nb(), s.denominator(), s.na());
            }
            m_gain *= f.outputGain();
        }
    }
    void addCascade(const CSectionCascade& c) {
        for (const CSectionCoefficients& s : c.coefficients())
            add(s.b, s.order + 1, s.a, s.order + 1);
        m_gain *= c.outputGain();
    }
    void multiplyGain(double g) { m_gain *= g; }
    void process(float* samples, int count) {
        for (int i = 0; i < count; ++i) {
            long double v = samples[i];
            for (Section& s : m_sections) {
                const long double y =
                    s.b[0] * v + s.b[1] * s.x1 + s.b[2] * s.x2 - s.a[1] * s.y1 - s.a[2] * s.y2;
                s.x2 = s.x1;
                s.x1 = v;
                s.y2 = s.y1;
                s.y1 = y;
                v = y;
            }
            samples[i] = static_cast<float>(v * m_gain);
        }
    }
    bool empty() const { return m_sections.empty(); }

private:
    struct Section {
        long double b[3], a[3];
        long double x1, x2, y1, y2;
    };
    std::vector<Section> m_sections;
    long double m_gain = 1.0L;
};

// One direct form of any order in long double, histories included.
class CExtendedDirectForm {
public:
    explicit CExtendedDirectForm(const CIIRSection& s)
        : m_b(s.numerator(), s.numerator() + s.nb()), m_a(s.denominator(), s.denominator() + s.na()),
          m_x(m_b.size(), 0.0L), m_y(m_a.size(), 0.0L) {}
    void process(float* samples, int count) {
        for (int i = 0; i < count; ++i) {
            const long double x = samples[i];
            long double y = m_b[0] * x;
            for (size_t k = 1; k < m_b.size(); ++k)
                y += m_b[k] * m_x[k - 1];
            for (size_t k = 1; k < m_a.size(); ++k)
                y -= m_a[k] * m_y[k - 1];
            for (size_t k = m_x.size() - 1; k > 0; --k)
                m_x[k] = m_x[k - 1];
            m_x[0] = x;
            for (size_t k = m_y.size() - 1; k > 0; --k)
                m_y[k] = m_y[k - 1];
            m_y[0] = y;
            samples[i] = static_cast<float>(y);
        }
    }

private:
    std::vector<long double> m_b, m_a, m_x, m_y;
};

using iirtest::Noise;

// Largest difference of the float outputs relative to the reference output's RMS. The filter under
// test gets blocks of uneven lengths, so the histories cross block and chunk boundaries.
double Disagreement(const std::function<void(float*, int)>& filter,
                    const std::function<void(float*, int)>& reference, const std::vector<float>& input) {
    std::vector<float> got = input, want = input;
    const int lengths[] = {1, 255, 1000, 4096, 17};
    for (size_t pos = 0, i = 0; pos < got.size(); ++i) {
        const int n =
            static_cast<int>(std::min<size_t>(static_cast<size_t>(lengths[i % 5]), got.size() - pos));
        filter(got.data() + pos, n);
        pos += static_cast<size_t>(n);
    }
    reference(want.data(), static_cast<int>(want.size()));
    double sum = 0.0, worst = 0.0;
    for (size_t i = 0; i < got.size(); ++i) {
        sum += static_cast<double>(want[i]) * want[i];
        worst = std::max(worst, std::fabs(static_cast<double>(got[i]) - want[i]));
    }
    const double rms = std::sqrt(sum / static_cast<double>(got.size()));
    return rms > 0.0 ? worst / rms : worst;
}

// A second of noise: long against the time constants of every case here (the 10 Hz band at 192 kHz
// rings for about 0.1 s), short enough for the sanitizer build.
std::vector<float> SecondOfNoise(double rate, unsigned seed) {
    return Noise(static_cast<size_t>(rate), seed);
}

constexpr double kAgreement = 1e-5;

} // namespace

TEST(SectionKernel, LowBandFiltersAgreeWithExtendedPrecision) {
    struct Case {
        bool third;
        int band, rate;
    };
    // 10, 12.5 and 20 Hz third-octave bands and the 63 Hz octave band at the highest rates.
    const Case cases[] = {{true, 0, 192000},  {true, 1, 192000}, {true, 3, 96000}, {true, 0, 8000},
                          {false, 0, 192000}, {false, 0, 96000}, {false, 7, 22050}};
    unsigned seed = 1;
    for (const Case& c : cases)
        for (int stop = 0; stop < 2; ++stop) {
            std::unique_ptr<CBandFilterBase> f;
            if (c.third)
                f = std::make_unique<CThirdOctaveBandFilter>();
            else
                f = std::make_unique<COctaveBandFilter>();
            f->m_sampleRate = c.rate;
            f->m_band = c.band;
            f->m_bandStop = stop;
            float probe = 0.0f;
            f->process(&probe, 0); // loads the row
            CExtendedCascade ref;
            ref.addCascade(f->cascade());
            if (ref.empty())
                continue; // a zero row: the block passes unchanged
            const double d =
                Disagreement([&](float* x, int n) { f->process(x, n); },
                             [&](float* x, int n) { ref.process(x, n); }, SecondOfNoise(c.rate, seed++));
            EXPECT_LT(d, kAgreement) << (c.third ? "third " : "octave ") << c.band << " at " << c.rate
                                     << (stop ? " band-stop" : "");
        }
}

TEST(SectionKernel, HighPassesAndEllipticBandPassesAgreeWithExtendedPrecision) {
    struct Case {
        int prototype, order;
        double fl, fh, rate;
        int cascade;
    };
    const Case cases[] = {
        {iir::Butterworth, 2, 20, -1, 192000, 0},   {iir::Butterworth, 4, 20, -1, 192000, 0},
        {iir::Butterworth, 8, 20, -1, 192000, 1},   {iir::Elliptic, 10, 1000, 1200, 48000, 0},
        {iir::Elliptic, 10, 100, 125, 192000, 0},   {iir::Elliptic, 10, 20, 40, 96000, 0},
        {iir::Chebyshev, 10, 5000, 5600, 44100, 1}, {iir::Butterworth, 6, 0, 20, 192000, 0},
    };
    unsigned seed = 100;
    for (const Case& c : cases) {
        CIIRfilter f;
        CIIRfilterSettings s;
        s.m_enable = 1;
        s.m_prototype = c.prototype;
        s.m_order = c.order;
        s.m_frequencyLow = c.fl;
        s.m_frequencyHigh = c.fh;
        s.m_cascade = c.cascade;
        s.m_passbandRipple = 0.5;
        s.m_stopbandAttenuation = -60;
        f.setParams(s);
        f.m_sampleRate = c.rate;
        f.prepare();
        ASSERT_TRUE(f.filters()) << c.fl << " " << c.fh;
        CExtendedCascade ref;
        ref.addFilter(f);
        const double d =
            Disagreement([&](float* x, int n) { f.process(x, n); },
                         [&](float* x, int n) { ref.process(x, n); }, SecondOfNoise(c.rate, seed++));
        EXPECT_LT(d, kAgreement) << "prototype " << c.prototype << " order " << c.order << " " << c.fl << ".."
                                 << c.fh << " Hz at " << c.rate;
    }
}

TEST(SectionKernel, EveryWeightingAgreesWithExtendedPrecisionAtEverySystemRate) {
    unsigned seed = 200;
    for (double rate : iirtest::SystemRates()) {
        CWeightingA a;
        CWeightingC c;
        CWeightingU u;
        CWeightingAU au;
        CWeightingUS1 us1;
        CWeightingITU468 itu;
        CWeightingFilter* all[] = {&a, &c, &u, &au, &us1, &itu};
        const char* names[] = {"A", "C", "U", "AU", "US1", "ITU-468"};
        for (int w = 0; w < 6; ++w) {
            CWeightingFilter& f = *all[w];
            f.m_sampleRate = rate;
            float probe = 0.0f;
            f.process(&probe, 1); // designs the chain
            for (int i = 0; i < f.m_chain.m_stageCount; ++i)
                f.m_chain.m_filters[i]->reset();
            CExtendedCascade ref;
            for (int i = 0; i < f.m_chain.m_stageCount; ++i)
                if (f.m_chain.m_filters[i]->filters())
                    ref.addFilter(*f.m_chain.m_filters[i]);
            if (&f == &itu) {
                itu.m_peak.m_section[0].clearState();
                const CIIRSection& p = itu.m_peak.m_section[0];
                ref.add(p.numerator(), p.nb(), p.denominator(), p.na());
            }
            ref.multiplyGain(f.m_gain);
            const double d = Disagreement([&](float* x, int n) { f.process(x, n); },
                                          [&](float* x, int n) { ref.process(x, n); },
                                          SecondOfNoise(std::min(rate, 48000.0), seed++));
            EXPECT_LT(d, kAgreement) << names[w] << " at " << rate;
        }
    }
}

TEST(SectionKernel, FourthOrderDirectFormsAgreeWithExtendedPrecision) {
    // The rows that run as one direct form above second order: the 1 kHz notch (twice) and the RIAA
    // characteristic at 96 and 192 kHz, both ways.
    unsigned seed = 300;
    for (int rate : {32000, 44100, 48000, 96000, 192000}) {
        CFixedRateFilterA notch;
        notch.m_sampleRate = rate;
        float probe = 0.0f;
        notch.process(&probe, 0);
        ASSERT_GT(notch.m_section1.nb(), 3) << rate;
        CExtendedDirectForm r1(notch.m_section1), r2(notch.m_section2);
        const double d = Disagreement([&](float* x, int n) { notch.process(x, n); },
                                      [&](float* x, int n) { r1.process(x, n), r2.process(x, n); },
                                      SecondOfNoise(rate, seed++));
        EXPECT_LT(d, kAgreement) << "notch at " << rate;
    }
    for (double rate : {96000.0, 192000.0})
        for (int inverse = 0; inverse < 2; ++inverse) {
            CRIAAfilter riaa;
            riaa.m_sampleRate = rate;
            riaa.m_section.m_inverse = inverse;
            float probe = 0.0f;
            riaa.process(&probe, 0);
            ASSERT_GT(riaa.m_section.nb(), 3) << rate;
            CExtendedDirectForm ref(riaa.m_section);
            const double d =
                Disagreement([&](float* x, int n) { riaa.process(x, n); },
                             [&](float* x, int n) { ref.process(x, n); }, SecondOfNoise(rate, seed++));
            EXPECT_LT(d, kAgreement) << "RIAA at " << rate << (inverse ? " replay" : "");
        }
}

TEST(SectionKernel, FiltersSideBySideGiveWhatEachGivesAlone) {
    // Different section counts and cascade flags in one group, a disabled filter, one without a valid
    // band (low edge above high edge), a low-pass past half the rate (passes everything), and an
    // output that is the input itself, ahead of filters that still have to read that input.
    struct Setup {
        double fl, fh;
        int order, cascade, enable;
    };
    const Setup setups[] = {{300, 3400, 2, 0, 1}, {0, 1000, 6, 1, 1},  {20, -1, 3, 0, 1},
                            {500, 600, 5, 0, 1},  {100, 200, 2, 0, 0}, {2000, 1000, 2, 0, 1},
                            {0, 30000, 2, 0, 1},  {40, 60, 1, 1, 1}};
    const int n = 8;
    for (int groupSize : {2, 3, 5, 8}) {
        std::vector<std::unique_ptr<CIIRfilter>> lanes, alone;
        for (int i = 0; i < groupSize; ++i)
            for (auto* v : {&lanes, &alone}) {
                auto f = std::make_unique<CIIRfilter>();
                CIIRfilterSettings s;
                s.m_enable = setups[i % n].enable;
                s.m_frequencyLow = setups[i % n].fl;
                s.m_frequencyHigh = setups[i % n].fh;
                s.m_order = setups[i % n].order;
                s.m_cascade = setups[i % n].cascade;
                f->setParams(s);
                f->m_sampleRate = 48000;
                v->push_back(std::move(f));
            }
        const std::vector<float> input = Noise(3000, 7);
        std::vector<float> running = input; // filter inPlace writes here
        const int inPlace = groupSize == 3 ? 1 : (groupSize == 8 ? 2 : 0);
        std::vector<std::vector<float>> got(static_cast<size_t>(groupSize), std::vector<float>(input.size()));
        std::vector<CIIRfilter*> filters;
        std::vector<float*> outs;
        for (int i = 0; i < groupSize; ++i) {
            filters.push_back(lanes[static_cast<size_t>(i)].get());
            outs.push_back(i == inPlace ? running.data() : got[static_cast<size_t>(i)].data());
        }
        for (size_t pos = 0; pos < input.size(); pos += 700) {
            const int len = static_cast<int>(std::min<size_t>(700, input.size() - pos));
            std::vector<float*> at;
            for (float* o : outs)
                at.push_back(o + pos);
            CIIRfilter::processSideBySide(filters.data(), groupSize, running.data() + pos, at.data(), len);
        }
        got[static_cast<size_t>(inPlace)] = running;
        for (int i = 0; i < groupSize; ++i) {
            std::vector<float> want = input;
            for (size_t pos = 0; pos < want.size(); pos += 700)
                alone[static_cast<size_t>(i)]->process(
                    want.data() + pos, static_cast<int>(std::min<size_t>(700, want.size() - pos)));
            EXPECT_EQ(got[static_cast<size_t>(i)], want) << "group of " << groupSize << ", filter " << i;
        }
    }
}

TEST(SectionKernel, BandFiltersSideBySideGiveWhatEachGivesAlone) {
    // Third-octave bands at 48 kHz, the 8 kHz band at 8 kHz (a zero row) and a rate without a table.
    struct Setup {
        int band, rate, stop;
    };
    const Setup setups[] = {{20, 48000, 0}, {3, 48000, 1}, {29, 8000, 0}, {21, 11025, 0}, {35, 192000, 0}};
    std::vector<std::unique_ptr<CBandFilterBase>> lanes, alone;
    for (const Setup& s : setups)
        for (auto* v : {&lanes, &alone}) {
            auto f = std::make_unique<CThirdOctaveBandFilter>();
            f->m_band = s.band;
            f->m_sampleRate = s.rate;
            f->m_bandStop = s.stop;
            v->push_back(std::move(f));
        }
    const std::vector<float> input = Noise(2000, 9);
    std::vector<std::vector<float>> got(5, std::vector<float>(input.size()));
    std::vector<CBandFilterBase*> filters;
    std::vector<float*> outs;
    for (size_t i = 0; i < 5; ++i) {
        filters.push_back(lanes[i].get());
        outs.push_back(got[i].data());
    }
    CBandFilterBase::processSideBySide(filters.data(), 5, input.data(), outs.data(),
                                       static_cast<int>(input.size()));
    for (size_t i = 0; i < 5; ++i) {
        std::vector<float> want = input;
        alone[i]->process(want.data(), static_cast<int>(want.size()));
        EXPECT_EQ(got[i], want) << "band filter " << i;
        EXPECT_EQ(lanes[i]->isFiltering(), alone[i]->isFiltering()) << "band filter " << i;
    }
}

TEST(SectionKernel, FusedMultiplyAddLanesAgreeWithTheBaseLanesSampleBySample) {
    if (section_kernel::BestIsa() != section_kernel::Isa::kAvx2Fma)
        GTEST_SKIP() << "no AVX2 and FMA on this processor";
    // Order-6 third-octave band-passes at 48 kHz as the analysers run them (1 kHz, the lowest and two
    // high bands) and a low-pass, one second of noise.
    const double edges[][2] = {{891, 1122}, {17.8, 22.4}, {7080, 8910}, {17800, 22400}, {0, 100}};
    constexpr int kFilters = 5;
    const std::vector<float> input = Noise(48000, 11);
    const int n = static_cast<int>(input.size());
    std::vector<float> out[2][kFilters];
    double ms = 0.0;
    for (float x : input)
        ms += double(x) * x;
    const double rms = std::sqrt(ms / n);
    const section_kernel::Isa isas[2] = {section_kernel::Isa::kSse2, section_kernel::Isa::kAvx2Fma};
    for (int a = 0; a < 2; ++a) {
        std::unique_ptr<CIIRfilter> filters[kFilters];
        CKernelCascade k[kFilters];
        section_kernel::Cascade cascades[kFilters];
        for (int i = 0; i < kFilters; ++i) {
            filters[i] = std::make_unique<CIIRfilter>();
            CIIRfilterSettings s;
            s.m_enable = 1;
            s.m_frequencyLow = edges[i][0];
            s.m_frequencyHigh = edges[i][1];
            s.m_order = 6;
            filters[i]->setParams(s);
            filters[i]->m_sampleRate = 48000;
            filters[i]->prepare();
            ASSERT_TRUE(filters[i]->filters() && filters[i]->addSections(k[i])) << i;
            out[a][i].assign(input.size(), 0.0f);
            cascades[i] = k[i].cascade(out[a][i].data());
        }
        section_kernel::RunSideBySideWith(isas[a], cascades, kFilters, input.data(), n);
    }
    for (int i = 0; i < kFilters; ++i) {
        double worst = 0.0;
        for (int j = 0; j < n; ++j)
            worst = std::max(worst, std::fabs(double(out[0][i][j]) - out[1][i][j]));
        EXPECT_LE(worst, 1e-6 * rms) << "filter " << i;
    }
}

TEST(SectionKernel, LanesOfTheirOwnInputsGiveWhatEachCascadeGivesAlone) {
    // One lane group, each lane on an input of its own: two band-passes (sections without a b1 term)
    // beside an order-6 low-pass in two cascades (with one) and a first-order high-pass, so that the
    // band-passes' sections run with and without that term; then the band-passes alone in a group.
    // Every lane must give what its cascade gives on its own, on every instruction set, over two calls
    // with the output written over the lane's own input.
    struct Setup {
        double fl, fh;
        int order, cascade;
    };
    const Setup mixed[] = {{891, 1122, 6, 0}, {0, 8640, 6, 1}, {14254, 17959, 6, 0}, {30, 1e99, 1, 0}};
    const Setup bands[] = {{891, 1122, 6, 0}, {7080, 8910, 6, 0}, {17.8, 22.4, 6, 0}};
    struct Group {
        const Setup* setups;
        int n;
    };
    const section_kernel::Isa isas[] = {section_kernel::Isa::kSse2, section_kernel::Isa::kAvx,
                                        section_kernel::Isa::kAvx2Fma};
    for (const Group& g : {Group{mixed, 4}, Group{bands, 3}})
        for (section_kernel::Isa isa : isas) {
            if (section_kernel::BestIsa() < isa)
                continue;
            CIIRfilter filters[2][4];
            CKernelCascade k[2][4];
            section_kernel::Cascade cascades[2][4];
            std::vector<float> got[4], want[4];
            for (int i = 0; i < g.n; ++i) {
                for (int v = 0; v < 2; ++v) {
                    CIIRfilterSettings s;
                    s.m_enable = 1;
                    s.m_frequencyLow = g.setups[i].fl;
                    s.m_frequencyHigh = g.setups[i].fh;
                    s.m_order = g.setups[i].order;
                    s.m_cascade = g.setups[i].cascade;
                    filters[v][i].setParams(s);
                    filters[v][i].m_sampleRate = 48000;
                    filters[v][i].prepare();
                    ASSERT_TRUE(filters[v][i].filters() && filters[v][i].addSections(k[v][i])) << i;
                }
                got[i] = want[i] = Noise(3001, 20 + static_cast<unsigned>(i));
            }
            section_kernel::LaneGroup lanes;
            for (int i = 0; i < g.n; ++i)
                cascades[0][i] = k[0][i].cascade(nullptr);
            ASSERT_TRUE(section_kernel::PackLanes(cascades[0], g.n, lanes));
            for (int pos : {0, 1001}) {
                const int len = pos == 0 ? 1001 : 2000;
                const float* in[4];
                float* out[4];
                for (int i = 0; i < g.n; ++i) {
                    in[i] = out[i] = got[i].data() + pos;
                    cascades[1][i] = k[1][i].cascade(want[i].data() + pos);
                    section_kernel::RunSideBySideWith(isa, &cascades[1][i], 1, want[i].data() + pos, len);
                }
                section_kernel::RunLanesApartWith(isa, lanes, in, out, len);
            }
            for (int i = 0; i < g.n; ++i)
                EXPECT_EQ(got[i], want[i])
                    << "isa " << static_cast<int>(isa) << ", lane " << i << " of " << g.n;
        }
}
