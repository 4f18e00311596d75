#pragma once
// CEngineChannelAnalyser: what the engine uses of one channel analyser of the long-term logging (with
// its logger and band meters). The logging subsystem implements it and installs one per channel; a
// channel without one is skipped.
#include <atomic>
#include <cstdint>

#include "platform/base/cstring.h"

class CPerformanceTimer;
class CRingBufferMulti;

class CEngineChannelAnalyser {
public:
    static constexpr int kMaxBands = 256;
    static constexpr int kVibroWords = 18;

    virtual ~CEngineChannelAnalyser() = default;

    // Band count of the analyser's logger.
    virtual int getNumberOfBands() = 0;
    // The logger's state and its band centres (0 for a band out of range).
    virtual int isLoggerRunning() = 0;
    virtual double getLoggerBandCenter(int band) = 0;
    // The band's level meter: whether it has one, and the value of a quantity code.
    virtual int hasBandMeter(int band) = 0;
    virtual float getBandMeterValue(int band, int quantity) = 0;
    // Sets the analyser up for its sample rate (argument 0).
    virtual void init(int option) = 0;
    // Runs the analyser over one channel's piece in place.
    virtual void process(float* samples, int count) = 0;
    // Runs n analysers (this one first) over their channels' pieces of count samples side by side,
    // only reading the samples; false when it cannot, and nothing was done (the caller then runs each
    // with process).
    virtual bool processSideBySide(CEngineChannelAnalyser* const* analysers, const float* const* samples,
                                   int n, int count) {
        (void)analysers, (void)samples, (void)n, (void)count;
        return false;
    }
    virtual void resetBands() = 0;
    // The channel's long-term measurement: open (0 when the analyser has no logger or the logger
    // refuses its settings), start and stop.
    virtual int openLongterm() { return 0; }
    virtual void startLongterm() {}
    virtual void stopLongterm() {}
    // The stored blocks first..last (-1: all) the level results are evaluated over; an analyser without
    // stored blocks has none.
    virtual void updateResultRange(int64_t first, int64_t last) { (void)first, (void)last; }
    // The recording of the next long-term measurement: the file the recorder starts from and its split
    // length in s (an analyser without a recorder keeps nothing), the name it records under, and the
    // logger's elapsed time (processed samples / sample rate; 0 without a logger).
    virtual void setRecordingFile(const CString& path, double splitSeconds) {
        (void)path, (void)splitSeconds;
    }
    virtual CString getRecordingFile() { return CString(); }
    virtual double getElapsedSeconds() { return 0.0; }

    struct AnalyserSettings {
        double fMin = 20.0;
        double fMax = 20000.0;
        int32_t fullSpan = 1;
        int32_t intervalCode = 3;
        int32_t weighting = 0;
    };
    struct LevelMonitorCopy {
        int32_t enable = 0;
        double fMin = 20.0;
        double fMax = 20000.0;
        int32_t fullSpan = 1;
        int32_t weighting = 0;
        double averageTime = 0.125;
    };

    int32_t m_outputMode = 0;
    int32_t m_outputWord = 0;
    int32_t m_configured = 0;
    int32_t m_nChannels = 1;
    int32_t m_nChannel = 0;
    double m_dSampleRate = 44100.0;
    AnalyserSettings m_settings;
    LevelMonitorCopy m_levelMonitor;
    // Set for the channels of a long-term measurement when it starts, cleared for all when it stops.
    int32_t m_bEnabled = 0;
    // The double parameter another instance sets with its long-term start (remote command 20024).
    double m_dParameter = 0.0;
    // The level monitor's recording, long-term and trigger set-up (used of the first channel's
    // analyser), its block length in s and the request to take the set-up at the next block.
    struct LevelMonitorRecording {
        int32_t waveRecorder = 0;
        int32_t convertMp3 = 0;
        int32_t decimation = 1;
        int32_t bits = 16;
        int32_t filterbank = 1;
        double waveLengthSeconds = 0.0;
        double longtermLength = 0.0;
        int32_t longtermEnable = 0;
        int32_t triggerEnable = 0;
        double triggerLevel_dB = -100.0;
        int32_t triggerMode = 0;
        double blockLength = 0.0;
        int32_t request = 0;
    } m_levelMonitorRecording;
    int32_t m_flags[2] = {0, 0};
    int32_t m_vibration = 0;
    int32_t m_vibroRecord[kVibroWords] = {};
    // Live bands and their centres.
    int m_nBands = 0;
    double m_dBandCenter[kMaxBands] = {};
    // Level output: one mean square per level step, and the step in seconds.
    CRingBufferMulti* m_pLevelOutput = nullptr;
    double m_dLevelInterval = 0.125;
    // Links into the engine, set when it prepares its analysers: the timer of the analysers' wave
    // recording (shared by all channels) and the analyser pause in milliseconds, slept before each
    // analysed block when positive. Null: no timing, no pause.
    CPerformanceTimer* m_pRecorderTimer = nullptr;
    const std::atomic<int>* m_pAnalyserPause = nullptr;
};
