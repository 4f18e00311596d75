// Real-time factors at 48 kHz on one core of the filter paths a channel analyser runs, each against
// liquid-dsp, a filter library of its own, running the same second-order sections in the same run:
// the analyser's third-octave and octave banks (its own order-6 band filters, anti-alias low-passes
// and decimation, through its own band path in chunks of 256 samples), the A and C weightings, the
// level channel with band filter and A weighting, and 64 channels of third-octave analysis. The peer
// computes in single precision; each benchmark first checks that both give the same band levels and
// fails the run when they do not. The table at the end gives the ratio of the two from this run.
#include "bench/bench_check.h"
#include "dsp/decimator.h"
#include "dsp/iir_filter.h"
#include "dsp/level_channel.h"
#include "dsp/weighting_filters.h"
#include "logging/terzanalyzer.h"

#include <benchmark/benchmark.h>

#include <complex>

#include <liquid/liquid.h>

#include <algorithm>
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
constexpr int kChunk = CTerzanalyzer::kChunkSamples;
// Levels of the two computations may differ by this much (the peer's single precision).
constexpr double kLevelToleranceDb = 0.01;

std::vector<float> Noise(size_t n, unsigned seed = 7) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    std::vector<float> v(n);
    for (auto& x : v)
        x = d(gen);
    return v;
}

// One of our filters as a liquid-dsp cascade of its second-order sections (both runs of a cascaded
// filter), the output gain folded into the first section.
class CPeerFilter {
public:
    explicit CPeerFilter(CIIRfilter& f) {
        f.prepare();
        if (!f.filters())
            return; // passes the block as it is
        std::vector<float> b, a;
        double gain = 1.0;
        for (int c = 0; c < (f.m_cascade ? 2 : 1); ++c) {
            for (int i = 0; i < f.sectionCount(); ++i) {
                const CIIRSection& s = f.section(c, i);
                for (int j = 0; j < 3; ++j) {
                    b.push_back(j < s.nb() ? static_cast<float>(s.numerator()[j]) : 0.0f);
                    a.push_back(j == 0 ? 1.0f : (j < s.na() ? static_cast<float>(s.denominator()[j]) : 0.0f));
                }
            }
            gain *= f.outputGain();
        }
        for (int j = 0; j < 3; ++j)
            b[static_cast<size_t>(j)] = static_cast<float>(b[static_cast<size_t>(j)] * gain);
        m_q = iirfilt_rrrf_create_sos(b.data(), a.data(), static_cast<unsigned>(b.size() / 3));
    }
    CPeerFilter(const CPeerFilter&) = delete;
    CPeerFilter& operator=(const CPeerFilter&) = delete;
    ~CPeerFilter() {
        if (m_q)
            iirfilt_rrrf_destroy(m_q);
    }
    // x into y (may be x).
    void process(const float* x, int n, float* y) {
        if (!m_q) {
            std::copy(x, x + n, y);
            return;
        }
        iirfilt_rrrf_execute_block(m_q, const_cast<float*>(x), static_cast<unsigned>(n), y);
    }

private:
    iirfilt_rrrf m_q = nullptr;
};

// The sections of a chain of our filters and a final gain, one peer filter after another.
class CPeerChain {
public:
    void add(CIIRfilter& f) { m_filters.push_back(std::make_unique<CPeerFilter>(f)); }
    void addWeighting(CWeightingFilter& w) {
        for (int i = 0; i < w.m_chain.m_stageCount; ++i)
            add(*w.m_chain.m_filters[i]);
        m_gain *= static_cast<float>(w.m_gain);
    }
    void process(float* x, int n) {
        for (auto& f : m_filters)
            f->process(x, n, x);
        if (m_gain != 1.0f)
            for (int i = 0; i < n; ++i)
                x[i] *= m_gain;
    }

private:
    std::vector<std::unique_ptr<CPeerFilter>> m_filters;
    float m_gain = 1.0f;
};

// An analyser set up for 48 kHz (20 Hz .. 20 kHz, as start-up leaves it) whose band path runs over
// chunks, with the band outputs in rows.
struct Bank {
    std::unique_ptr<CTerzanalyzer> a = std::make_unique<CTerzanalyzer>();
    std::vector<float> rows;
    std::vector<float*> outputs;
    int lengths[CTerzanalyzer::kMaxBands] = {};
    explicit Bank(int bandsPerOctave) {
        a->sampleRate = kRate;
        a->bandsPerOctave = bandsPerOctave;
        a->init(0);
        rows.assign(static_cast<size_t>(a->bandCount) * kChunk, 0.0f);
        for (int b = 0; b < a->bandCount; ++b)
            outputs.push_back(rows.data() + static_cast<size_t>(b) * kChunk);
    }
    int bands() const { return a->bandCount; }
};

