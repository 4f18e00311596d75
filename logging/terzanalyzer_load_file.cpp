// CTerzanalyzer::loadFile: a statistics file loaded into the channel's logger for display, its whole
// range evaluated into the analyser's meters and range summary.
#include <algorithm>

#include "logging/spl_range_evaluation.h"
#include "logging/terzanalyzer.h"

int CTerzanalyzer::loadFile(const CString& path, const CString& section) {
    if (logger.isRunning())
        return -100;
    const int result = logger.LoadFromIni_SPL(path, section, 0, 0, 1);
    if (result < 0)
        return result;
    const CSPL_Statistics_data& d = logger.m_data;
    if (d.m_dSampleRate > 0.0)
        sampleRate = d.m_dSampleRate;
    frequencyLow = d.m_bands.frequencyMin;
    frequencyHigh = d.m_bands.frequencyMax;
    if (d.m_bands.bandsPerOctave > 0)
        bandsPerOctave = d.m_bands.bandsPerOctave;
    if (d.m_nWidebandBlocks > 3)
        extendedWidebands = 1;
    // The meters follow the file's wideband list, so that the evaluation fills them in its order.
    widebandCount = std::clamp(d.m_nWidebandBlocks, 0, kMaxWidebands);
    for (int w = 0; w < widebandCount; ++w)
        widebandConfig[w] = d.m_widebandConfig[w];
    init(1);
    resetBands();
    resultRange[0] = resultRange[1] = -10;
    resultState = 2;
    updateResultRange(-1, -1);
    fillLevelSummaryFromMeters(widebandMeters, widebandCount, rangeSummary);
    return 0;
}
