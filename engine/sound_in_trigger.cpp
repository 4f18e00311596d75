// CSoundIn: trigger defaults and reset, the running-state resets, FFT length changes and the decimal
// comma.
#include <algorithm>
#include <mutex>

#include "engine/engine_channel_analyser.h"
#include "engine/sound_in.h"
#include "texts/lang_string.h"

BOOL CSoundIn::IsTriggerActive() const {
    if (m_nTriggerMode == 0 || m_nTriggerRepeat < 0)
        return FALSE;
    return GetMeasureMode() == MEASURE_SCOPE || !m_bTriggerScopeOnly ? TRUE : FALSE;
}

CString CSoundIn::GetTriggerModeName() const {
    switch (m_nTriggerMode) {
    case 0:
        return GetLangString(1000028);
    case 1:
        return GetLangString(1000026);
    case 2:
        return GetLangString(1000029);
    case 3:
        return "RMS";
    default:
        return CString();
    }
}

void CSoundIn::SetDefaultLevelUnit() {
    // The capture thread reads the trigger settings and state under the input lock.
    EnterCriticalSection(&m_csInput);
    m_dTriggerLevel = 0.01;
    m_nTriggerSlope = 1;
    m_nTriggerBelow = 0;
    m_nTriggerRepeat = 1;
    m_nTriggerMode = 1;
    m_dTriggerRMSWeight = 0.125;
    m_bTriggerScopeOnly = 1;
    m_nTriggerChannel = 0;
    UpdateLevelReference();
    LeaveCriticalSection(&m_csInput);
}

void CSoundIn::UpdateLevelReference() {
    EnterCriticalSection(&m_csInput);
    m_nTriggeredBlocks = 0;
    m_nTriggerState = 0;
    m_nSlopeCounter = 0;
    if (m_nTriggerMode == 3) {
        // The running mean square starts two decades from the threshold, on the side it has to cross.
        const double square = m_dTriggerLevel * m_dTriggerLevel;
        m_dTriggerRMS = m_nTriggerBelow ? square * 100.0 : square / 100.0;
    }
    LeaveCriticalSection(&m_csInput);
}

void CSoundIn::ResetMeasurement() {
    // The FFT size lock before the input lock, in the work thread's order: the trigger, the statistics
    // and the work thread's averages and level monitors start again together, between two blocks.
    EnterCriticalSection(&m_csFFTSize);
    EnterCriticalSection(&m_csInput);
    UpdateLevelReference();
    ResetRunningStatistics();
    ResetWorkState();
    LeaveCriticalSection(&m_csInput);
    LeaveCriticalSection(&m_csFFTSize);
}

void CSoundIn::ResetRunningStatistics() {
    std::unique_lock<std::mutex> statistics(m_StatisticsLock);
    for (int c = 0; c < kChannels; ++c) {
        m_dMaxHold[c] = -1e99;
        m_dPeakHold[c] = -1e99;
        m_dRunMax[c] = -1e99;
        m_dMinHold[c] = 1e99;
        m_dRunMin[c] = 1e99;
        m_dEnergy[c] = 0.0;
        m_dPeakHoldC[c] = 0.0;
        m_dPowerSum[c] = 0.0;
        m_dPowerSumCopy[c] = 0.0;
    }
    m_nBlocksSignalled = 0;
    m_nSamplesSignalled = 0;
    m_nTotalSamples = 0;
    m_nBlockCounter[0] = 0;
    m_nBlockCounter[1] = 0;
    statistics.unlock();

    if (m_pDisplayBuffer[2])
        std::fill(m_pDisplayBuffer[2], m_pDisplayBuffer[2] + m_nDisplayBufferSize, 0.0f);
    if (!m_Expert.analyserInWorkThread) // the capture thread runs them under the input lock
        ResetAnalysers();
    // The capture thread comes here at a trigger holding the input lock, which comes after the FFT
    // size lock: the work thread clears its own state before its next block.
    m_bWorkResetRequest = 1;
}

void CSoundIn::ResetWorkState() {
    m_bWorkResetRequest = 0;
    if (m_pFFTBuffer[2])
        std::fill(m_pFFTBuffer[2],
                  m_pFFTBuffer[2] + static_cast<long long>(m_nFFTAllocated) * m_nFFTInputChannels, 0.0f);
    m_nSpectrumBlockCounter = 0;
    ClearLevelMonitors();
    if (m_Expert.analyserInWorkThread)
        ResetAnalysers();
}

void CSoundIn::ResetAnalysers() {
    for (CEngineChannelAnalyser* analyser : m_pAnalyser)
        if (analyser)
            analyser->resetBands();
}

BOOL CSoundIn::SetFFTSize(int n) {
    if (n < 2 || (n & (n - 1)) != 0 || n > m_nFFTAllocated)
        return FALSE;
    // The capture thread slices blocks of input_buf_size under the input lock.
    EnterCriticalSection(&m_csFFTSize);
    EnterCriticalSection(&m_csInput);
    fft_size = n;
    if (m_pFFTWindowBuffer) {
        m_FFTWindow[0].generate(m_pFFTWindowBuffer, n, m_nWindowType);
        m_strWindowName = m_FFTWindow[0].getName(m_nWindowType);
    }
    m_FFT_buf_ptr = 0;
    input_buf_size = m_bSweep ? mls_size + (m_bChirp ? 1 : 0) : n;
    m_InputRing.m_nDestinationStride = input_buf_size * static_cast<int>(sizeof(float));
    const bool wholeLength =
        GetMeasureMode() == MEASURE_SCOPE || (m_bSweep && m_nSweepSubMode == 2) || m_bCorrelation;
    m_nHalfFFT = wholeLength ? n : n / 2;
    LeaveCriticalSection(&m_csInput);
    LeaveCriticalSection(&m_csFFTSize);
    return TRUE;
}

void CSoundIn::ApplyDecimalComma(CString& text) const {
    if (m_bDecimalComma)
        text.Replace('.', ',');
}

void CSoundIn::ClearLevelMonitors() {
    for (LevelMonitorChannel& channel : m_LevelHistory) {
        if (channel.history) {
            std::fill(channel.history, channel.history + m_nLevelHistoryAllocated, 1e-13f);
            channel.pending = 0.0;
            channel.points = 0;
            channel.average[0] = channel.average[1] = 0.0;
            channel.elapsed[0] = channel.elapsed[1] = 0.0;
        }
        channel.sum = 0.0;
        channel.mean = 0.0;
        channel.display[0] = 0.0;
        channel.minimum = 1e39;
        channel.maximum = -1e39;
        for (auto& record : channel.statistics)
            std::fill(record, record + 4, 0.0);
    }
    // A cleared history is drawn from its first point again.
    m_nLevelWritePos = 0;
    m_nLevelPoints = 0;
    m_dLevelTotalTime = 0.0;
}

void CSoundIn::ResetLevelMonitors() {
    // The work thread writes the monitors under the FFT size and the display lock (the view reads them
    // under the display lock), the capture thread runs the analysers under the input lock.
    EnterCriticalSection(&m_csFFTSize);
    EnterCriticalSection(&m_csDisplay);
    EnterCriticalSection(&m_csInput);
    ClearLevelMonitors();
    ResetAnalysers();
    LeaveCriticalSection(&m_csInput);
    LeaveCriticalSection(&m_csDisplay);
    LeaveCriticalSection(&m_csFFTSize);
}
