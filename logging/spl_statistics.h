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
#include <mutex>
#include <vector>

#include "common/float_matrix.h"
#include "logging/din15905_block.h"
#include "logging/spl_block.h"
#include "logging/spl_report_gate.h"
#include "logging/spl_statistics_data.h"
#include "noise_reports/records/level_summary.h"
#include "platform/base/win_types.h"

class CLevelResult;
class CRoomManagerRecord;
class CSPL_Meter;
class CSPL_ReportUpload;
class CSPL_StatisticsResult;
class CSplCompanions;
class CSplGrowingFile;
class CSplReadFiles;
class CTerzanalyzer;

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
    // A started DIN 15905 rating interval (block state 0 or more) gets its end as the next automatic save
    // time.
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

    // Value kinds of getBlockValue (the numbered ones as they are; slow maximum and minimum are kinds
    // of their own).
    static constexpr int kValueFast = 0, kValueSlow = 1, kValuePeak = 2, kValueRms = 3, kValueEnergyTotal = 4;
    static constexpr int kValueCurveRms = 100, kValueEnergyBlock = 101, kValueLoudness = 102;
    static constexpr int kValueImpulseMax = 103, kValueImpulseRms = 104, kValueFastMax = 105;
    static constexpr int kValueSlowMax = 106, kValueSlowMin = 107;
    static constexpr int kValueFastMin = 108, kValueFastRms = 109, kValueSampleMax = 110,
                         kValueSampleMin = 111;
    static constexpr int kValueSampleRms = 112, kValueSharpness = 113;
    // Results of a range evaluation: the wideband channels first, then the bands.
    static constexpr int kResults = 1024;

    // Range rule: a negative first selects 0..n-1; a negative or too large last becomes n-1; a first
    // beyond last becomes last. False without stored blocks (top = the last index allowed).
    static bool ClampRange(int64_t top, int64_t& first, int64_t& last);
    // The stored blocks that the ring can hold: min(stored, allocated).
    int64_t getUsableBlocks() const;

    // One value of block k of band b (b >= 0) or wideband w; 0.0 for an unknown kind.
    double getBlockValue(int kind, int64_t k, int wideband, int band) const;
    // getBlockValue x the gain of the enabled gain markers at k x fast interval (squared for kind 101).
    double getBlockValueWithGain(int kind, int64_t k, int wideband, int band) const;
    // Loudness (sone) or sharpness (acum) of the third-octave band levels of block k; 0 for other tables.
    double getBlockLoudness(int64_t k, bool sharpness) const;
    // Curves of a quantity code: row 0 linear values, x in seconds (band spectra: band centres).
    void fillCurve(CFloatMatrix& curve, int code, int wideband, int band, int64_t first, int64_t last);
    void fillCurveWithMarkerGain(CFloatMatrix& curve, int code, int wideband, int band, int64_t first,
                                 int64_t last);
    void fillCurveAll(int code, int wideband, int band);
    void fillCurveSeconds(CFloatMatrix& curve, int code, int wideband, int band, double from, double to);
    // Keeps the points whose x the marker list includes; a curve without x axis stays as it is.
    void removeExcludedPoints(CFloatMatrix& curve) const;

    // Statistics of every wideband channel and band over a range into results (one per wideband channel
    // and band, at most kResults). fields, when given, holds one mask of kStat* parts per result: only
    // those parts of the records are read, the others keep their cleared values (the sample and block
    // counts are always filled). Without it every part is gathered.
    static constexpr unsigned kStatEnergy = 1;          // energyBlock (sum, minimum, maximum)
    static constexpr unsigned kStatFast = 2;            // rmsFast
    static constexpr unsigned kStatSlow = 4;            // rmsSlow
    static constexpr unsigned kStatPeak = 8;            // splMin and splMax into maximum.splMax
    static constexpr unsigned kStatSlowDetector = 16;   // the slow detector record
    static constexpr unsigned kStatOtherDetectors = 32; // the sample, impulse and fast detector records
    static constexpr unsigned kStatAll = 63;
    void computeStatistics(CSPL_StatisticsResult* results, int64_t first, int64_t last, bool ignoreMarkers,
                           const unsigned* fields = nullptr) const;
    // The logger's own meters (created when missing) and summary over a range, markers applied.
    void evaluateRange(int64_t first, int64_t last);
    // Temporary meters, markers ignored. bandLevels, when given, receives bands per octave, the band
    // count, the centres and the band equivalent levels.
    void evaluateRangeToSummary(int64_t first, int64_t last, CLevelSummary& summary,
                                CTimeMarker* bandLevels = nullptr);
    void evaluateRangeToLevelResult(int64_t first, int64_t last, CLevelResult& result);
    // Every marker but the wave markers gets the summary and band levels of its range.
    void evaluateMarkers();

    // Aggregation: count source blocks from first on (negative first: 0; negative count: all stored)
    // merged into blocks of newInterval seconds (0 or less: the fast interval) of dest from writeIndex on;
    // returns the write index after the last block written, also through nextWriteIndex. A destination
    // without a buffer takes this logger's settings and gets the blocks needed; one with a buffer is
    // written up to its allocated blocks only. Blocks left over that do not fill a block are dropped.
    int64_t CopyDecimate(CSPL_Statistics* dest, int64_t writeIndex, double newInterval, int64_t first,
                         int64_t count, int64_t* nextWriteIndex = nullptr);

    // Band levels of all blocks; 0, or -1 when the file cannot be created.
    int exportBandLevelsCsv(const CString& path) const;
    int exportBandLevelsBin(const CString& path) const;

    // The recorder files covering from..to (s): -1 empty range, -2 running, -3 no wave marker at the
    // start, -4 a file is missing, 1 found (appended to files when given).
    int findRecorderFiles(double from, double to, CStringArray* files) const;
    // Writes from..to of the recorder files as a 32-bit float mono wave file: the negative result of
    // findRecorderFiles, -1 when nothing was found or written, else 1. Scale modes: 1 calibration
    // offset, 2 the inverse of the first file's scale, 3 the given factor, otherwise 1.0.
    int exportRecordedAudio(const CString& target, double from, double to, int scaleMode,
                            double scaleFactor) const;

    // Statistics files. SaveToIni_SPL writes count blocks from ring position first (wrapping) into path
    // with the section prefix: 0, or -1 when a write failed (what was on disk then stays). Nothing is
    // written for a negative count.
    int SaveToIni_SPL(const CString& path, const CString& prefix, int64_t first, int64_t count);
    // 0, -1 file missing, -2 "bin" cannot be opened or a record size outside 56..1024, -3 "binX", -4
    // "bin1". The logger is closed first and holds the stored blocks afterwards.
    int LoadFromIni_SPL(const CString& path, const CString& prefix, int64_t first, int64_t limit,
                        int noQuestions);
    // The blocks of the statistics file at path merged into dest as CopyDecimate merges them from the file
    // loaded whole (the block levels only), read a window of blocks at a time: merging days of blocks
    // never holds a whole day of records. Afterwards this object holds the file's header and last window.
    // The load's result (0 also when nothing could be allocated and nothing was merged); nextWriteIndex
    // gets the write index after the last block written (writeIndex when the file cannot be loaded).
    int MergeFileInto(const CString& path, CSPL_Statistics* dest, int64_t writeIndex, double newInterval,
                      int64_t* nextWriteIndex);
    // Source blocks that one block of newInterval seconds merges from blocks of sourceInterval seconds.
    static int64_t CopyDecimateGroup(double sourceInterval, double newInterval);
    int saveBlock(const CSPL_Block& block, const CString& path, const CString& section,
                  CSplCompanions& files);
    int loadBlock(CSPL_Block& block, const CString& path, const CString& section, CSplReadFiles& files);
    // All stored blocks into path, then the CSV tables next to it: the save's result, else minus the
    // errno of the first table that could not be written (that table keeps its old file).
    // The report table's description names the program's level-measurement place while the room manager
    // places it; a job that works on a copy of that record hands its copy.
    int exportAll(const CString& path, const CString& prefix);
    int exportAll(const CString& path, const CString& prefix, const CRoomManagerRecord* place);
    // Closes the current DIN 15905 rating interval into a file of its own and rewrites "blocks.list";
    // 0 or -1 when a write failed.
    int writeDIN15905Interval();
    // "DIN15905.htm" in the report folder; 0.
    int exportDIN15905();
    // "export.csv" of a DIN 15905 folder: 0, -1 no listed file, -2 the file cannot be written.
    int exportBlocksCsv(const CString& folder);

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
    // Set when a saved measurement was loaded into this logger for display in a window; a new
    // measurement of the channel analyser clears it when it opens.
    int m_loaded = 0;
    // The channel's FFT power average, handed over by the channel analyser at its stop; empty when
    // none was made or memory failed.
    std::vector<float> m_fftAverage;
    // Replaces the final save of `finish` (path, first ring index, block count) when set; tests only.
    std::function<int(CSPL_Statistics&, const CString&, int64_t, int64_t)> m_saveToIni;
    // Replaces the rating-interval writer of `finish` when set; tests only.
    std::function<void(CSPL_Statistics&)> m_writeDIN15905Interval;

    // Worker and trigger threads (the auto-save files and the recorder-file evaluation).
    // One poll of the worker: the blocks of the running period appended to its file, the period file
    // completed at its end. Returns the number of period files completed.
    int pollAutoSave();
    // One poll of the trigger; false when the trigger has nothing to watch (the thread then ends).
    bool pollTrigger();
    static DWORD ThreadFuncSPL_Statistics(LPVOID self);
    static DWORD ThreadFuncSPL_Trigger(LPVOID self);
    static DWORD ThreadFuncSPL_TriggerWork(LPVOID path);
    // Renames the growing files of a killed run in folder (those whose final name matches the pattern;
    // empty: all) into ordinary statistics files of their whole blocks; the number recovered. `prepare`
    // recovers those of its own channel.
    static int RecoverPartFiles(const CString& folder, const CString& pattern = CString());
    // Binary switches: level records into "bin"/"binX", sample counts into "bin1" (text form when off).
    int m_binaryRecordsOn = 1;
    int m_binarySamplesOn = 1;
    // Scheduled reports (ThreadFuncSPL_Report): steps 1 to 8 of this logger's runs one at a time; the
    // destructor waits for the runs not yet past them.
    CSplReportGate m_reportGate;
    // Adjusts the upload of each report run before it starts (tests: the port and the sleeper).
    std::function<void(CSPL_ReportUpload&)> m_reportUploadSetup;
    // A second folder that receives a copy of every auto-save file; empty: none.
    CString m_strSecondFolder;
    int m_triggerOn = 0;
    // false: start creates no threads and the caller drives the polls (tests and the soak benchmark).
    bool m_startThreads = true;
    // true: LoadFromIni_SPL leaves the per-sample statistics of the "binX" companion unread (cleared),
    // for a file that is only merged into an aggregate, which takes the block levels alone.
    bool m_loadLevelsOnly = false;
    // The owning channel analyser, null for a logger of its own.
    CTerzanalyzer* m_owner = nullptr;
    // Milliseconds of the worker's clock (the tick count; tests give a clock of their own).
    uint64_t (*m_tickMs)() = nullptr;
    // The file of the running period while it grows.
    std::unique_ptr<CSplGrowingFile> m_growing;
    // A save failure episode is running (one debug line at its start and one at its end).
    bool m_saveFailing = false;
    std::mutex m_saveMutex;
    uint64_t m_lastAttemptMs = 0;
    uint64_t m_lastSyncMs = 0;
    bool m_synced = false;
    int64_t m_triggerNext = 0;
    // Blocks given up because the backlog passed the ring's margin.
    int64_t m_blocksGivenUp = 0;
    // Blocks the analyser did not store because every slot of the ring held a block not yet saved (a
    // saver stalled inside a write): storing them would overwrite what the worker is writing.
    std::atomic<int64_t> m_blocksOverrun{0};

