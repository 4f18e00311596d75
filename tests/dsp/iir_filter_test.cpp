#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "dsp/iir_filter.h"
#include "dsp/iir_filter_chain.h"
#include "platform/framework/archive.h"
#include "platform/framework/file.h"

#include "tests/dsp/iir_test_util.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using iirtest::Db;

namespace {

CIIRfilterSettings Settings(double fl, double fh, int order = 2, int proto = 1, int stop = 0,
                            int cascade = 0) {
    CIIRfilterSettings s;
    s.m_enable = 1;
    s.m_frequencyLow = fl;
    s.m_frequencyHigh = fh;
    s.m_order = order;
    s.m_prototype = proto;
    s.m_stopband = stop;
    s.m_cascade = cascade;
    return s;
}

std::function<void(float*, int)> Runner(CIIRfilter& f) {
    return [&f](float* x, int n) { f.process(x, n); };
}

void Prime(CIIRfilter& f) {
    float dummy[2] = {0, 0};
    f.process(dummy, 2);
    f.reset();
}

} // namespace

TEST(IIRfilter, NewFilterIsOffAndLeavesBlocks) {
    CIIRfilter f;
    f.m_sampleRate = 48000;
    std::vector<float> x = {1, -2, 3};
    EXPECT_EQ(f.process(x.data(), 3), 0);
    EXPECT_EQ(x, (std::vector<float>{1, -2, 3}));
}

TEST(IIRfilter, KindsAndSectionCounts) {
    struct Case {
        double fl, fh;
        int stop, kind, sections, poles;
    } cases[] = {
        {0, 2000, 0, 1, 1, 2},     // low-pass
        {300, 3400, 0, 2, 2, 4},   // band-pass
        {300, 3400, 1, 4, 2, 4},   // band-stop
        {500, 30000, 0, 3, 1, 2},  // high-pass (upper edge beyond half the rate)
        {500, -1, 0, 3, 1, 2},     // high-pass (no upper edge)
        {2000, 1000, 0, -1, 0, 0}, // no valid kind
    };
    for (const Case& c : cases) {
        CIIRfilter f;
        f.m_sampleRate = 48000;
        f.setParams(Settings(c.fl, c.fh, 2, 1, c.stop));
        Prime(f);
        EXPECT_EQ(f.kind(), c.kind) << c.fl << " " << c.fh;
        EXPECT_EQ(f.sectionCount(), c.sections) << c.fl << " " << c.fh;
        EXPECT_EQ(f.poleCount(), c.poles) << c.fl << " " << c.fh;
    }
}

TEST(IIRfilter, InvalidKindPassesBlockUnchanged) {
    CIIRfilter f;
    f.m_sampleRate = 48000;
    f.setParams(Settings(2000, 1000));
    std::vector<float> x = {1, 2, 3};
    EXPECT_EQ(f.process(x.data(), 3), 0);
    EXPECT_EQ(x, (std::vector<float>{1, 2, 3}));
    EXPECT_DOUBLE_EQ(f.magnitudeAt(1000), 1.0);
}

// The sections must reproduce the designed response (magnitude) with the design's polarity.
struct ResponseCase {
    double fl, fh;
    int order, proto, stop;
};

class IIRfilterResponse : public ::testing::TestWithParam<ResponseCase> {};

TEST_P(IIRfilterResponse, SectionsReproduceDesignedMagnitude) {
    const ResponseCase c = GetParam();
    const double rate = 48000;
    CIIRfilter f;
    f.m_sampleRate = rate;
    f.setParams(Settings(c.fl, c.fh, c.order, c.proto, c.stop));
    for (double freq : {60.0, 250.0, 700.0, 1000.0, 1500.0, 3000.0, 8000.0, 15000.0}) {
        f.reset();
        const double want = f.magnitudeAt(freq);
        const double got = iirtest::MeasureGain(Runner(f), rate, freq, 0.5, 0.25);
        if (want > 1e-3)
            EXPECT_NEAR(Db(got), Db(want), 0.05) << freq;
        else
            EXPECT_LT(got, 2e-3) << freq;
    }
}