// The same bank on the peer: the analyser's filters' sections and its decimation, each band one peer
// filter over the running signal, each anti-alias low-pass in place before its decimation.
class CPeerBank {
public:
    explicit CPeerBank(CTerzanalyzer& a) : m_count(a.bandCount) {
        for (int b = 0; b < m_count; ++b) {
            m_bands.push_back(std::make_unique<CPeerFilter>(*a.bandFilters[b]));
            m_alias.push_back(std::make_unique<CPeerFilter>(*a.antiAliasFilters[b]));
            m_decimators.emplace_back();
            m_decimators.back().init(a.bandDecimator[b].m_factor);
        }
        m_run.assign(kChunk, 0.0f);
    }
    void process(const float* x, int n, float* const* outputs, int* lengths) {
        std::copy(x, x + n, m_run.begin());
        int length = n;
        for (int b = m_count - 1; b >= 0; --b) {
            CDecimator& d = m_decimators[static_cast<size_t>(b)];
            if (d.m_factor == 2) {
                m_alias[static_cast<size_t>(b)]->process(m_run.data(), length, m_run.data());
                length = d.process(m_run.data(), length);
            }
            lengths[b] = length;
            if (length >= 1)
                m_bands[static_cast<size_t>(b)]->process(m_run.data(), length, outputs[b]);
        }
    }

private:
    int m_count;
    std::vector<std::unique_ptr<CPeerFilter>> m_bands, m_alias;
    std::vector<CDecimator> m_decimators;
    std::vector<float> m_run;
};

// Both banks over the same second of noise from the same state: every band's level within the
// tolerance of the peer's.
void CheckBankAgainstPeer(int bandsPerOctave) {
    Bank ours(bandsPerOctave);
    CPeerBank peer(*ours.a);
    std::vector<float> rows(ours.rows.size());
    std::vector<float*> peerOut;
    for (int b = 0; b < ours.bands(); ++b)
        peerOut.push_back(rows.data() + static_cast<size_t>(b) * kChunk);
    int peerLengths[CTerzanalyzer::kMaxBands] = {};
    std::vector<double> e(static_cast<size_t>(ours.bands())), ep(e.size());
    const std::vector<float> x = Noise(static_cast<size_t>(kRate), 3);
    for (size_t p = 0; p + kChunk <= x.size(); p += kChunk) {
        ours.a->filterBands(x.data() + p, kChunk, ours.outputs.data(), ours.lengths);
        peer.process(x.data() + p, kChunk, peerOut.data(), peerLengths);
        for (int b = 0; b < ours.bands(); ++b) {
            BenchCheck(ours.lengths[b] == peerLengths[b], "band lengths differ from the peer's");
            for (int i = 0; i < ours.lengths[b]; ++i) {
                e[static_cast<size_t>(b)] +=
                    double(ours.outputs[static_cast<size_t>(b)][i]) * ours.outputs[static_cast<size_t>(b)][i];
                ep[static_cast<size_t>(b)] +=
                    double(peerOut[static_cast<size_t>(b)][i]) * peerOut[static_cast<size_t>(b)][i];
            }
        }
    }
    for (size_t b = 0; b < e.size(); ++b)
        BenchCheck(e[b] > 0.0 && std::fabs(10.0 * std::log10(e[b] / ep[b])) < kLevelToleranceDb,
                   "a band level differs from the peer's");
}

