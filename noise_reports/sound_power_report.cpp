// The sound-power page of a measurement on an enveloping surface.
#include <memory>

#include "common/html_writer.h"
#include "common/path_helpers.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "logging/codes/spl_quantity_codes.h"
#include "logging/spl_statistics.h"
#include "logging/spl_statistics_result.h"
#include "logging/terzanalyzer.h"
#include "noise_reports/level_report.h"
#include "noise_reports/level_report_internal.h"
#include "noise_reports/level_report_sections.h"
#include "noise_reports/report_view_driver.h"
#include "view/snd_view.h"

using namespace level_report;

// Runs as a thread on the CSndView passed in param, which must stay alive until EndReport has been
// called. Both ways out go through EndReport: with an empty path when there is no analyser or
// engine, else with the path of the page.
UINT SoundPowerReportThreadProc(LPVOID param) {
    CSndView& view = *static_cast<CSndView*>(param);
    CTerzanalyzer* analyser = GetEngineLevelAnalyser();
    CSoundIn* engine = GetSoundIn();
    const CString pagePath = JoinPath(view.m_reportFolder, "Schallleistung.htm");
    if (!analyser || !engine) {
        EndReport(view, CString());
        return 0;
    }
    CSPL_Statistics& logger = analyser->logger;
    // 1
    view.m_reportProgress.position = 0;
    CHtmlWriter page;
    {
        // The block ends the driver's life before EndReport, so the display settings are back when
        // the report ends.
        CReportViewDriver driver(view);
        // 2, 3
        page.m_path = pagePath;
        page.m_title = "Schallleistung via H\xC3\xBC"
                       "llkurve";
        page.Open();
        writeSoundPowerSettings(page, logger, engine->m_EnvelopingSurface.m_microphones,
                                engine->m_EnvelopingSurface.m_surfaceArea);
        // 4
        driver.setLoggerCurve(spl_quantity::kFast, 1);
        driver.setMode(MODE_SPL_VIEWER);
        // The driver tests the stop word in its own steps, but this call goes straight to the view
        // and needs the test here.
        if (!driver.stopped())
            view.RC_waitDone(500);
        driver.autoscaleY();
        driver.screenshot(page, "SPL_fast_wideband.png");
        // 5 - 8
        std::unique_ptr<CSPL_StatisticsResult[]> results(
            new CSPL_StatisticsResult[CSPL_Statistics::kResults]);
        // Fills the array that the statistics section then reads, so the two calls keep this
        // order.
        logger.computeStatistics(results.get(), -1, -1, false);
        writeSoundPowerStatistics(page, logger, results.get());
        // 9
        page.Close();
    }
    EndReport(view, pagePath);
    return 0;
}
