/*
 * Logs the room's noise with the third-octave analyser of an engine channel and turns the log into
 * one level and a set of report sections. The analyser is looked up afresh at each step, so no
 * pointer is kept between calls, and without an engine or analyser a step does nothing or returns
 * a fallback value. The state between the steps lives in the analyser and its logger.
 */
#include "room_projects/runs/background_level_logging.h"

#include <cmath>

#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "logging/terzanalyzer.h"
#include "noise_reports/report_chart_pictures.h"
#include "noise_reports/report_sections.h"

namespace {

constexpr double kInterval = 0.125;

CTerzanalyzer* ChannelAnalyser(int channel) {
    CSoundIn* engine = GetSoundIn();
    // The channel is checked before it indexes the analyser array; the cast then gives null for an
    // analyser of another type just as for an empty slot.
    if (!engine || channel < 0 || channel >= CSoundIn::kChannels)
        return nullptr;
    return dynamic_cast<CTerzanalyzer*>(engine->m_pAnalyser[channel]);
}

} // namespace

int64_t BackgroundLevelBlocks(double seconds) {
    // A run whose sample rate came back 0 asks for an infinite time: no blocks rather than an
    // undefined conversion.
    const double blocks = seconds / kInterval;
    // The upper bound stays below the int64_t maximum of about 9.22e18, beyond which the cast
    // would be undefined. For example, 27 s gives 216 blocks, and 0.3 s gives 2.4, cut to 2.
    if (!std::isfinite(blocks) || !(blocks > 0.0) || blocks >= 9.0e18)
        return 0;
    return static_cast<int64_t>(blocks);
}

void PrepareBackgroundLevelLogging(double seconds) {
    CTerzanalyzer* analyser = ChannelAnalyser(0);
    if (!analyser)
        return;
    const CSoundIn* engine = GetSoundIn();
    CSPL_Statistics_data& d = analyser->logger.m_data;
    analyser->enabled = 1;
    d.m_dInterval = kInterval;
    d.m_dIntervalFast = kInterval;
    d.m_nDataBlocks = BackgroundLevelBlocks(seconds);
    analyser->invalidateResults();
    d.m_dCalibrationOffset =
        engine->m_bCalibrated ? static_cast<double>(engine->m_fCalibrationOffset_dB) : 0.0;
}

void StartBackgroundLevelLogging() {
    CTerzanalyzer* analyser = ChannelAnalyser(0);
    if (!analyser)
        return;
    analyser->resetBands();
    analyser->levelChannel.reset();
    analyser->open();
    analyser->start();
}

int StopBackgroundLevelLogging() {
    CTerzanalyzer* analyser = ChannelAnalyser(0);
    if (!analyser)
        return 0;
    analyser->stop();
    analyser->updateResultRange(-1, -1);
    analyser->logger.evaluateRange(-1, -1);
    return 1;
}

void WriteBackgroundLevelReport(CHtmlWriter& page, CSPL_Statistics& logger) {
    createReportSection_TALaerm(page, logger);
    createRTALeqChartPNG(&page, logger);
    createReportSection_Statistics(page, logger);
    createRTALeqTimeChartPNG(&page, logger);
}

CSPL_Statistics* GetBackgroundLevelLogger(int channel) {
    CTerzanalyzer* analyser = ChannelAnalyser(channel);
    return analyser ? &analyser->logger : nullptr;
}

double BackgroundLevelDb(int channel) {
    CTerzanalyzer* analyser = ChannelAnalyser(channel);
    if (!analyser)
        return -200.0;
    // The meter slot can be empty even with an analyser present, which also gives -200. The value
    // is an amplitude, hence the factor 20: 0.1 gives -20 dB.
    const CSPL_Meter* meter = analyser->meterSlots[CTerzanalyzer::MeterSlotOfKind(1)].get(); // A
    return meter ? 20.0 * std::log10(meter->getValue(5)) : -200.0;
}