private:
    // Blocks a merge of a file reads at a time.
    static constexpr int64_t kMergeWindowBlocks = 512;
    // The steps of a load: the logger closed, the header read, the companions opened and the counts
    // capped by what they hold (0 or the load's error code; the caller holds a ProfileReadBatch); the
    // ring allocated for a load; the blocks' end.
    int openForLoad(const CString& path, const CString& prefix, int64_t limit, int noQuestions,
                    CSplReadFiles& files);
    int allocateForLoad(int64_t blocks);
    void finishLoad(const CString& path, const CString& prefix, CSplReadFiles& files);
    // A loaded block that ends a file without levels of its own (a block still being measured).
    bool holdsNoLevels(const CSPL_Block& block) const;
    int writeHeaderSections(const CString& path, const CString& prefix, int64_t count);
    void writeDIN15905Sections(const CString& path, const CString& prefix);
    // The companions of path opened anew: in place (the growing file) or under temporary names.
    int openCompanions(const CString& path, CSplCompanions& files, bool inPlace);
    int writeLevelFile(const CString& path, int64_t count);
    uint64_t nowMs() const;
    // The worker's steps.
    int flushGrowing(int64_t target, bool complete);
    int completePeriod(int64_t count, double length);
    void giveUpPeriod(int64_t count, double length);
    void advancePeriod(int64_t count, const CString& name);
    void reportSaveResult(int err, const CString& file);
    void startReport(const CString& name);

    // The curve of a code with values taken with (withGain) or without the marker gains.
    void fillCurveImpl(CFloatMatrix& curve, int code, int wideband, int band, int64_t first, int64_t last,
                       bool withGain);
    void fillWindowCurve(CFloatMatrix& curve, int code, int wideband, int64_t first, int64_t last,
                         bool withGain);
    const CSPL_BlockLevels* record(int64_t k, int wideband, int band) const;
    void startThread(HANDLE& handle, std::atomic<int>& control, DWORD (*proc)(LPVOID), DWORD* id);
};

// The text of the wave markers of a statistics file: "Wave recorder file list.Cnt=%i\n", then one
// "Wave recorder file list.%i=<name>\n" per wave marker; empty without markers.
CString listRecorderFiles(const CString& path);
