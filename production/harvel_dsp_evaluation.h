#pragma once
// CHarvelDSPevaluation: the pass/fail evaluation of one input channel of the two-device station. It
// measures every block of its channel by the block level (a 125 ms RMS) or by the histogram of the
// absolute samples, and judges the device at the end of a test. The station sequencer drives it on
// the engine's processing thread; results reach the station window as posted commands.
#include <cstdint>

#include "dsp/iir_filter.h"
#include "production/harvel_dsp_percentile.h"
#include "production/harvel_dsp_settings.h"

class CHarvelDSPevaluation {
public:
    enum { RESULT_OPEN = 0, RESULT_DECIDED = 1, RESULT_REPORTED = 2 };
    // Commands posted to the station window.
    enum {
        CMD_DISPLAY = 23001,
        CMD_DEFECT_ST1 = 23002,
        CMD_OK_ST1 = 23003,
        CMD_TIMEOUT_ST1 = 23004,
        CMD_DEFECT_ST2 = 23012,
        CMD_OK_ST2 = 23013,
        CMD_TIMEOUT_ST2 = 23014
    };
    static constexpr int kWorkSamples = 1024;

    CHarvelDSPevaluation();
    CHarvelDSPevaluation(const CHarvelDSPevaluation&) = delete;
    CHarvelDSPevaluation& operator=(const CHarvelDSPevaluation&) = delete;
    virtual ~CHarvelDSPevaluation() = default;

    void ProcessBlock(const float* samples, int count);
    void ProcessLevel(const float* samples, int count);
    void Accumulate();
    void ResetResults();
    void Clear();
    // 1 OK, 0 DEFECT; sets only the DEFECT flag.
    int Judge(int station);
    void PostResult(int station) const;
    void PostTimeout(int station) const;
    // Posts a command to the window of the control block named in the owner field.
    void PostToWindow(int command) const;

    CHarvelDSPsettings m_settings;
    int m_nStartWaitLimit = 86400000;
    int m_nDisplayInterval = 100;
    int m_bEnabled = 0;
    double m_dSampleRate = 48000.0;
    int m_nMethod = CHarvelDSPsettings::METHOD_LEVEL;
    float m_fPercentileResult = 0.0f;
    CIIRfilter m_lowPass;
    double m_dTimeConstant = 0.125;
    double m_dBlockLevel = 0.0;
    double m_dMaxLevel = 0.0;
    int m_nResultState = RESULT_OPEN;
    int m_bDefect = 0;
    int m_bDefect1 = 0;
    int m_bOK = 0;
    CHarvelDSPpercentile m_percentile;
    int m_nState = 0;
    int64_t m_nCountdown = 0;
    int64_t m_nSampleCounter = 0;
    int64_t m_nDisplayCountdown = 0;
    // The squared block is filtered in pieces of this buffer, so no block size needs an allocation.
    float m_work[kWorkSamples];
};
