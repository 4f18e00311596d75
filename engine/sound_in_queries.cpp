// CSoundIn: small queries about the input, the channel analysers' bands and their set-up.
#include "engine/engine_channel_analyser.h"
#include "engine/sound_in.h"
#include "audio/input_device.h"

namespace {

// Answers questions about the input's mode and about the bands of one channel's analyser, and
// hands the engine's settings to the analysers. The band queries check the channel number and the
// analyser pointer first and give 0 when either fails. They then read from one of two sources: the
// logger's bands when there are some and the logger is not running, otherwise the analyser's own.
// The preparation writes an analyser's settings before it calls init on it.
constexpr int kBandCentreCode = 100;
constexpr double kShortestAveraging = 0.001;

} // namespace

// The result is 0 for a refused rate as well, so a caller has to read m_nSampleRate to learn which
// happened. NaN fails both comparisons and is refused too.
int CSoundIn::SetSampleRate(double sampleRate) {
    // Truncated toward zero; a rate the unsigned word cannot hold leaves the current one.
    if (sampleRate >= 0.0 && sampleRate < 4294967296.0)
        m_nSampleRate = static_cast<unsigned>(sampleRate);
    return 0;
}

BOOL CSoundIn::IsCaptureServerMode() const {
    return m_nCaptureMode >= CAPTURE_SERVER_FIRST && m_nCaptureMode <= CAPTURE_SERVER_LAST ? TRUE : FALSE;
}

// The two-device mode answers before the capture mode is looked at. CAPTURE_WAVE_IN is FALSE
// whatever m_nBitsPerSample holds, because Open sets that input to 16 bits.
BOOL CSoundIn::HasHighResolutionInput() const {
    if (m_nChannelMode == CHANNEL_TWO_DEVICE)
        return TRUE;
    switch (m_nCaptureMode) {
    case CAPTURE_WAVE_IN:
        return FALSE;
    case CAPTURE_DIRECTSOUND:
    case CAPTURE_WAVE_IN_THREADED:
        return m_nBitsPerSample > 16 ? TRUE : FALSE;
    default:
        return TRUE;
    }
}

int CSoundIn::PassFileToInputDLL() {
    const CString name = CInputDevice::getDTconfigFile(m_InputDevice);
    if (name.IsEmpty())
        return 0;
    const CString path = m_App.m_strFolder0 + "/" + name;
    if (m_InputDLL.DLL_input_save_CFG)
        m_InputDLL.DLL_input_save_CFG(path, path.GetLength());
    return 0;
}

int CSoundIn::GetNumberOfBands(int channel) {
    if (channel < 0 || channel >= kChannels || !m_pAnalyser[channel])
        return 0;
    CEngineChannelAnalyser* analyser = m_pAnalyser[channel];
    const int logged = analyser->getNumberOfBands();
    // GetBandCenter chooses its source by the same test, so a band index below this count refers
    // to the same set of bands there.
    if (logged == 0 || analyser->isLoggerRunning())
        return analyser->m_nBands;
    return logged;
}

float CSoundIn::GetBandCenter(int channel, int band) {
    if (channel < 0 || channel >= kChannels || !m_pAnalyser[channel])
        return 0.0f;
    CEngineChannelAnalyser* analyser = m_pAnalyser[channel];
    if (analyser->getNumberOfBands() < 1 || analyser->isLoggerRunning()) {
        // The bound is kMaxBands, not m_nBands, so an index between the two is still answered from
        // the array.
        if (band < 0 || band >= CEngineChannelAnalyser::kMaxBands)
            return 0.0f;
        return static_cast<float>(analyser->m_dBandCenter[band]);
    }
    return static_cast<float>(analyser->getLoggerBandCenter(band));
}

float CSoundIn::GetBandValue(int channel, int band, int quantity) {
    // Answered before the meter test, so a band without a meter still has a centre.
    if (quantity == kBandCentreCode)
        return GetBandCenter(channel, band);
    if (channel < 0 || channel >= kChannels || !m_pAnalyser[channel])
        return 0.0f;
    CEngineChannelAnalyser* analyser = m_pAnalyser[channel];
    if (!analyser->hasBandMeter(band))
        return 0.0f;
    return analyser->getBandMeterValue(band, quantity);
}

void CSoundIn::PrepareChannelAnalysers() {
    // The floor is written back to the engine's own setting: an averageTime of 0 becomes 0.001
    // there and in each copy made below.
    if (m_LevelMonitor.averageTime < kShortestAveraging)
        m_LevelMonitor.averageTime = kShortestAveraging;
    const int channels = m_nChannels < kChannels ? m_nChannels : kChannels;
    for (int c = 0; c < channels; ++c) {
        CEngineChannelAnalyser* analyser = m_pAnalyser[c];
        if (!analyser)
            continue;
        if (c == 0) {
            analyser->m_outputMode = 0;
            analyser->m_outputWord = 1000;
        }
        analyser->m_configured = 1;
        // This and the pause flag are passed as pointers into the engine, so the analyser sees
        // later changes without another call here, and the engine must outlive that use.
        analyser->m_pRecorderTimer = &m_PerformanceMonitor.m_Timer[3];
        analyser->m_pAnalyserPause = &m_bAnalyserPause;
        analyser->m_nChannels = m_nChannels;
        analyser->m_nChannel = c;
        analyser->m_dSampleRate = static_cast<double>(m_nSampleRate);

        CEngineChannelAnalyser::AnalyserSettings& settings = analyser->m_settings;
        settings.fMin = m_LevelMonitor.fMin;
        settings.fMax = m_LevelMonitor.fMax;
        settings.fullSpan = m_LevelMonitor.fullSpan;
        settings.intervalCode = m_nAnalyserInterval;
        settings.weighting = m_nWeightType;

        CEngineChannelAnalyser::LevelMonitorCopy& monitor = analyser->m_levelMonitor;
        monitor.enable = m_LevelMonitor.enable;
        monitor.fMin = m_LevelMonitor.fMin;
        monitor.fMax = m_LevelMonitor.fMax;
        monitor.fullSpan = m_LevelMonitor.fullSpan;
        // The level monitor has a weighting of its own, separate from the m_nWeightType given to
        // the analyser settings.
        monitor.weighting = m_LevelMonitor.weightType;
        monitor.averageTime = m_LevelMonitor.averageTime;

        analyser->init(0);

        analyser->m_flags[0] = 0;
        analyser->m_flags[1] = 0;
        analyser->m_vibration = m_bVibration ? 1 : 0;
    }
}
