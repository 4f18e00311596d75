// Real-time factors at 48 kHz on one core of the filter paths a real-time analyser runs per channel:
// the third-octave and octave series with their decimation, the A and C weightings, the level
// channel with band filter and A weighting, and 64 channels of third-octave analysis. Each path runs
// twice over the same filter objects: "Before" with the sections computed as they used to be (each
// section in long double over the whole float block, float between sections), "After" through the
// filters' own process. The table at the end gives the ratio of the two from this one run.
#include "dsp/band_filters.h"
#include "dsp/decimator.h"
#include "dsp/iir_filter.h"
#include "dsp/level_channel.h"
#include "dsp/weighting_filters.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 48000;
constexpr int kBlock = 1024;

std::vector<float> Noise(size_t n, unsigned seed = 7) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    std::vector<float> v(n);
    for (auto& x : v)
        x = d(gen);
    return v;
}

// The sections of a filter as they used to run: one at a time over the block, in long double, with
// the output rounded to float after each, and the gain applied to the floats at the end.
class CLegacyRun {
public:
    void addFilter(CIIRfilter& f) {
        f.prepare();
        if (!f.filters())
            return;
        for (int c = 0; c < (f.m_cascade ? 2 : 1); ++c) {
            for (int i = 0; i < f.sectionCount(); ++i)
                m_sections.push_back({&f.section(c, i), {0, 0, 0, 0}});
            m_gains.push_back(static_cast<float>(f.outputGain()));
        }
    }
    void addGain(double g) { m_gains.push_back(static_cast<float>(g)); }
    void process(float* samples, int count) {
        for (auto& s : m_sections)
            Section(*s.section, s.h, samples, count);
        for (float g : m_gains)
            if (g != 1.0f)
                for (int i = 0; i < count; ++i)
                    samples[i] *= g;
    }

private:
    static void Section(const CIIRSection& s, double* h, float* samples, int count) {
        const double* b = s.numerator();
        const double* a = s.denominator();
        const int nb = s.nb(), na = s.na();
        const long double b0 = b[0], b1 = nb > 1 ? b[1] : 0.0, b2 = nb > 2 ? b[2] : 0.0;
        const long double a1 = na > 1 ? a[1] : 0.0, a2 = na > 2 ? a[2] : 0.0;
        double x1 = h[0], x2 = h[1], y1 = h[2], y2 = h[3];
        for (int i = 0; i < count; ++i) {
            const double x = samples[i];
            const long double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = static_cast<double>(y);
            samples[i] = static_cast<float>(y1);
        }
        h[0] = x1, h[1] = x2, h[2] = y1, h[3] = y2;
    }
    struct Entry {
        const CIIRSection* section;
        double h[4];
    };
    std::vector<Entry> m_sections;
    std::vector<float> m_gains;
};

CIIRfilterSettings Band(double lo, double hi, int order) {
    CIIRfilterSettings s;
    s.m_enable = 1;
    s.m_order = order;
    s.m_frequencyLow = lo;
    s.m_frequencyHigh = hi;
    return s;
}

// Bands of 1/n octave from the top down, the analyser's way: a band whose upper edge lies below
// rate / (8 q) makes it and all lower bands run at half the rate, after a sixth-order Butterworth
// anti-alias low-pass at 0.18 x the rate before decimation. Band-passes of prototype order 2.
class CSeries {
public:
    // Band outputs go to the scratch given (shared by series that run one after another), else to
    // the series' own.
    CSeries(const std::vector<double>& centres, int n, std::vector<std::vector<float>>* scratch = nullptr)
        : m_outputs(scratch ? *scratch : m_ownOutputs) {
        const double half = std::pow(2.0, 0.5 / n);
        int q = 1;
        m_stages.emplace_back();
        for (size_t i = centres.size(); i-- > 0;) {
            const double lo = centres[i] / half, hi = centres[i] * half;
            if (hi < kRate / (8 * q)) {
                Stage& st = m_stages.back();
                st.down = std::make_unique<CIIRfilter>();
                st.down->m_sampleRate = kRate / q;
                st.down->setParams(Band(0.0, 0.18 * kRate / q, 6));
                st.decimator.init(2);
                m_stages.emplace_back();
                q *= 2;
            }
            auto f = std::make_unique<CIIRfilter>();
            f->m_sampleRate = kRate / q;
            f->setParams(Band(lo, hi, 2));
            m_stages.back().bands.push_back(std::move(f));
            ++m_bandCount;
        }
        if (m_outputs.size() < static_cast<size_t>(m_bandCount))
            m_outputs.assign(static_cast<size_t>(m_bandCount), std::vector<float>(kBlock));
        for (auto& st : m_stages) {
            for (auto& b : st.bands)
                m_legacy.push_back(Legacy(*b));
            if (st.down)
                m_legacy.push_back(Legacy(*st.down));
        }
    }
    int bandCount() const { return m_bandCount; }

