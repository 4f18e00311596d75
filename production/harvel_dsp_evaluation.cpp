/*
 * Measures blocks of one channel and turns them into a verdict. ResetResults starts a measurement;
 * ProcessBlock then either fills the histogram or sets the block level, which counts towards the
 * maximum only when Accumulate is called. Judge compares the histogram's percentile or that
 * maximum with the threshold, and PostResult sends the flags to the window as a command.
 */
#include "production/harvel_dsp_evaluation.h"

#include <algorithm>
#include <cmath>

#include "common/debug_printf.h"
#include "platform/system/messages.h"
#include "production/harvel_dsp_control.h"

CHarvelDSPevaluation::CHarvelDSPevaluation() {
    std::fill(m_work, m_work + kWorkSamples, 0.0f);
}

void CHarvelDSPevaluation::ProcessBlock(const float* samples, int count) {
    if (!m_bEnabled)
        return;
    if (m_nMethod == CHarvelDSPsettings::METHOD_PERCENTILE)
        m_percentile.AddBlock(samples, count);
    else if (m_nMethod == CHarvelDSPsettings::METHOD_LEVEL)
        ProcessLevel(samples, count);
    // The counters run in samples, whichever method is chosen, and stand still while the channel
    // is disabled. A countdown can pass zero: 1000 with blocks of 480 goes to 520, 40, -440, so
    // test for zero or below.
    m_nSampleCounter += count;
    m_nCountdown -= count;
    m_nDisplayCountdown -= count;
}

void CHarvelDSPevaluation::ProcessLevel(const float* samples, int count) {
    CIIRfilterSettings s;
    s.m_enable = 1;
    s.m_prototype = 1;
    s.m_order = 1;
    s.m_cascade = 0;
    s.m_frequencyLow = 0.0;
    // Cut-off of a first-order low pass with this time constant: 0.125 s gives about 1.27 Hz.
    s.m_frequencyHigh = 1.0 / (2.0 * M_PI * m_dTimeConstant);
    m_lowPass.setParams(s);
    m_lowPass.m_sampleRate = m_dSampleRate;

    float peak = 0.0f;
    // Works in pieces of the fixed buffer: 2500 samples are filtered as 1024, 1024 and 452.
    for (int done = 0; done < count;) {
        const int n = std::min(kWorkSamples, count - done);
        for (int i = 0; i < n; ++i)
            m_work[i] = samples[done + i] * samples[done + i];
        m_lowPass.process(m_work, n);
        for (int i = 0; i < n; ++i)
            peak = std::fmax(peak, m_work[i]);
        done += n;
    }
    // The low pass ran over squared samples, so the root of its highest output is the block's
    // largest running RMS, on a linear scale.
    m_dBlockLevel = std::sqrt(static_cast<double>(peak));
}

void CHarvelDSPevaluation::Accumulate() {
    m_dMaxLevel = std::max(m_dMaxLevel, m_dBlockLevel);
}

void CHarvelDSPevaluation::ResetResults() {
    m_dMaxLevel = 0.0;
    m_bDefect = m_bDefect1 = m_bOK = 0;
    m_nResultState = RESULT_OPEN;
    m_percentile.Reset();
}

// Resets sequence state and sample counters only; the verdict and the histogram are left to
// ResetResults.
void CHarvelDSPevaluation::Clear() {
    m_nState = 0;
    m_nCountdown = 0;
    m_nSampleCounter = 0;
    m_nDisplayCountdown = 0;
}

int CHarvelDSPevaluation::Judge(int station) {
    m_bOK = 0;
    m_bDefect = 0;
    if (m_nMethod == CHarvelDSPsettings::METHOD_PERCENTILE) {
        // Must come before GetPercentile, which reads the distribution built here.
        m_percentile.accumulate();
        const double threshold =
            station == 0 ? m_settings.m_dPercThreshold1.load() : m_settings.m_dPercThreshold2.load();
        const double confidence = m_settings.m_dConfidenceLevel;
        m_fPercentileResult = m_percentile.GetPercentile(static_cast<float>(confidence));
        DebugTrace("Harvel:############# PERCENTILE  Messung %.3f THR %.3f  CL %.3f\n", m_fPercentileResult,
                   threshold, confidence);
        // A low percentile is the defect here, the opposite direction to the level method: with a
        // threshold of 0.2, 0.15 is defective and 0.25 passes.
        if (m_fPercentileResult < threshold) {
            m_bDefect = 1;
            return 0;
        }
        return 1;
    }
    // A maximum of 0.02 gives about -34 dB, above a threshold of -40 and so defective; 0.005 gives
    // about -46 dB and passes. A maximum of 0 gives minus infinity, which also returns 1.
    const double level = 20.0 * std::log10(m_dMaxLevel);
    const double threshold = m_settings.m_dLevelThreshold;
    DebugTrace("Harvel:############# VST  Messung %.1fdB THR %.1fdB\n", level, threshold);
    if (level > threshold) {
        m_bDefect = 1;
        return 0;
    }
    return 1;
}

void CHarvelDSPevaluation::PostToWindow(int command) const {
    const CHarvelDSPcontrol* owner = m_settings.m_pOwner.load();
    if (!owner)
        return;
    // Loaded once, so the handle tested is the handle used even if another thread changes it
    // meanwhile. PostMessage does not wait for the window to handle the command.
    const HWND window = owner->m_hStationWindow.load();
    if (window)
        PostMessage(window, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

// A defect wins over OK, and with neither flag set nothing is posted. Judge leaves m_bOK at 0, so
// its caller has to set it for an OK to be sent.
void CHarvelDSPevaluation::PostResult(int station) const {
    if (m_bDefect)
        PostToWindow(station == 0 ? CMD_DEFECT_ST1 : CMD_DEFECT_ST2);
    else if (m_bOK)
        PostToWindow(station == 0 ? CMD_OK_ST1 : CMD_OK_ST2);
}

void CHarvelDSPevaluation::PostTimeout(int station) const {
    PostToWindow(station == 0 ? CMD_TIMEOUT_ST1 : CMD_TIMEOUT_ST2);
}