INSTANTIATE_TEST_SUITE_P(All, IIRfilterResponse,
                         ::testing::Values(ResponseCase{0, 1000, 2, 1, 0}, ResponseCase{0, 1000, 5, 2, 0},
                                           ResponseCase{0, 1000, 7, 3, 0}, ResponseCase{1000, -1, 3, 1, 0},
                                           ResponseCase{1000, -1, 4, 3, 0}, ResponseCase{700, 1500, 3, 1, 0},
                                           ResponseCase{700, 1500, 4, 2, 0}, ResponseCase{700, 1500, 3, 3, 0},
                                           ResponseCase{700, 1500, 2, 1, 1},
                                           ResponseCase{700, 1500, 5, 3, 1}));

TEST(IIRfilter, PolarityIsKept) {
    // First-order high-pass: 1 - z^-1 times a positive gain, so the impulse response starts positive.
    CIIRfilter hp;
    hp.m_sampleRate = 48000;
    hp.setParams(Settings(1000, -1, 1));
    std::vector<float> x(4, 0.0f);
    x[0] = 1.0f;
    hp.process(x.data(), 4);
    EXPECT_GT(x[0], 0.5f);
    EXPECT_LT(x[1], 0.0f);
    const double b0 = hp.section(0, 0).numerator()[0], b1 = hp.section(0, 0).numerator()[1];
    EXPECT_GT(b0, 0.0);
    EXPECT_NEAR(b1, -b0, 1e-15);
    // A band-pass at its centre and a low-pass at low frequencies pass the signal in phase.
    for (auto s : {Settings(500, 2000, 2), Settings(0, 2000, 3), Settings(500, 2000, 3, 3)}) {
        CIIRfilter f;
        f.m_sampleRate = 48000;
        f.setParams(s);
        const double freq = s.m_frequencyLow > 0 ? 1000.0 : 20.0;
        std::vector<float> buf(48000);
        for (size_t i = 0; i < buf.size(); ++i)
            buf[i] = static_cast<float>(std::sin(2 * M_PI * freq * i / 48000));
        std::vector<float> in = buf;
        f.process(buf.data(), static_cast<int>(buf.size()));
        double corr = 0;
        for (size_t i = 24000; i < buf.size(); ++i)
            corr += in[i] * buf[i];
        EXPECT_GT(corr, 0.0) << s.m_frequencyLow << " " << s.m_frequencyHigh;
    }
}

TEST(IIRfilter, CascadeDoublesTheAttenuation) {
    CIIRfilter f;
    f.m_sampleRate = 48000;
    f.setParams(Settings(707.107, 1414.21, 2, 1, 0, 1));
    EXPECT_NEAR(Db(f.magnitudeAt(707.107)), -6.02, 0.01);
    EXPECT_NEAR(Db(f.magnitudeAt(1000)), 0.0, 0.01);
    EXPECT_NEAR(Db(iirtest::MeasureGain(Runner(f), 48000, 1414.21)), -6.02, 0.05);
}

TEST(IIRfilter, SetParamsTakesEffect) {
    CIIRfilter f;
    f.m_sampleRate = 48000;
    f.setParams(Settings(0, 1000, 4));
    EXPECT_LT(iirtest::MeasureGain(Runner(f), 48000, 4000), 0.01);
    // Same rate, new cut-off: the next block must run the new design.
    f.setParams(Settings(0, 8000, 4));
    EXPECT_NEAR(Db(iirtest::MeasureGain(Runner(f), 48000, 4000)), 0.0, 0.05);
    // Direct writes of the parameters count as well.
    f.m_frequencyHigh = 500;
    EXPECT_LT(iirtest::MeasureGain(Runner(f), 48000, 4000), 0.001);
    // Setting the same parameters again does not restart the filter.
    CIIRfilterSettings s;
    f.getParams(s);
    std::vector<float> a(100, 1.0f), b(100, 1.0f);
    f.reset();
    f.process(a.data(), 100);
    f.setParams(s);
    f.process(b.data(), 100);
    EXPECT_NE(a[0], b[0]); // state carried on, not started again
}