    // The bands of a stage (into their outputs) and the anti-alias low-pass of the next (in place,
    // then decimated) run side by side over the running signal.
    void processAfter(const float* block, int count) {
        m_run.assign(block, block + count);
        int length = count, band = 0;
        for (auto& st : m_stages) {
            CIIRfilter* filters[64];
            float* outs[64];
            int k = 0;
            for (auto& b : st.bands) {
                filters[k] = b.get();
                outs[k++] = m_outputs[static_cast<size_t>(band++)].data();
            }
            if (st.down) {
                filters[k] = st.down.get();
                outs[k++] = m_run.data();
            }
            CIIRfilter::processSideBySide(filters, k, m_run.data(), outs, length);
            if (st.down)
                length = st.decimator.process(m_run.data(), length);
        }
    }
    // The same work one filter at a time with the former sections.
    void processBefore(const float* block, int count) {
        m_run.assign(block, block + count);
        int length = count, band = 0;
        size_t l = 0;
        for (auto& st : m_stages) {
            for (size_t b = 0; b < st.bands.size(); ++b) {
                std::vector<float>& out = m_outputs[static_cast<size_t>(band++)];
                std::copy(m_run.begin(), m_run.begin() + length, out.begin());
                m_legacy[l++].process(out.data(), length);
            }
            if (st.down) {
                m_legacy[l++].process(m_run.data(), length);
                length = st.decimator.process(m_run.data(), length);
            }
        }
    }
    const float* output(int band) const { return m_outputs[static_cast<size_t>(band)].data(); }

private:
    static CLegacyRun Legacy(CIIRfilter& f) {
        CLegacyRun r;
        r.addFilter(f);
        return r;
    }
    struct Stage {
        std::vector<std::unique_ptr<CIIRfilter>> bands;
        std::unique_ptr<CIIRfilter> down; // anti-alias low-pass before the next stage; null in the last
        CDecimator decimator;
    };
    std::vector<Stage> m_stages;
    std::vector<CLegacyRun> m_legacy;
    std::vector<std::vector<float>> m_ownOutputs;
    std::vector<std::vector<float>>& m_outputs;
    std::vector<float> m_run;
    int m_bandCount = 0;
};

