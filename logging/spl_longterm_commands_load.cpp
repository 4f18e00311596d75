// The long-term commands' side of loading a saved measurement into a window: the channel analysers'
// loggers load their files and fill the level viewer's curves.
#include <algorithm>

#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "logging/spl_longterm_commands.h"
#include "logging/terzanalyzer.h"

CTerzanalyzer* CSPL_LongtermCommands::ChannelAnalyser(int channel) {
    CSoundIn* engine = GetSoundIn();
    if (!engine || channel < 0 || channel >= CSoundIn::kChannels)
        return nullptr;
    return dynamic_cast<CTerzanalyzer*>(engine->m_pAnalyser[channel]);
}

int CSPL_LongtermCommands::LoadChannelFile(int channel, const CString& path) {
    CTerzanalyzer* a = ChannelAnalyser(channel);
    if (!a)
        return -1;
    const int result = a->loadFile(path, "");
    // A load the busy logger refused changes nothing; any other failure has closed the logger.
    if (result != -100)
        a->logger.m_loaded = result >= 0 ? 1 : 0;
    return result;
}

int CSPL_LongtermCommands::GetWidebandConfigCount(int channel) {
    CTerzanalyzer* a = ChannelAnalyser(channel);
    return a ? std::clamp(a->logger.m_data.m_nWidebandBlocks, 0, CTerzanalyzer::kMaxWidebands) : 0;
}

int CSPL_LongtermCommands::FindNearestBand(int channel, double frequency) {
    CTerzanalyzer* a = ChannelAnalyser(channel);
    return a ? a->logger.findNearestBandIndex(frequency) : -1;
}

void CSPL_LongtermCommands::FillViewerCurve(int channel, int quantity, int wideband, int band) {
    if (CTerzanalyzer* a = ChannelAnalyser(channel))
        a->logger.fillCurveAll(quantity, wideband, band);
}

bool CSPL_LongtermCommands::GetBandFrequencyRange(int channel, double* low, double* high) {
    CTerzanalyzer* a = ChannelAnalyser(channel);
    if (!a || a->logger.m_data.m_bands.getNumberOfBands() < 1)
        return false;
    *low = a->logger.m_data.m_bands.frequencyMin;
    *high = a->logger.m_data.m_bands.frequencyMax;
    return true;
}

int CSPL_LongtermCommands::GetLoggerChannelCount() {
    const CSoundIn* engine = GetSoundIn();
    return engine ? std::clamp(engine->m_nSPLChannels, 0, CSoundIn::kChannels) : 0;
}

int CSPL_LongtermCommands::GetRecordCount() {
    CTerzanalyzer* a = ChannelAnalyser(0);
    return a ? a->logger.m_curve.GetColumns() : 0;
}

float* CSPL_LongtermCommands::GetRecordTimes() {
    CTerzanalyzer* a = ChannelAnalyser(0);
    return a && a->logger.m_curve.GetColumns() > 0 ? a->logger.m_curve.GetXArray() : nullptr;
}

float* CSPL_LongtermCommands::GetViewerCurve(int channel) {
    CTerzanalyzer* a = ChannelAnalyser(channel);
    // Every curve runs over channel 0's times, so a shorter one is not shown.
    const int points = GetRecordCount();
    if (!a || points < 1 || a->logger.m_curve.GetColumns() < points)
        return nullptr;
    return a->logger.m_curve.GetRow(0);
}
