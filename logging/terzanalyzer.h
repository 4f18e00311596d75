#pragma once
// CTerzanalyzer: the level and fractional-octave analyser of one input channel. It weights the samples
// with the wideband weightings (Z, A, C and optionally AU, U, US1 and the display weighting) and splits
// them into octave or third-octave bands (decimating by two for the low bands), feeding one CSPL_Meter
// per wideband and per band, in chunks of at most 256 samples. The engine owns it through
// CEngineChannelAnalyser.
//
// Between open and stop the analyser cuts its chunks at the block ends of its logger (CSPL_Statistics)
// and hands every completed block of meter values into the logger's ring; the recorder writes the
// channel while the logger runs.
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/wavwrite.h"
#include "dsp/decimator.h"
#include "dsp/fft_averager.h"
#include "dsp/filter_lanes.h"
#include "dsp/iir_filter.h"
#include "dsp/level_channel.h"
#include "dsp/weighting_filters.h"
#include "engine/engine_channel_analyser.h"
#include "logging/spl_meter.h"
#include "logging/spl_statistics.h"
#include "logging/spl_wideband_config.h"
#include "noise_reports/records/level_summary.h"
#include "view/rta_display_record.h"

class CLevelResult;

class CTerzanalyzer : public CEngineChannelAnalyser {
public:
    static constexpr int kMaxWidebands = 10;
    static constexpr int kMeterSlots = 8; // slots 1..7 (Z 1, C 2, A 3, U 4, AU 5, US1 6, ITU-468 7)
    static constexpr int kChunkSamples = 256;
    static constexpr int kScratchSamples = 65536;
    // The chunks analysed in one run between two block ends of the logger.
    static constexpr int kRunChunks = 16;
    // The analysers that run side by side at most.
    static constexpr int kMaxGroup = 8;
    // Below this rate only one wideband is kept.
    static constexpr double kFullWidebandRate = 8000.0;

    CTerzanalyzer();
    CTerzanalyzer(const CTerzanalyzer&) = delete;
    CTerzanalyzer& operator=(const CTerzanalyzer&) = delete;
    ~CTerzanalyzer() override;

    // Prepares the analyser for sampleRate: limits, widebands, band table and filter bank. With the
    // engine's configuration (m_configured) the rate is the engine's.
    void init(int refreshOnly) override;
    void resetBands() override;
    void process(float* samples, int count) override;
    // Up to kMaxGroup analysers of one set-up without a running logger, start delay or pause, their
    // meters of one kind side by side across the analysers; false (nothing done) for any other group.
    bool processSideBySide(CEngineChannelAnalyser* const* analysers, const float* const* samples, int n,
                           int count) override;
    void configureWidebands(int refreshOnly);
    // Filters a chunk of the input through the band bank: band b into outputs[b], lengths[b] samples at
    // the band's rate (the chunk decimated by its factor). The analyser's own path to its band meters.
    void filterBands(const float* x, int n, float* const* outputs, int* lengths);
    // The lowest band of the rate whose highest band is b.
    int lowestBandOfRate(int b) const;

    // CEngineChannelAnalyser: the logger's band table and state.
    int getNumberOfBands() override { return logger.getNumberOfBands(); }
    int isLoggerRunning() override { return logger.isRunning() ? 1 : 0; }
    double getLoggerBandCenter(int band) override { return logger.getBandCenter(band); }
    int hasBandMeter(int band) override;
    float getBandMeterValue(int band, int quantity) override;
    int openLongterm() override { return open(); }
    void startLongterm() override { start(); }
    void stopLongterm() override { stop(); }
    void setRecordingFile(const CString& path, double splitSeconds) override;
    CString getRecordingFile() override { return recorder.m_recordingName; }
    double getElapsedSeconds() override;

    // Prepares a measurement: logger settings, start delay, discard time, DIN 15905 rating intervals
    // and the recorder. 0 when the logger refuses its settings, else 1.
    int open();
    // open at a given clock time (open uses the current time).
    int openAt(const CTime& now);
    void start();
    // Ends the measurement: recorder closed, logger finished, FFT average handed to the logger.
    void stop();
    void invalidateResults();
    // Loads a statistics file for display and evaluates its whole range: -100 while the logger runs,
    // the negative load result on failure, else 0.
    int loadFile(const CString& path, const CString& section);
    // The file statistics of every band meter in use and of every wideband meter.
    void clearFileStats();
    // Replays the stored blocks first..last (-1: all) with the marker gains and exclusions into the
    // wideband and band meters; nothing while the logger runs or for the range evaluated last while
    // the results are valid.
    void updateResultRange(int64_t first, int64_t last) override;
    // The broadband levels from the wideband meters, the bands from the logger's table and the band meters.
    void getLevelResult(CLevelResult& result) const;
    // Fills the display record: band count, centres and the Slow value of each band meter (-1e-30
    // without a meter), at most the record's capacity; the logger's table when it holds bands and is
    // not running, else the analyser's. Returns the band count.
    int getBandLevels(CRtaDisplayRecord& record) const;
    // The band of the nearest centre (absolute difference, the first of equals); -1 without bands.
    int findNearestBand(double frequency) const;
    // The end of the first DIN 15905 rating interval of a given length started at `now`.
    static CTime DIN15905IntervalEnd(const CTime& now, double interval);
    // The recorder's seconds to its first split for a split length at `now`; -1 when not positive.
    static double SecondsToFirstSplit(const CTime& now, double splitLength);
    static constexpr int kStopCommand = 33162;

