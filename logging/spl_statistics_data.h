#pragma once
// CSPL_Statistics_data: everything that describes one long-term level measurement apart from the block
// levels: set-up, block timing and counters, auto-save state, recorder files, binary data file names,
// DIN 15905-5 members, wideband configurations, band table and time markers, with the header section
// of the statistics file (" info" by default).
//
// The counters the channel analyser and the worker thread share (stored blocks, blocks since the last
// auto-save, the auto-save-in-progress flag) are atomics.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "audio/vibro_settings.h"
#include "dsp/analysis_block_settings.h"
#include "logging/din15905_block_info.h"
#include "logging/din15905_protocol.h"
#include "logging/spl_bands.h"
#include "logging/spl_bin_index_entry.h"
#include "logging/spl_wideband_config.h"
#include "noise_reports/records/time_marker_list.h"
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"
#include "platform/framework/time.h"

constexpr int SPL_AUTOSAVE_MODE_NONE = 0;
constexpr int SPL_AUTOSAVE_MODE_NORMAL = 1;
constexpr int SPL_AUTOSAVE_MODE_OVERVIEW = 2;

class CSPL_Statistics_data {
public:
    static constexpr int kMaxWidebands = 10;
    static constexpr int kWaveMarkerType = 4;
    // Blocks of margin in auto-save mode 1: 5 % of a file's blocks, at least this many.
    static constexpr int64_t kMinMarginBlocks = 240;
    // The in-memory size of one level record (CSPL_BlockLevels::getMemorySize).
    static constexpr int kBlockLevelsBytes = 320;

    CSPL_Statistics_data();
    CSPL_Statistics_data(const CSPL_Statistics_data&) = delete;
    CSPL_Statistics_data& operator=(const CSPL_Statistics_data&) = delete;
    virtual ~CSPL_Statistics_data() = default;

    void resetCounters();
    void copySettings(const CSPL_Statistics_data& source);
    // (bands + widebands) x the in-memory record size.
    int64_t getBlockBytes() const;
    // Sets the blocks per auto-save file in mode 1.
    int64_t getBlocksToAllocate();
    // -1 when the product does not fit into 64 bits.
    int64_t getBytesToAllocate();
    CString makeAutoSaveFileName() const;
    void saveHeader(const CString& file, const CString& section);
    void loadHeader(const CString& file, const CString& section);
    void loadWithFileLists(const CString& file, const CString& section, int noQuestions);
    void saveIntervals(const CString& file, const CString& section) const;
    void saveIdMagic(const CString& file, const CString& section) const;
    bool containsTime(const CTime& time) const;
    // The record size of the binary data file for a binary file version.
    static int RecordSizeOfVersion(int version) { return version == 2 ? 304 : 56; }

    // Band table forwarders.
    double getBandCenter(int i) const { return m_bands.getCenter(i); }
    int getBandsPerOctave() const { return m_bands.bandsPerOctave; }
    int getNumberOfBands() const { return m_bands.getNumberOfBands(); }
    int findNearestBand(double frequency) const { return m_bands.findNearestBand(frequency); }

