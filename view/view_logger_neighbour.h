#pragma once
// CViewLoggerNeighbour: what the measurement view uses of the long-term level logging: the first
// channel's logger with its stored data and its overload record, the level viewer's curves, the
// wideband meters of the level analysers and the DIN 15905 block logger. The logging subsystem installs
// one at start-up; without it no logger runs, nothing is stored and no channel has a wideband meter.
#include <cstdint>
#include <memory>

#include "dialogs/measurement_points_memory.h"
#include "platform/base/cstring.h"
#include "platform/framework/time.h"

class CSndView;

class CViewLoggerNeighbour {
public:
    virtual ~CViewLoggerNeighbour() = default;

    // Wideband meters of a channel: kind 0 unweighted (Z), 1 A-weighted, 2 C-weighted.
    enum { kMeterZ = 0, kMeterA = 1, kMeterC = 2 };
    // Whether the channel has the meter; the meter's absolute sample peak since its reset and its held
    // one (released a second after the sample that set it), linear (1.0 = 0 dB); the meter's value of a
    // quantity code.
    virtual bool HasWidebandMeter(int channel, int kind) {
        (void)channel, (void)kind;
        return false;
    }
    virtual double GetWidebandPeak(int channel, int kind) {
        (void)channel, (void)kind;
        return 0.0;
    }
    virtual double GetWidebandHeldPeak(int channel, int kind) {
        (void)channel, (void)kind;
        return 0.0;
    }
    virtual double GetWidebandValue(int channel, int kind, int quantity) {
        (void)channel, (void)kind, (void)quantity;
        return 0.0;
    }
    // The clocked 5-s maximum (the Fast maximum of the last completed 5-s interval) of a wideband meter.
    virtual double GetWidebandTaktMaximum(int channel, int kind) {
        (void)channel, (void)kind;
        return 0.0;
    }
    // The level meter embedded in the channel's analyser (that of its display weighting): whether there
    // is one, its value of a quantity code, its peak.
    virtual bool HasAnalyserMeter(int channel) {
        (void)channel;
        return false;
    }
    virtual double GetAnalyserMeterValue(int channel, int quantity) {
        (void)channel, (void)quantity;
        return 0.0;
    }
    virtual double GetAnalyserMeterPeak(int channel) {
        (void)channel;
        return 0.0;
    }
    // The samples the channel's logger took (its analyser's meter); 0 without one.
    virtual int64_t GetLoggerSampleCount(int channel) {
        (void)channel;
        return 0;
    }
    // The channel logger's level calibration: false while it is off; else its two linear factors.
    virtual bool GetLoggerCalibration(int channel, double* a, double* b) {
        (void)channel, (void)a, (void)b;
        return false;
    }

    // The long-term logger.
    virtual bool IsLoggerRunning() { return false; }
    virtual bool HasStoredData() { return false; }
    // Band type of the stored data (1 octave, 3 third octave) and its channel count.
    virtual int GetStoredBandType() { return 0; }
    virtual int GetLoggerChannelCount() { return 0; }
    // One more overload: the count grows by one, the level and the logger's current time stamp are kept.
    virtual void NoteOverload(float level_dB) { (void)level_dB; }
    // The level viewer: the record count, the record times and row 0 of a channel's curve matrix.
    virtual int GetRecordCount() { return 0; }
    virtual float* GetRecordTimes() { return nullptr; }
    virtual float* GetViewerCurve(int channel) {
        (void)channel;
        return nullptr;
    }

    // The DIN 15905 block logger: whether an automatic save is due at the time (auto-save on, running,
    // block mode 0 or more, the next save time reached); stop, save the block, start again (which
    // computes the next save time); the duration of the last automatic restart in ms.
    virtual bool IsBlockSaveDue(const CTime& now) {
        (void)now;
        return false;
    }
    virtual void StopBlockLogger() {}
    // The DIN 15905 protocol of a folder of level measurements (the folder is remembered as the last
    // one) and the level data export of such a folder; without them the two commands are disabled.
    virtual bool HasDIN15905Reports() { return false; }
    virtual void WriteDIN15905Report(const CString& folder) { (void)folder; }
    virtual void ExportDIN15905Levels(const CString& folder) { (void)folder; }
    virtual void SaveBlock() {}
    virtual void StartBlockLogger() {}
    // Keeps the duration of the last automatic restart.
    virtual void NoteRestartDuration(uint32_t ms) { m_nLastRestartMs = ms; }
    uint32_t m_nLastRestartMs = 0;