    // The fixed meter slot of a weighting kind; -1 for a kind without meter (4 and unknown kinds).
    static int MeterSlotOfKind(int kind);

    int enabled = 1;
    int opened = 0; // 1 between open and stop
    int bandsEnabled = 1;
    int notifyStop = 1;
    double sampleRate = -1.0;
    double startDelay = -1.0;
    int64_t startDelaySamples = -1;
    double discardTime = 0.0;
    int64_t discardBlocks = -1;
    double frequencyLow = 20.0;
    double frequencyHigh = 20000.0;
    int bandsPerOctave = 3;
    int displayWeighting = 0;
    int extendedWidebands = 0;
    int recorderNewName = 0;
    CLevelChannel levelChannel;
    // The logger's level calibration, two gains in dB: while it is on, the view's read-outs scale the SPL
    // by a = 10^(A/20), the LEQ values by a² and the C peak by b = 10^(B/20). The meters themselves are
    // not scaled by it. Off unless set.
    int calibrationOn = 0;
    double calibrationA_dB = 0.0;
    double calibrationB_dB = 0.0;
    int64_t resultRange[2] = {-10, -10};
    int resultState = 2;

    // The wideband list: count, configuration entries, meters and weighting filters (none for Z).
    int widebandCount = 0;
    CSPL_WidebandConfig widebandConfig[kMaxWidebands];
    CSPL_Meter* widebandMeters[kMaxWidebands] = {};
    CWeightingFilter* widebandFilters[kMaxWidebands] = {};
    CSPL_Meter* selectedMeter = nullptr;
    std::unique_ptr<CSPL_Meter> meterSlots[kMeterSlots];

    // The band bank, index 0 the lowest band.
    std::unique_ptr<CSPL_Meter> bandMeters[kMaxBands];
    std::unique_ptr<CIIRfilter> antiAliasFilters[kMaxBands];
    std::unique_ptr<CIIRfilter> bandFilters[kMaxBands];
    int bandCount = 0;
    double bandCentre[kMaxBands] = {};
    double bandLowerEdge[kMaxBands] = {};
    double bandUpperEdge[kMaxBands] = {};
    CDecimator bandDecimator[kMaxBands];
    int bandFactor[kMaxBands] = {};

    CWeightingA weightingA;
    CWeightingC weightingC;
    CWeightingAU weightingAU;
    CWeightingU weightingU;
    CWeightingUS1 weightingUS1;
    CWeightingITU468 weightingITU468;

    Cwavwrite recorder;
    CSPL_Statistics logger;
    CLevelSummary rangeSummary;
    CFFTaverager fftAverager;

private:
    // The block end inside the logger's clock (end of measurement, hand-over into the ring, discard).
    void endOfBlock();
    void transferSettingsToLogger();
    CWeightingFilter* filterOfKind(int kind);
    void buildBandTable();
    void designBandFilters();
    // Analyses a run of chunks that follow each other at x: the level channel, the widebands' and the
    // bands' filters into the rows of the run, then the meters of the rows.
    void processChunks(const float* x, const int* chunkLengths, int chunks);
    void filterRun(const float* x, const int* chunkLengths, int chunks);
    // filterRun of n analysers of one set-up, each on its own input; their filters of one kind side by
    // side.
    static void filterRuns(CTerzanalyzer* const* group, int n, const float* const* x, const int* chunkLengths,
                           int chunks);
    // The run's rows and the level channel's copy; then, after the filters, the bands' correction and
    // meters.
    void beginRun(const float* x, int chunks, int total);
    void endRun();
    // filterBandPieces of n analysers of one set-up into their runs' rows, each filter of all of them
    // in the lanes of one vector where they allow it.
    static void filterBandsSideBySide(CTerzanalyzer* const* group, int n, const float* const* x,
                                      const int* chunkLengths, int chunks);
    // The band bank over chunks that follow each other at x: band b into outputs[b], lengths[b] samples
    // at its rate, and the length of each chunk's piece at bandPieces[b * kRunChunks + chunk] (unless
    // null).
    void filterBandPieces(const float* x, const int* chunkLengths, int chunks, float* const* outputs,
                          int* lengths, int* bandPieces);
    static void meterRun(CTerzanalyzer* const* analysers, int n, const int* chunkLengths, int chunks);
    // Whether the analyser may run beside another in processSideBySide.
    bool runsBeside(const CTerzanalyzer& other) const;

    std::vector<float> m_scratch[2];
    std::vector<float> m_levelCopy;
    std::vector<float> m_bandWork; // one run per wideband and per band at its rate
    // The rows of the run the filters made: the metered widebands, and each band's row at its rate.
    struct Run {
        int widebands = 0;
        CSPL_Meter* widebandMeters[kMaxWidebands] = {};
        CWeightingFilter* widebandFilters[kMaxWidebands] = {};
        float* widebandRows[kMaxWidebands] = {};
        float* bandRows[kMaxBands] = {};
        int bandLengths[kMaxBands] = {};
    } m_run;
    // Per band, the lengths of its pieces of the run, one per chunk.
    std::vector<int> m_bandPieces = std::vector<int>(static_cast<size_t>(kMaxBands) * kRunChunks);
    // Per rate, at the index of its highest band: its band filters and the next rate's anti-alias
    // low-pass in lanes, which hold their state.
    CFilterLanes m_rateLanes[kMaxBands];
};