    int m_nChannelsTotal = 1;
    int m_nChannel = -1;
    double m_dSampleRate = -1.0;
    double m_dCalibrationOffset = 0.0;
    double m_dInterval = 0.1;
    double m_dIntervalFast = 0.1;
    int64_t m_nDataBlocks = 100;
    std::atomic<int64_t> m_nDataBlocksCnt{0};
    int64_t m_nDataBlocksCntOverride = -1;
    int64_t m_nAnalyserBlockCounter = 0;
    int64_t m_nBlocksAllocated = 0;
    int m_live = 0;
    int m_nClippingIndicator = 0;
    // The overloads the measurement noted: the highest level (dB), their number, and the level (dB) and
    // time (seconds since 1970) of the last one. Cleared with the clipping indicator when counting
    // starts again.
    double m_dOverloadLevel = 0.0;
    int64_t m_nOverloads = 0;
    float m_fLastOverloadLevel = 0.0f;
    int64_t m_nLastOverloadTime = 0;
    int m_autosave_mode = SPL_AUTOSAVE_MODE_NONE;
    double m_dAutosaveInterval = 1800.0;
    double m_dFirstPeriodLength = 0.0;
    double m_dLongtermDuration = 0.0;
    int64_t m_nLongtermDurationSamples = 0;
    int64_t m_nCurrentFileRingIndex = 0;
    int64_t m_nBlocksSavedEarlier = 0;
    std::atomic<int64_t> m_nBlocksSinceLastSave{0};
    int64_t m_nBlocksPerAutosaveFile = 0;
    int64_t m_nFastIntervalsToFirstPeriodEnd = -1;
    int m_workerWords[2] = {};
    int m_nIdMagic = 0;
    std::atomic<int> m_autosaveInProgress{0};
    int m_nAutosaveFileCnt = 0;
    int m_autosaveFileWord = 0;
    int m_nAutosaveReport = 0;
    CString m_strAutosaveFolder;
    CString m_strAutosavePrefix = "Autosave";
    CString m_strAutosaveExtension = "spl";
    CStringArray m_autosaveFileList;
    CStringArray m_autosaveWorkList[2];
    CTimeMarkerList m_markers;
    int m_nWidebandBlocks = 3;
    int m_nSizeDataBlock = 0;
    int m_nBinaryFileVersion = 128;
    CString m_strBinaryDataFile;
    CSPL_BinIndexEntry m_binIndexEntry;
    CString m_strBinaryDataFileX;
    CString m_strBinaryIdxFile;
    int m_nWaveRecorderOn = 0;
    CString m_strWaveRecorderFile;
    CString m_strWaveRecorderUserPath;
    int m_nKeepRecorderFilesInPlace = 0;
    CStringArray m_waveRecorderFileList;
    // The recorder's sample format: 32-bit float, else PCM of the given bits (32 or more: float).
    int m_nWaveRecorderFloat = 1;
    int m_nWaveRecorderBits = 24;
    // The recorder's option word, handed to the writer when a measurement opens (not stored).
    int m_nWaveRecorderOptions = 0;
    CTime m_startTimeBlock;
    CTime m_stopTimeBlock;
    CTime m_startTime;
    CTime m_stopTime;
    int m_nDIN15905on = 0;
    CDIN15905_block_info m_DIN15905_block_info;
    CDIN15905_protocol m_DIN15905_protocol;
    CSPL_WidebandConfig m_widebandConfig[kMaxWidebands];
    CSPL_Bands m_bands;
    CString m_strHeaderSection = " info";
    int m_nWidebandsAllocated = 0;
    int m_nBandsAllocated = 0;
    int m_nInputMode = 0;            // 0 sound, 1 vibrometer
    CVibroSettings m_vibroSettings; // saved and loaded with the header in the vibrometer input mode
    CAnalysisBlock_settings m_analysisBlock;

    // Working members of the binary writer and the worker thread.
    FILE* m_binFile = nullptr;
    FILE* m_binXFile = nullptr;
    FILE* m_binIdxFile = nullptr;

    // The report schedule.
    int m_report_run_count = 0;
    int64_t m_day_start_index = -2;
    int64_t m_week_start_index = -2;
    int64_t m_month_start_index = -2;
    CTime m_day_start_time;
    CTime m_week_start_time;
    CTime m_month_start_time;
    CStringArray m_day_files;
    CStringArray m_week_files;
    CStringArray m_month_files;
    // The report folders made ("Report_" + title) and the time given to each report, per kind.
    CStringArray m_period_report_folders;
    CStringArray m_day_report_folders;
    CStringArray m_week_report_folders;
    CStringArray m_month_report_folders;
    std::vector<CTime> m_period_report_times;
    std::vector<CTime> m_day_report_times;
    std::vector<CTime> m_week_report_times;
    std::vector<CTime> m_month_report_times;

private:
    CString sectionOrDefault(const CString& section) const {
        return section.IsEmpty() ? m_strHeaderSection : section;
    }
    void copyRecorderFiles();
    void resolveRecorderFiles(const CString& file, const CString& section, int noQuestions);
    void addWaveMarker(const CString& path, double position, double length);
};