TEST(IIRfilter, GetParamsRoundTrip) {
    CIIRfilter f;
    CIIRfilterSettings in = Settings(123, 4567, 5, 3, 1, 1);
    in.m_passbandRipple = 0.25;
    in.m_stopbandAttenuation = -60;
    f.setParams(in);
    CIIRfilterSettings out;
    out.m_enable = 0;
    f.getParams(out);
    EXPECT_TRUE(out == in);
}

TEST(IIRfilter, StagesAtOrAboveHalfTheRateStayStable) {
    for (double rate : iirtest::SystemRates()) {
        // Low-pass at or above half the rate: passes everything unchanged.
        CIIRfilter lp;
        lp.m_sampleRate = rate;
        lp.setParams(Settings(0, rate / 2, 4));
        std::vector<float> x = {0.5f, -0.25f, 1.0f};
        EXPECT_EQ(lp.process(x.data(), 3), 3);
        EXPECT_EQ(x, (std::vector<float>{0.5f, -0.25f, 1.0f}));
        EXPECT_TRUE(lp.isBypassed());
        // High-pass at or above half the rate: designed at the stable limit, poles inside the circle.
        for (double fl : {rate / 2, rate * 0.75}) {
            CIIRfilter hp;
            hp.m_sampleRate = rate;
            hp.setParams(Settings(fl, -1, 4, 2));
            const iirtest::ImpulseResult r = iirtest::RunImpulse(Runner(hp), rate);
            EXPECT_TRUE(r.finite) << rate;
            EXPECT_LT(r.peak, 10.0) << rate;
            EXPECT_LT(r.tail, 1e-6) << rate;
            for (int i = 0; i < hp.poleCount(); ++i)
                EXPECT_LT(std::abs(hp.roots()[i]), 1.0);
            EXPECT_LT(hp.magnitudeAt(rate / 4), 1e-3);
        }
        // A band-stop that reaches past half the rate keeps only what lies below its lower edge.
        CIIRfilter bs;
        bs.m_sampleRate = rate;
        bs.setParams(Settings(1000, rate, 4, 1, 1));
        Prime(bs);
        EXPECT_EQ(bs.kind(), 1);
        EXPECT_NEAR(Db(bs.magnitudeAt(1000)), -3.01, 0.01);
    }
}

TEST(IIRfilter, OrdersTheCascadeCannotHoldAreRefused) {
    CIIRfilter f;
    f.m_sampleRate = 48000;
    f.setParams(Settings(0, 1000, 40));
    Prime(f);
    EXPECT_EQ(f.sectionCount(), 20);
    EXPECT_TRUE(f.isValid());
    for (int order : {41, 49, 60}) {
        f.setParams(Settings(0, 1000, order));
        std::vector<float> x = {1, 2, 3};
        EXPECT_EQ(f.process(x.data(), 3), 0) << order;
        EXPECT_EQ(x, (std::vector<float>{1, 2, 3}));
        EXPECT_EQ(f.sectionCount(), 0);
    }
    f.setParams(Settings(100, 1000, 13)); // band-pass of 26 poles
    std::vector<float> y = {1, 2, 3};
    EXPECT_EQ(f.process(y.data(), 3), 0);
    EXPECT_EQ(y, (std::vector<float>{1, 2, 3}));
}

