#pragma once
// CSPL_LongtermCommands: the bodies of the view's commands on finished long-term measurements (popup
// "Langzeitmessung"): loading a measurement or its overview into a new window, showing, copying and
// deleting it, the overall report, all reports of a measurement, the daily protocols and the files of
// a time interval. The application installs it as the view's logger neighbour.
#include <cstdint>
#include <functional>

#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"
#include "platform/framework/time.h"
#include "view/view_logger_neighbour.h"

class CSPL_LongtermDlg;
class CSPL_Statistics;
class CSPL_Statistics_data;
class CTerzanalyzer;

class CSPL_LongtermCommands : public CViewLoggerNeighbour {
public:
    CSPL_LongtermCommands();

    bool HasLongtermCommands() override { return true; }
    void RunLongtermCommand(CSndView& view, unsigned id) override;

    void OnLongtermOverallReport(CSndView& view);         // 33136
    void OnLongtermLoadMeasurement(CSndView& view);       // 33137
    void OnLongtermShowReports(CSndView& view);           // 33138
    void OnLongtermCopyMeasurement(CSndView& view);       // 33139
    void OnLongtermDeleteMeasurement(CSndView& view);     // 33140
    void OnLongtermAllReports(CSndView& view);            // 33175
    void OnLongtermDailyProtocols(CSndView& view);        // 33176
    void OnLongtermAdjustInterval();                      // 33177
    void OnPluginsLongtermReportTimespan(CSndView& view); // 33296

    // A saved measurement loaded for display into the engine's channel analysers (channels without an
    // analyser of the logging subsystem load nothing), and the level viewer's curves of those loggers.
    int LoadChannelFile(int channel, const CString& path) override;
    int GetWidebandConfigCount(int channel) override;
    int FindNearestBand(int channel, double frequency) override;
    void FillViewerCurve(int channel, int quantity, int wideband, int band) override;
    bool GetBandFrequencyRange(int channel, double* low, double* high) override;
    int GetLoggerChannelCount() override;
    int GetRecordCount() override;
    float* GetRecordTimes() override;
    float* GetViewerCurve(int channel) override;

    // The channel analysers' loggers of a level measurement (channel 0 is the first; a channel without
    // an analyser of the logging subsystem has no logger and answers as the neighbour's defaults do).
    // The analysers' wideband meters of Z, A and C (their slots of the weighting kinds).
    bool HasWidebandMeter(int channel, int kind) override;
    double GetWidebandPeak(int channel, int kind) override;
    double GetWidebandHeldPeak(int channel, int kind) override;
    double GetWidebandValue(int channel, int kind, int quantity) override;
    double GetWidebandTaktMaximum(int channel, int kind) override;
    // The analyser's selected meter (its display weighting's) and the samples it took.
    bool HasAnalyserMeter(int channel) override;
    double GetAnalyserMeterValue(int channel, int quantity) override;
    double GetAnalyserMeterPeak(int channel) override;
    int64_t GetLoggerSampleCount(int channel) override;
    bool GetLoggerCalibration(int channel, double* a, double* b) override;
    bool IsLoggerRunning() override;
    bool IsAnalyserLogging(int channel) override;
    bool IsLongtermMeasurement(int channel) override;
    int64_t GetBlockCount(int channel) override;
    // Also takes the engine's input kind: 1 with the vibration input on (and its vibration settings), else 0.
    void PrepareLogger(int channel, double averageTime, int64_t samples, double levelOffset_dB,
                       double sampleRate) override;
    // The bytes the logger's block buffer will take with the analyser's widebands and bands; a need
    // beyond 64 bits counts as the largest value.
    int64_t GetMemoryEstimate(int channel) override;
    // The bytes one block will take in the binary data files: one record per wideband and band of the
    // file version's size, and the block's index entry.
    int64_t GetBlockRecordSize(int channel) override;
    std::unique_ptr<CMeasurementPointsMemory> GetLoggerHeader(int channel) override;
    bool ExportAll(int channel, const CString& path) override;
    void GetRecordingSettings(int* on, int* decimation, double* duration) override;

    // The first channel's logger: its stored data and their band type (bands per octave), and the
    // overloads the view notes while it runs.
    bool HasStoredData() override;
    int GetStoredBandType() override;
    void NoteOverload(float level_dB) override;
    // The first channel's logger as the DIN 15905 block logger: the rating interval is saved when block
    // logging is on, the logger runs, its block state is 0 or more and the interval's end is reached;
    // the restart's duration goes into the block information.
    bool IsBlockSaveDue(const CTime& now) override;
    void StopBlockLogger() override;
    void SaveBlock() override;
    void StartBlockLogger() override;
    void NoteRestartDuration(uint32_t ms) override;
    // The protocol page of a DIN 15905 folder (the folder becomes the logger's report folder) and the
    // block table "export.csv" of such a folder.
    bool HasDIN15905Reports() override;
    void WriteDIN15905Report(const CString& folder) override;
    void ExportDIN15905Levels(const CString& folder) override;
    // The wave-recorder file list of a statistics file.
    bool HasWaveFileListExtraction() override { return true; }
    CString ExtractWaveFileList(const CString& path) override;

    // The overview file of a measurement: first file's folder and title, "_overview." and the extension.
    static CString OverviewPath(const CString& firstFile, const CSPL_Statistics_data& header);
    // The factor q (doubled while one file would hold more than 86,400 blocks) and the blocks per file.
    static int FileFactor(double fileSeconds, double fastInterval, int64_t* blocksPerFile);
    // The recorder title of a header when it can stand in a file pattern (no wildcard, no separator, not
    // empty); empty otherwise.
    static CString SafeRecorderTitle(const CSPL_Statistics_data& header);
    // The files copy and delete work on, in their order: the recorder files, then per chain file its
    // "spl", "ini", "bin" and "bin1" files.
    static void MeasurementFiles(const CStringArray& chain, const CSPL_Statistics_data& header,
                                 CStringArray* files);

    // Opens a report index with the desktop (tests install their own).
    std::function<void(const CString&)> m_open;
    // The interval of 33296 (tests install their own); false: cancelled. The default asks for the start
    // and the end with the date and time dialog.
    std::function<bool(CTime* start, CTime* end)> m_askInterval;
    // The pause before a measurement opens in a new window, in ms.
    int m_nOpenDelayMs = 500;
    // The paths of the day or interval files the last run saved.
    CStringArray m_savedFiles;

private:
    // The channel's analyser of the logging subsystem in the engine, or null.
    static CTerzanalyzer* ChannelAnalyser(int channel);
    bool select(CSndView& view, bool showChain, CSPL_LongtermDlg& dlg);
    void report(const CString& file, const CTime& origin, bool always);
    void progress(CSndView& view, const char* title, int position);
    void done(CSndView& view);
};