    // --- the long-term level logging of the channels (channel 0 is the first)
    // The channel analyser's logging flag; whether its logger is a long-term (auto-saving) measurement;
    // its stored block count.
    virtual bool IsAnalyserLogging(int channel) {
        (void)channel;
        return false;
    }
    virtual bool IsLongtermMeasurement(int channel) {
        (void)channel;
        return false;
    }
    virtual int64_t GetBlockCount(int channel) {
        (void)channel;
        return 0;
    }
    // Sets the channel's logger up for a start: both intervals the averaging time, the sample count, the
    // block marker -1, the level offset, and the recording settings (on, decimation, duration) of
    // channel 0; then its sample rate.
    virtual void PrepareLogger(int channel, double averageTime, int64_t samples, double levelOffset_dB,
                               double sampleRate) {
        (void)channel, (void)averageTime, (void)samples, (void)levelOffset_dB, (void)sampleRate;
    }
    // The logger's memory estimate and the size of one block record in bytes (0 without a logger).
    virtual int64_t GetMemoryEstimate(int channel) {
        (void)channel;
        return 0;
    }
    virtual int64_t GetBlockRecordSize(int channel) {
        (void)channel;
        return 0;
    }
    // The channel's logger as the level dialogs read it (its recording's facts); null without one.
    virtual std::unique_ptr<CMeasurementPointsMemory> GetLoggerHeader(int channel) {
        (void)channel;
        return nullptr;
    }
    // Writes the channel's statistics file and CSV exports to the path; false without a logger.
    virtual bool ExportAll(int channel, const CString& path) {
        (void)channel, (void)path;
        return false;
    }
    // Channel 0's recording settings: wave recording on, decimation and duration in s.
    virtual void GetRecordingSettings(int* on, int* decimation, double* duration) {
        *on = 0;
        *decimation = 1;
        *duration = 0.0;
    }

    // --- a saved measurement loaded into a window for display (channel 0 is the first)
    // Loads the channel's statistics file: 0, -100 while the channel's logger runs, or the loader's
    // negative code. Without the logging subsystem nothing loads (-1).
    virtual int LoadChannelFile(int channel, const CString& path) {
        (void)channel, (void)path;
        return -1;
    }
    // The number of wideband configurations of the channel's logger.
    virtual int GetWidebandConfigCount(int channel) {
        (void)channel;
        return 0;
    }
    // The band of the channel's logger nearest to the frequency (-1: none, the wideband values).
    virtual int FindNearestBand(int channel, double frequency) {
        (void)channel, (void)frequency;
        return -1;
    }
    // Fills the channel's viewer curve (GetViewerCurve) with a quantity code of a wideband selection or
    // band over all stored blocks.
    virtual void FillViewerCurve(int channel, int quantity, int wideband, int band) {
        (void)channel, (void)quantity, (void)wideband, (void)band;
    }
    // The frequency range of the channel's band table; false without one.
    virtual bool GetBandFrequencyRange(int channel, double* low, double* high) {
        (void)channel, (void)low, (void)high;
        return false;
    }

    // --- service: the wave-recorder file list of a long-term measurement file (its text; empty without
    // wave markers); without the logging subsystem the command is disabled.
    virtual bool HasWaveFileListExtraction() { return false; }
    virtual CString ExtractWaveFileList(const CString& path) {
        (void)path;
        return CString();
    }

    // --- finished long-term measurements: the commands of the popup "Langzeitmessung" run on the view
    // (33136-33140, 33175-33177, 33296); without the logging subsystem they are disabled.
    virtual bool HasLongtermCommands() { return false; }
    virtual void RunLongtermCommand(CSndView& view, unsigned id) { (void)view, (void)id; }
};

// The installed logger neighbour, or null.
CViewLoggerNeighbour* GetViewLoggerNeighbour();
void SetViewLoggerNeighbour(CViewLoggerNeighbour* logger);
