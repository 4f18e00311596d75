#pragma once
// CSPL_Meter: the sound level meter of one wideband weighting or one analyser band. It is fed blocks
// that the owner has already weighted or band-filtered (and decimated) and keeps the block and
// measurement statistics the logger stores, with the time-weighted values Impulse, Fast and Slow, two
// long averages, an envelope peak and the clocked maximum (Taktmax) over 5-s intervals. All values are
// linear (RMS amplitudes, energies as sums of squares).
//
// One thread feeds a meter; the values getValue and getPeak answer are published as relaxed atomics at
// the end of each process call and block reset, so readers on other threads see the previous or the
// current block. The resets may come from another thread (the user interface): process and the resets
// hold m_lock, which guards the integration state, so a reset waits for the block in progress instead
// of clearing half of its totals.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "dsp/envelope_detector.h"
#include "dsp/first_order_bank.h"
#include "dsp/iir_filter.h"
#include "logging/rms_accumulator.h"
#include "logging/spl_level_stats.h"

class CSPL_Meter {
public:
    static constexpr int kScratchSamples = 8192;
    // The time constants run side by side over sub-blocks of this length.
    static constexpr int kWeightingPiece = 256;
    static constexpr int kWeightings = 5; // Impulse, Fast, Slow, 10 s, 60 s
    static constexpr double kTwoPi = 6.2831852;

    CSPL_Meter();
    CSPL_Meter(const CSPL_Meter&) = delete;
    CSPL_Meter& operator=(const CSPL_Meter&) = delete;
    virtual ~CSPL_Meter() = default;

    // The construction reset (energies, counts, the time-weighted values and the Takt state), then
    // the filters' state.
    void clear();
    // The measurement reset before every measurement; designs the impulse decay for sampleRate.
    void reset();
    // Feeds a block; a longer block than the scratch buffer is taken in pieces of kScratchSamples.
    void process(const float* samples, int count);
    // Feeds meter i the block blocks[i] of count samples, with the same results as process on each in
    // turn. The sample loops of meters that run their weightings and envelope in a bank run side by
    // side, four meters in the lanes of one vector (the analyser's bands of one rate, its widebands).
    static void processSideBySide(CSPL_Meter* const* meters, const float* const* blocks, int n, int count);
    // The same for a run of pieces that follow each other in the blocks: each piece is taken as one
    // call of the form above would take it (piece lengths below 1 are skipped), with the lanes' set-up
    // made once for the run.
    static void processSideBySide(CSPL_Meter* const* meters, const float* const* blocks, int n,
                                  const int* pieces, int pieceCount);
    // The value of a quantity code: 1 impulse, 2 fast, 3 slow, 4 cPeak, 5 rmsTotal, 6 slow10s, 7 slow60s,
    // 9 blockRms, 10 lastBlockRms, 11 maxBlockRms, 12 fastMax, 13 the maximum of slowStats; 0 otherwise.
    double getValue(int code) const;
    // The larger of maxTotal and |minTotal|; 0 while no sample was taken since the reset.
    double getPeak() const;
    // The held absolute sample peak (peak, released one hold after the sample that set it); 0 while no
    // sample was taken since the reset.
    double getHeldPeak() const;
    // The Fast maximum of the last completed 5-s interval (taktLatched) and the samples fed so far, as
    // published with the other values.
    double getTaktMaximum() const;
    int64_t getSampleCount() const;
    // Starts a new auto-save period: fileEnergy and the range statistics.
    void clearFileStats();
    // The running block's energy into the file statistics, which the saving thread clears.
    void addBlockToFileStats();
    // The block reset after the block values were taken.
    void clearBlockValues();
    // Publishes the values getValue and getPeak answer (after a range evaluation filled them).
    void publish();

    double sampleRate = -1.0;
    int32_t decimation = 1;
    double energyTotal = 0.0;
    double rmsTotal = 0.0;
    double minTotal = 1e99;
    double maxTotal = -1e99;
    double peak = -1e30;
    int64_t peakPosition = 0;
    double fast = 0.0, slow = 0.0, impulse = 0.0;
    double slow10s = 0.0, slow60s = 0.0;
    double fastMax = -1e99;
    CSPL_LevelStats sampleStats, impulseStats, fastStats, slowStats;
    double cPeak = 1e-99;
    double tauSlow = 1.0, tauFast = 0.125, tauImpulse = 0.035;
    double tauImpulseDecay = 1.5;
    double impulseState = 0.0;
    double impulseDecay = 0.0;
    double tau10s = 10.0, tau60s = 60.0;
    double taktLatched = 0.0;
    double taktRunning = 0.0;
    double taktInterval = 5.0;
    double taktRemaining = 5.0;
    double taktSumSquares = 0.0;
    double taktCount = 0.0;
    double taktRms = 0.0;
    double taktRatio = 0.0;
    double percentiles[8];
    double blockEnergy = 0.0;
    double blockMinSample = 1e99, blockMaxSample = -1e99;
    double blockRms = 1e-99;
    double lastBlockRms = 1e-99;
    double maxBlockRms = 1e-99;
    int32_t blockSamples = 0;
    CRmsAccumulator fileEnergy;
    double fileEnergyRate = 0.0;
    CSPL_LevelStats rangeStats[4];
    int64_t samplesTotal = 0;
    CIIRfilter slowFilter, fastFilter, impulseFilter, impulseDecayFilter, filter10s, filter60s;
    CEnvelopeDetector envelope;
    int32_t bandIndex = -100;
    double bandCentre = 0.0;
    int32_t widebandIndex = -1;

private:
    // What the sample loops of a piece leave: the impulse follower, the sums and extremes of the
    // Impulse, Fast and Slow values, and the last value of each weighting and of the envelope.
    class LanePack;
    struct PieceSums {
        double state = 0.0;
        double impulseSum = 0.0, impulseMin = 1e300, impulseMax = -1e300;
        double fastSum = 0.0, fastMin = 1e300, fastMax = -1e300;
        double slowSum = 0.0, slowMin = 1e300, slowMax = -1e300;
        float last[kWeightings] = {};
        float lastEnvelope = 0.0f;
    };
    void processPiece(const float* x, int n);
    // The statistics of the raw piece (steps before the sample loops) and the weightings' set-up.
    void beginPiece(const float* x, int n);
    void runSampleLoops(const float* x, int n, PieceSums& s);
    void endPiece(int n, const PieceSums& s);
    // Whether the sample loops may run in a vector lane: every weighting and the envelope in the bank,
    // the weightings fed the same past input.
    bool runsInLanes() const;
    // Sets the five time weightings to their corners at sampleRate when the rate changed.
    void prepareWeightings();
    void resetWeightingFilters();

    double m_weightingsRate = -2.0;
    bool m_weightingRuns[kWeightings] = {};
    // The running time weightings and the envelope's smoothing as lanes of one bank, set up with
    // the weightings; without it (a filter that does not fit) the filters run on their own.
    CFirstOrderBank m_bank;
    bool m_banked = false;
    int m_bankLane[kWeightings] = {};
    int m_envelopeLane = -1;
    float m_scratch[kScratchSamples];
    float m_squared[kWeightingPiece];
    float m_weighted[kWeightings][kWeightingPiece];

    // The published values: index = quantity code 1..13, taktLatched, maxTotal, minTotal, samplesTotal,
    // the held peak.
    static constexpr int kPublished = 19;
    static constexpr int kPublishedTakt = 14, kPublishedMax = 15, kPublishedMin = 16, kPublishedSamples = 17,
                         kPublishedHeld = 18;
    std::atomic<double> m_published[kPublished];
    std::mutex m_lock;
};