// At every rate of the system: every section's poles inside the unit circle, and an impulse response that
// stays bounded and, carried on by the slowest pole, is below 1e-3 after 9 s.
TEST(IIRfilter, StableAtEverySystemRate) {
    const struct {
        double fl, fh;
        int order, proto, stop;
    } cases[] = {
        {0, 10, 8, 1, 0},  {0, 1000, 6, 2, 0},     {0, 3000, 9, 3, 0},    {20, -1, 6, 1, 0},
        {5, -1, 4, 3, 0},  {10, 12, 4, 1, 0},      {100, 20000, 6, 2, 0}, {1000, 1200, 6, 3, 0},
        {50, 60, 6, 3, 1}, {3000, 3900, 12, 1, 1}, {0, 3900, 40, 1, 0},   {0, 20, 24, 3, 0},
    };
    for (double rate : iirtest::SystemRates()) {
        for (const auto& c : cases) {
            CIIRfilter f;
            f.m_sampleRate = rate;
            CIIRfilterSettings s = Settings(c.fl, c.fh, c.order, c.proto, c.stop);
            f.setParams(s);
            const iirtest::ImpulseResult r = iirtest::RunImpulse(Runner(f), rate, iirtest::kShortRun);
            double radius = 0.0;
            for (int i = 0; i < f.sectionCount(); ++i)
                radius = std::max(radius, iirtest::PoleRadius(f.section(0, i)));
            EXPECT_GT(f.sectionCount(), 0) << rate << " " << c.fl << " " << c.fh << " " << c.order;
            EXPECT_LT(radius, 1.0) << rate << " " << c.fl << " " << c.fh << " " << c.order;
            EXPECT_TRUE(r.finite) << rate << " " << c.fl << " " << c.fh << " " << c.order;
            EXPECT_LT(r.peak, 100.0) << rate << " " << c.fl << " " << c.fh << " " << c.order;
            EXPECT_LT(iirtest::ProjectedTail(r, radius, rate), 1e-3)
                << rate << " " << c.fl << " " << c.fh << " " << c.order;
            for (int i = 0; i < f.poleCount(); ++i)
                ASSERT_LT(std::abs(f.roots()[i]), 1.0) << rate << " " << c.fl << " " << c.fh;
        }
    }
}

TEST(IIRfilter, MagnitudeAtHalfTheRateAndAbove) {
    CIIRfilter f;
    f.m_sampleRate = 48000;
    f.setParams(Settings(0, 1000));
    EXPECT_EQ(f.magnitudeAt(24000), 1e-30);
    EXPECT_EQ(f.magnitudeAt(30000), 1e-30);
}

TEST(IIRfilterChain, StagesRunInOrder) {
    CIIRfilterChain chain;
    chain.m_sampleRate = 48000;
    chain.m_stageCount = 2;
    chain.m_frequencyLow[0] = 0;
    chain.m_frequencyHigh[0] = 4000;
    chain.m_order[0] = 4;
    chain.m_frequencyLow[1] = 100;
    chain.m_frequencyHigh[1] = -1;
    chain.m_order[1] = 2;
    chain.build();
    ASSERT_NE(chain.m_filters[0], nullptr);
    ASSERT_NE(chain.m_filters[1], nullptr);
    EXPECT_EQ(chain.m_filters[2], nullptr);
    std::vector<float> x = {1, 2};
    EXPECT_EQ(chain.process(x.data(), 2), 0); // chain off
    EXPECT_EQ(x, (std::vector<float>{1, 2}));
    chain.m_enable = 1;
    auto run = [&chain](float* p, int n) { chain.process(p, n); };
    EXPECT_NEAR(Db(iirtest::MeasureGain(run, 48000, 1000)), 0.0, 0.1);
    EXPECT_LT(iirtest::MeasureGain(run, 48000, 20000), 0.01);
    EXPECT_LT(iirtest::MeasureGain(run, 48000, 10), 0.02);
    // A rebuilt chain with new edges takes them.
    chain.m_frequencyHigh[0] = 500;
    chain.build();
    EXPECT_LT(iirtest::MeasureGain(run, 48000, 4000), 1e-3);
    chain.destroy();
    EXPECT_EQ(chain.m_filters[0], nullptr);
}

TEST(IIRfilterSettings, TextFormRoundTripAndPartialLines) {
    CIIRfilterSettings s = Settings(31.5, 12500, 6, 2, 1, 1);
    s.m_passbandRipple = 1.25;
    s.m_stopbandAttenuation = -55;
    const CString line = s.ToText(7, 3);
    EXPECT_STREQ(line.GetString(),
                 "7; 3; 1; 2; 1; 6; 1; 3.150000e+01; 1.250000e+04; 1.250000e+00; -5.500000e+01");
    CIIRfilterSettings r;
    int a = 0, b = 0;
    EXPECT_EQ(r.FromText(line, &a, &b), 11);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 3);
    EXPECT_TRUE(r == s);
    // Four parts: the two numbers, Enable and Prototype; the rest at the defaults with Enable 0 reset.
    CIIRfilterSettings p = s;
    p.FromText("1; 2; 1; 3");
    EXPECT_EQ(p.m_enable, 1);
    EXPECT_EQ(p.m_prototype, 3);
    EXPECT_EQ(p.m_order, 2);
    EXPECT_EQ(p.m_frequencyHigh, 2000.0);
    EXPECT_EQ(p.m_cascade, 0);
    p.FromText("");
    EXPECT_EQ(p.m_enable, 0);
}