std::vector<double> ThirdOctaveCentres() { // 20 Hz .. 20 kHz, 31 bands
    return {20,  25,   31.5, 40,   50,   63,   80,   100,  125,  160,  200,  250,   315,   400,   500,  630,
            800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
}
std::vector<double> OctaveCentres() { // 31.5 Hz .. 16 kHz, 10 bands
    return {31.5, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
}

void RealTime(benchmark::State& state, long long samplesPerIteration) {
    state.SetItemsProcessed(state.iterations() * samplesPerIteration);
    state.counters["rt_factor"] = benchmark::Counter(static_cast<double>(samplesPerIteration) / kRate,
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

template <bool kAfter> void BM_Series(benchmark::State& state, std::vector<double> centres, int n) {
    CSeries series(centres, n);
    const std::vector<float> input = Noise(kBlock);
    for (auto _ : state) {
        if (kAfter)
            series.processAfter(input.data(), kBlock);
        else
            series.processBefore(input.data(), kBlock);
        benchmark::DoNotOptimize(series.output(0));
    }
    state.counters["bands"] = series.bandCount();
    RealTime(state, kBlock);
}
void BM_ThirdOctaveSeries31Before(benchmark::State& s) {
    BM_Series<false>(s, ThirdOctaveCentres(), 3);
}
void BM_ThirdOctaveSeries31After(benchmark::State& s) {
    BM_Series<true>(s, ThirdOctaveCentres(), 3);
}
void BM_OctaveSeries10Before(benchmark::State& s) {
    BM_Series<false>(s, OctaveCentres(), 1);
}
void BM_OctaveSeries10After(benchmark::State& s) {
    BM_Series<true>(s, OctaveCentres(), 1);
}
BENCHMARK(BM_ThirdOctaveSeries31Before);
BENCHMARK(BM_ThirdOctaveSeries31After);
BENCHMARK(BM_OctaveSeries10Before);
BENCHMARK(BM_OctaveSeries10After);

template <class W, bool kAfter> void BM_Weighting(benchmark::State& state) {
    W w;
    w.m_sampleRate = kRate;
    std::vector<float> buf = Noise(kBlock);
    w.process(buf.data(), kBlock); // designs the chain
    CLegacyRun legacy;
    for (int i = 0; i < w.m_chain.m_stageCount; ++i)
        legacy.addFilter(*w.m_chain.m_filters[i]);
    legacy.addGain(w.m_gain);
    const std::vector<float> input = Noise(kBlock);
    for (auto _ : state) {
        buf = input;
        if (kAfter)
            w.process(buf.data(), kBlock);
        else
            legacy.process(buf.data(), kBlock);
        benchmark::DoNotOptimize(buf.data());
    }
    RealTime(state, kBlock);
}
void BM_AWeightingBefore(benchmark::State& s) {
    BM_Weighting<CWeightingA, false>(s);
}
void BM_AWeightingAfter(benchmark::State& s) {
    BM_Weighting<CWeightingA, true>(s);
}
void BM_CWeightingBefore(benchmark::State& s) {
    BM_Weighting<CWeightingC, false>(s);
}
void BM_CWeightingAfter(benchmark::State& s) {
    BM_Weighting<CWeightingC, true>(s);
}
BENCHMARK(BM_AWeightingBefore);
BENCHMARK(BM_AWeightingAfter);
BENCHMARK(BM_CWeightingBefore);
BENCHMARK(BM_CWeightingAfter);

// Band filter 20 Hz .. 20 kHz (fourth order) and A weighting, then the 1 ms mean squares.
template <bool kAfter> void BM_LevelChannel(benchmark::State& state) {
    CLevelChannel ch, binsOnly;
    for (CLevelChannel* c : {&ch, &binsOnly}) {
        c->m_dSampleRate = kRate;
        c->init();
    }
    ch.m_bBandBypass = 0;
    ch.m_nWeighting = 1;
    std::vector<float> buf = Noise(kBlock), drain(CLevelChannel::kRingCapacity);
    ch.process(buf.data(), kBlock); // designs band filter and weighting
    CLegacyRun legacy;
    legacy.addFilter(ch.m_bandFilter);
    for (int i = 0; i < ch.m_weightA.m_chain.m_stageCount; ++i)
        legacy.addFilter(*ch.m_weightA.m_chain.m_filters[i]);
    legacy.addGain(ch.m_weightA.m_gain);
    const std::vector<float> input = Noise(kBlock);
    for (auto _ : state) {
        buf = input;
        if (kAfter) {
            ch.process(buf.data(), kBlock);
            ch.m_ring.Read(drain.data(), ch.m_ring.GetCount());
        } else {
            legacy.process(buf.data(), kBlock);
            binsOnly.process(buf.data(), kBlock);
            binsOnly.m_ring.Read(drain.data(), binsOnly.m_ring.GetCount());
        }
        benchmark::DoNotOptimize(buf.data());
    }
    RealTime(state, kBlock);
}
void BM_LevelChannelBandAndABefore(benchmark::State& s) {
    BM_LevelChannel<false>(s);
}
void BM_LevelChannelBandAndAAfter(benchmark::State& s) {
    BM_LevelChannel<true>(s);
}
BENCHMARK(BM_LevelChannelBandAndABefore);
BENCHMARK(BM_LevelChannelBandAndAAfter);

// 64 channels of 48 kHz through their own third-octave series, one after another on one thread
// that reuses its scratch for the band outputs (which the meters take right away); core_fraction is
// the share of one core that real time needs.
template <bool kAfter> void BM_ThirdOctave64Channels(benchmark::State& state) {
    constexpr int kChannels = 64;
    std::vector<std::unique_ptr<CSeries>> series;
    std::vector<std::vector<float>> input, scratch;
    for (int c = 0; c < kChannels; ++c) {
        series.push_back(std::make_unique<CSeries>(ThirdOctaveCentres(), 3, &scratch));
        input.push_back(Noise(kBlock, 100 + static_cast<unsigned>(c)));
    }
    for (auto _ : state) {
        for (int c = 0; c < kChannels; ++c) {
            if (kAfter)
                series[static_cast<size_t>(c)]->processAfter(input[static_cast<size_t>(c)].data(), kBlock);
            else
                series[static_cast<size_t>(c)]->processBefore(input[static_cast<size_t>(c)].data(), kBlock);
        }
        benchmark::DoNotOptimize(series[0]->output(0));
    }
    state.counters["core_fraction"] = benchmark::Counter(
        kBlock / kRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    RealTime(state, kBlock);
}
void BM_ThirdOctave64ChannelsBefore(benchmark::State& s) {
    BM_ThirdOctave64Channels<false>(s);
}
void BM_ThirdOctave64ChannelsAfter(benchmark::State& s) {
    BM_ThirdOctave64Channels<true>(s);
}
BENCHMARK(BM_ThirdOctave64ChannelsBefore);
BENCHMARK(BM_ThirdOctave64ChannelsAfter);

// Keeps the counters of every run for the table of ratios.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const std::string name = r.benchmark_name();
            for (const char* key : {"rt_factor", "core_fraction"}) {
                auto it = r.counters.find(key);
                if (it != r.counters.end())
                    m_values[name][key] = it->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        std::printf("\n%-34s %14s %14s %9s\n", "path (48 kHz, one core)", "before", "after", "ratio");
        for (const auto& [name, values] : m_values) {
            const size_t at = name.rfind("After");
            if (at == std::string::npos)
                continue;
            const std::string base = name.substr(0, at);
            auto before = m_values.find(base + "Before");
            if (before == m_values.end())
                continue;
            for (const auto& [key, after] : values) {
                auto b = before->second.find(key);
                if (b == before->second.end() || after == 0.0)
                    continue;
                const bool fraction = key == "core_fraction";
                std::printf("%-34s %13.4g%s %13.4g%s %8.1fx\n",
                            (base.substr(3) + (fraction ? " core" : "")).c_str(), b->second,
                            fraction ? " " : "x", after, fraction ? " " : "x",
                            fraction ? b->second / after : after / b->second);
            }
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> m_values;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