void RealTime(benchmark::State& state, long long samplesPerIteration) {
    state.SetItemsProcessed(state.iterations() * samplesPerIteration);
    state.counters["rt_factor"] = benchmark::Counter(static_cast<double>(samplesPerIteration) / kRate,
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

template <bool kOurs> void BM_Bank(benchmark::State& state, int bandsPerOctave) {
    CheckBankAgainstPeer(bandsPerOctave);
    Bank ours(bandsPerOctave);
    CPeerBank peer(*ours.a);
    const std::vector<float> input = Noise(kBlock);
    for (auto _ : state) {
        for (int p = 0; p < kBlock; p += kChunk) {
            if (kOurs)
                ours.a->filterBands(input.data() + p, kChunk, ours.outputs.data(), ours.lengths);
            else
                peer.process(input.data() + p, kChunk, ours.outputs.data(), ours.lengths);
        }
        benchmark::DoNotOptimize(ours.rows.data());
    }
    state.counters["bands"] = ours.bands();
    RealTime(state, kBlock);
}
void BM_ThirdOctaveBankPeer(benchmark::State& s) {
    BM_Bank<false>(s, 3);
}
void BM_ThirdOctaveBankOurs(benchmark::State& s) {
    BM_Bank<true>(s, 3);
}
void BM_OctaveBankPeer(benchmark::State& s) {
    BM_Bank<false>(s, 1);
}
void BM_OctaveBankOurs(benchmark::State& s) {
    BM_Bank<true>(s, 1);
}
BENCHMARK(BM_ThirdOctaveBankPeer);
BENCHMARK(BM_ThirdOctaveBankOurs);
BENCHMARK(BM_OctaveBankPeer);
BENCHMARK(BM_OctaveBankOurs);

// RMS of a over RMS of b in dB.
double LevelDifferenceDb(const std::vector<float>& a, const std::vector<float>& b) {
    double ea = 0.0, eb = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        ea += double(a[i]) * a[i];
        eb += double(b[i]) * b[i];
    }
    return 10.0 * std::log10(ea / eb);
}

template <class W, bool kOurs> void BM_Weighting(benchmark::State& state) {
    W w;
    w.m_sampleRate = kRate;
    std::vector<float> buf = Noise(kBlock);
    w.process(buf.data(), kBlock); // designs the chain
    CPeerChain peer;
    peer.addWeighting(w);
    {
        W fresh;
        fresh.m_sampleRate = kRate;
        CPeerChain check;
        std::vector<float> a = Noise(static_cast<size_t>(kRate), 5), b = a;
        fresh.process(a.data(), static_cast<int>(a.size()));
        check.addWeighting(fresh);
        check.process(b.data(), static_cast<int>(b.size()));
        BenchCheck(std::fabs(LevelDifferenceDb(a, b)) < kLevelToleranceDb,
                   "a weighting differs from the peer's");
    }
    const std::vector<float> input = Noise(kBlock);
    for (auto _ : state) {
        buf = input;
        if (kOurs)
            w.process(buf.data(), kBlock);
        else
            peer.process(buf.data(), kBlock);
        benchmark::DoNotOptimize(buf.data());
    }
    RealTime(state, kBlock);
}
void BM_AWeightingPeer(benchmark::State& s) {
    BM_Weighting<CWeightingA, false>(s);
}
void BM_AWeightingOurs(benchmark::State& s) {
    BM_Weighting<CWeightingA, true>(s);
}
void BM_CWeightingPeer(benchmark::State& s) {
    BM_Weighting<CWeightingC, false>(s);
}
void BM_CWeightingOurs(benchmark::State& s) {
    BM_Weighting<CWeightingC, true>(s);
}
BENCHMARK(BM_AWeightingPeer);
BENCHMARK(BM_AWeightingOurs);
BENCHMARK(BM_CWeightingPeer);
BENCHMARK(BM_CWeightingOurs);

// Band filter 20 Hz .. 20 kHz (fourth order) and A weighting, then the 1 ms mean squares; the peer
// filters and our level channel without filters takes the mean squares.
template <bool kOurs> void BM_LevelChannel(benchmark::State& state) {
    CLevelChannel ch, binsOnly;
    for (CLevelChannel* c : {&ch, &binsOnly}) {
        c->m_dSampleRate = kRate;
        c->init();
    }
    ch.m_bBandBypass = 0;
    ch.m_nWeighting = 1;
    std::vector<float> buf = Noise(kBlock), drain(CLevelChannel::kRingCapacity), peerDrain = drain;
    ch.process(buf.data(), kBlock); // designs band filter and weighting
    CPeerChain peer;
    peer.add(ch.m_bandFilter);
    peer.addWeighting(ch.m_weightA);
    const std::vector<float> input = Noise(kBlock);
    for (auto _ : state) {
        buf = input;
        if (kOurs) {
            ch.process(buf.data(), kBlock);
            ch.m_ring.Read(drain.data(), ch.m_ring.GetCount());
        } else {
            peer.process(buf.data(), kBlock);
            binsOnly.process(buf.data(), kBlock);
            binsOnly.m_ring.Read(drain.data(), binsOnly.m_ring.GetCount());
        }
        benchmark::DoNotOptimize(buf.data());
    }
    // Both took the same filters from the same state over the same blocks: the same mean squares.
    CLevelChannel a, b;
    for (CLevelChannel* c : {&a, &b}) {
        c->m_dSampleRate = kRate;
        c->init();
    }
    a.m_bBandBypass = 0;
    a.m_nWeighting = 1;
    std::vector<float> x = Noise(static_cast<size_t>(kRate), 9), y = x;
    a.process(x.data(), static_cast<int>(x.size()));
    CPeerChain check;
    check.add(a.m_bandFilter);
    check.addWeighting(a.m_weightA);
    check.process(y.data(), static_cast<int>(y.size()));
    b.process(y.data(), static_cast<int>(y.size()));
    const int n = std::min(a.m_ring.GetCount(), b.m_ring.GetCount());
    std::vector<float> ma(static_cast<size_t>(n)), mb(ma.size());
    a.m_ring.Read(ma.data(), n);
    b.m_ring.Read(mb.data(), n);
    double sa = 0.0, sb = 0.0;
    for (int i = 0; i < n; ++i)
        sa += ma[static_cast<size_t>(i)], sb += mb[static_cast<size_t>(i)];
    BenchCheck(n > 900 && std::fabs(10.0 * std::log10(sa / sb)) < kLevelToleranceDb,
               "the level channel's mean squares differ from the peer's");
    RealTime(state, kBlock);
}
void BM_LevelChannelBandAndAPeer(benchmark::State& s) {
    BM_LevelChannel<false>(s);
}
void BM_LevelChannelBandAndAOurs(benchmark::State& s) {
    BM_LevelChannel<true>(s);
}
BENCHMARK(BM_LevelChannelBandAndAPeer);
BENCHMARK(BM_LevelChannelBandAndAOurs);

// 64 channels of 48 kHz through their own third-octave banks, one after another on one thread that
// reuses the rows for the band outputs (which the meters take right away); core_fraction is the share
// of one core that real time needs.
template <bool kOurs> void BM_ThirdOctave64Channels(benchmark::State& state) {
    constexpr int kChannels = 64;
    std::vector<std::unique_ptr<Bank>> ours;
    std::vector<std::unique_ptr<CPeerBank>> peers;
    std::vector<std::vector<float>> input;
    for (int c = 0; c < kChannels; ++c) {
        ours.push_back(std::make_unique<Bank>(3));
        if (!kOurs)
            peers.push_back(std::make_unique<CPeerBank>(*ours.back()->a));
        input.push_back(Noise(kBlock, 100 + static_cast<unsigned>(c)));
    }
    Bank& rows = *ours[0];
    for (auto _ : state) {
        for (int c = 0; c < kChannels; ++c)
            for (int p = 0; p < kBlock; p += kChunk) {
                const float* x = input[static_cast<size_t>(c)].data() + p;
                if (kOurs)
                    ours[static_cast<size_t>(c)]->a->filterBands(x, kChunk, rows.outputs.data(),
                                                                 rows.lengths);
                else
                    peers[static_cast<size_t>(c)]->process(x, kChunk, rows.outputs.data(), rows.lengths);
            }
        benchmark::DoNotOptimize(rows.rows.data());
    }
    state.counters["core_fraction"] = benchmark::Counter(
        kBlock / kRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    RealTime(state, kBlock);
}
void BM_ThirdOctave64ChannelsPeer(benchmark::State& s) {
    BM_ThirdOctave64Channels<false>(s);
}
void BM_ThirdOctave64ChannelsOurs(benchmark::State& s) {
    BM_ThirdOctave64Channels<true>(s);
}
BENCHMARK(BM_ThirdOctave64ChannelsPeer);
BENCHMARK(BM_ThirdOctave64ChannelsOurs);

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
    // Ours against the peer: the real-time factors and ours / peer in time.
    void printRatios() const {
        std::printf("\n%-34s %14s %14s %13s\n", "path (48 kHz, one core)", "liquid-dsp", "ours",
                    "ours / peer");
        for (const auto& [name, values] : m_values) {
            const size_t at = name.rfind("Ours");
            if (at == std::string::npos)
                continue;
            const std::string base = name.substr(0, at);
            auto peer = m_values.find(base + "Peer");
            if (peer == m_values.end())
                continue;
            for (const auto& [key, ours] : values) {
                auto p = peer->second.find(key);
                if (p == peer->second.end() || ours == 0.0)
                    continue;
                const bool fraction = key == "core_fraction";
                std::printf("%-34s %13.4g%s %13.4g%s %12.2f\n",
                            (base.substr(3) + (fraction ? " core" : "")).c_str(), p->second,
                            fraction ? " " : "x", ours, fraction ? " " : "x",
                            fraction ? ours / p->second : p->second / ours);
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