TEST(IIRfilterSettings, RecordLayout) {
    CIIRfilterSettings s = Settings(100, 2000, 3, 3, 1, 1);
    s.m_passbandRipple = 0.1;
    s.m_stopbandAttenuation = -80;
    unsigned char bytes[64];
    std::memset(bytes, 0xAB, 64);
    s.ToBytes(bytes);
    EXPECT_EQ(bytes[0], 1);
    for (int off : {4, 36, 60})
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bytes[off + i], 0) << off; // padding written as 0
    double fh;
    std::memcpy(&fh, bytes + 8, 8);
    EXPECT_EQ(fh, 2000.0);
    EXPECT_EQ(bytes[24], 3);
    EXPECT_EQ(bytes[28], 1);
    EXPECT_EQ(bytes[32], 3);
    EXPECT_EQ(bytes[56], 1);
    bytes[4] = 0x55; // padding ignored on reading
    CIIRfilterSettings r;
    r.FromBytes(bytes);
    EXPECT_TRUE(r == s);
}

TEST(IIRfilterSettings, ArchiveFormAndForeignLengths) {
    CIIRfilter f;
    f.setParams(Settings(250, 5000, 4, 2, 1, 1));
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        f.Serialize(ar);
        // A record of another length followed by a good one.
        ar << static_cast<int32_t>(12);
        const unsigned char junk[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        ar.Write(junk, 12);
        CIIRfilterSettings other = Settings(0, 300, 1);
        other.Serialize(ar);
    }
    ASSERT_EQ(mem.GetData().size(), 68u + 16u + 68u);
    EXPECT_EQ(mem.GetData()[0], 64);
    CMemFile in(mem.GetData().data(), static_cast<UINT>(mem.GetData().size()));
    CArchive ar(&in, CArchive::load);
    CIIRfilter g;
    g.Serialize(ar);
    CIIRfilterSettings a, b;
    f.getParams(a);
    g.getParams(b);
    EXPECT_TRUE(a == b);
    g.Serialize(ar); // the 12-byte record is skipped: parameters unchanged
    g.getParams(b);
    EXPECT_TRUE(a == b);
    g.Serialize(ar);
    g.getParams(b);
    EXPECT_EQ(b.m_frequencyHigh, 300.0);
    EXPECT_EQ(b.m_order, 1);
}

TEST(IIRfilterSettings, IniFormKeysAndMissingKeys) {
    TempDir dir("iir_ini_");
    const std::string path = dir.file("filter.ini");
    CIIRfilterSettings s = Settings(125.5, 8000, 6, 3, 1, 1);
    s.m_passbandRipple = 0.75;
    s.m_stopbandAttenuation = -65;
    {
        CIniWriter w(path.c_str());
        s.WriteIni(w, "Filter.2");
    }
    std::string text;
    {
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buf[4096];
        const size_t n = std::fread(buf, 1, sizeof(buf), f);
        std::fclose(f);
        text.assign(buf, n);
    }
    // The keys in their order with the writer's formats.
    const char* keys[] = {"Stopband=1",
                          "Order=6",
                          "Prototype=3",
                          "Frequency low=125.500000000000",
                          "Frequency high=8000.000000000000",
                          "Passband ripple=0.750000000000",
                          "Stopband Attenuation=-65.000000000000",
                          "Cascade=1",
                          "Enable=1"};
    size_t pos = 0;
    for (const char* k : keys) {
        const size_t at = text.find(k, pos);
        ASSERT_NE(at, std::string::npos) << k << "\n" << text;
        pos = at;
    }
    CIniReader r(path.c_str());
    CIIRfilterSettings back;
    back.ReadIni(r, "Filter.2");
    EXPECT_TRUE(back == s);
    // A section without the keys leaves every value as it was.
    CIIRfilterSettings keep = Settings(1, 2, 3, 2, 0, 0);
    const CIIRfilterSettings before = keep;
    keep.ReadIni(r, "Other");
    EXPECT_TRUE(keep == before);
}
