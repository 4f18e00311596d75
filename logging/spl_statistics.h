#pragma once
// CSPL_Statistics: the long-term level logger of one input channel. A channel analyser counts the
// samples of every fast interval through the sample clock and, at each block end, stores the meters'
// block results as one block of level records in the ring of blocks. The worker and trigger threads
// roll blocks over, save the statistics files and start the reports.
//
// States: 0 new, 2 running, 3 stopped, 4 closed. Block k of the measurement lies in slot
// k mod (allocated blocks); a slot outside the ring is never touched.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/float_matrix.h"
#include "logging/din15905_block.h"
#include "logging/spl_block.h"
#include "logging/spl_statistics_data.h"
#include "noise_reports/records/level_summary.h"
#include "platform/base/win_types.h"

class CSPL_Meter;

class CSPL_Statistics {
public:
    static constexpr int kBandMeters = 256;
    static constexpr int kWidebandMeters = 10;
    static constexpr int kStateNew = 0, kStateRunning = 2, kStateStopped = 3, kStateClosed = 4;
    static constexpr size_t kThreadStack = 1000000;
    static constexpr int kWaitStepMs = 50;
    static constexpr int kTriggerWaitSteps = 20;

    CSPL_Statistics();
    CSPL_Statistics(const CSPL_Statistics&) = delete;
    CSPL_Statistics& operator=(const CSPL_Statistics&) = delete;
    virtual ~CSPL_Statistics();

    // 1, or 0 after the message "Failed to allocate Memory #3248456" with no buffer left.
    int allocateBlocks();
    // 1 when a block buffer exists afterwards.
    int prepare();
    void start();
    // The start at a given clock time (start uses the current time).
    void startAt(const CTime& now);
    void stop();
    void finish();
    void close();
    bool isRunning() const { return m_state.load() == kStateRunning; }
    bool hasStoredData() const { return !isRunning() && m_data.m_nDataBlocksCnt.load() > 0; }
    int getState() const { return m_state.load(); }
    int64_t getBytesToAllocate() { return m_data.getBytesToAllocate(); }
    int64_t getBlocksToAllocate() { return m_data.getBlocksToAllocate(); }

    // The length (s) of a first block period that starts at `start` and ends on a multiple of `period`
    // seconds of the day.
    static double FirstPeriodLength(const CTime& start, double period);

    void startFastBlock();
    void consumeSamples(int64_t n);
    int64_t getSamplesLeft() const { return m_samplesLeft; }
    int64_t getSamplesInBlock() const { return m_samplesInBlock; }

    int findWideband(int weighting) const;
    // The block of measurement block k (slot k mod allocated), null without a buffer or for k < 0.
    CSPL_Block* getBlock(int64_t k);
    const CSPL_Block* getBlock(int64_t k) const;
    int64_t getBlockSamples(int64_t k) const;
    // Band index 0 or more selects the band; otherwise the wideband (beyond the count: wideband 0).
    CSPL_BlockLevels getBlockRecord(int64_t k, int wideband, int band) const;
    void setBlockRecord(int64_t k, int wideband, int band, const CSPL_BlockLevels& record);
    int64_t sumSamples(int64_t first, int64_t last) const;
    // sqrt(energyBlock / samples) of the band in block k; 0 for an empty block.
    double getBandRms(int64_t k, int band) const;

    double getBandCenter(int i) const { return m_data.getBandCenter(i); }
    int getBandsPerOctave() const { return m_data.getBandsPerOctave(); }
    int getNumberOfBands() const { return m_data.getNumberOfBands(); }
    int findNearestBandIndex(double frequency) const { return m_data.findNearestBand(frequency); }

    CSPL_Statistics_data m_data;
    std::unique_ptr<CSPL_Block[]> m_blocks;
    int m_workWords[2] = {};
    CFloatMatrix m_curve;
    CSPL_Meter* m_bandMeters[kBandMeters] = {};
    CSPL_Meter* m_widebandMeters[kWidebandMeters] = {};
    CLevelSummary m_summary;
    float* m_workBuffer = nullptr;
    CDIN15905_block m_DIN15905_block;
    std::vector<CDIN15905_block> m_DIN15905_blocks;
    std::atomic<int> m_state{kStateNew};
    std::atomic<int64_t> m_samplesProcessed{0};
    CString m_reportFolder;
    HANDLE m_workerThread = nullptr;
    HANDLE m_triggerThread = nullptr;
    DWORD m_workerThreadId = 0;
    std::atomic<int> m_workerControl{0};
    std::atomic<int> m_triggerControl{0};
    int64_t m_samplesLeft = 0;
    int64_t m_samplesInBlock = 0;
    double m_fractionCarry = 0.0;
    // The channel's FFT power average, handed over by the channel analyser at its stop; empty when
    // none was made or memory failed.
    std::vector<float> m_fftAverage;
    // Writes one auto-save statistics file (path, first ring index, block count); installed by the
    // statistics-file code. Without it the final save of `finish` is skipped.
    std::function<int(CSPL_Statistics&, const CString&, int64_t, int64_t)> m_saveToIni;
    // The rating-interval writer of the DIN 15905 logging; without it `finish` only closes the interval.
    std::function<void(CSPL_Statistics&)> m_writeDIN15905Interval;

private:
    const CSPL_BlockLevels* record(int64_t k, int wideband, int band) const;
    static DWORD WorkerProc(LPVOID self);
    static DWORD TriggerProc(LPVOID self);
    void startThread(HANDLE& handle, std::atomic<int>& control, DWORD (*proc)(LPVOID), DWORD* id);
};
