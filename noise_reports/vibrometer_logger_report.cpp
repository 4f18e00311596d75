// The vibrometer form of the level logger report.
#include <memory>

#include "common/html_writer.h"
#include "common/path_helpers.h"
#include "logging/codes/spl_quantity_codes.h"
#include "logging/spl_statistics.h"
#include "logging/spl_statistics_result.h"
#include "logging/terzanalyzer.h"
#include "logging/write_vibration_heading.h"
#include "noise_reports/level_report.h"
#include "noise_reports/level_report_internal.h"
#include "noise_reports/level_report_sections.h"
#include "noise_reports/records/level_result.h"
#include "noise_reports/report_sections.h"
#include "noise_reports/report_view_driver.h"
#include "room/report_location_lines.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {
constexpr int kTextLevelVsTime = 1000696;
constexpr int kTextDetailedResults = 1000075;
} // namespace

using namespace level_report;

// Writes the report page and a separate table page into the report folder, using the live view to
// draw the pictures. The order matters: the view is set up before each screenshot, and the
// statistics are computed before the writers that take them. The result is 0 on both paths;
// without an analyser no page is written and EndReport gets an empty path.
int createVibrometerLoggerReport(CSndView* pView) {
    CSndView& view = *pView;
    CTerzanalyzer* analyser = GetEngineLevelAnalyser();
    const CString folder = view.m_reportFolder;
    const CString pagePath = JoinPath(folder, view.m_reportFileName);
    if (!analyser) {
        EndReport(view, CString());
        return 0;
    }
    CSPL_Statistics& logger = analyser->logger;
    const CWizardLevel_settings& wizard = view.m_reportWizard;
    // 1
    BeginProgress(view);
    logger.exportAll(
        JoinPath(folder, wizard.m_bUseManager ? wizard.m_strMeasurementList : CString("SPLviewer.ini")), "");
    view.m_reportProgress.position = 10;
    CHtmlWriter page;
    {
        // 2
        CReportViewDriver driver(view);
        // 3
        page.m_path = pagePath;
        page.m_title = "Vibrometer DatenLogger";
        page.Open();
        if (wizard.m_bUseManager)
            WriteReportLocationLines(page, wizard);
        // 4, 5
        createReportSection_TimeRange(page, logger, -1, -1);
        writeVibrationHeading(page, logger.m_data);
        writeOverloadNote(page, logger);
        // Markers are evaluated first because the table writer receives only the page and prints
        // what the markers hold by then.
        logger.evaluateMarkers();
        logger.m_data.m_markers.writeHtmlTable(page);
        // 6
        driver.setLoggerCurve(spl_quantity::kFast, 0);
        page.H1(GetLangString(kTextLevelVsTime) + " Z F [dB]");
        driver.setMode(MODE_SPL_VIEWER);
        // Both pictures here follow the same order: choose the display, wait for new data, scale,
        // then capture. Scaling earlier would fit the axis to the data before.
        driver.waitNewData();
        driver.autoscaleY();
        driver.screenshot(page, "RMS_fast_wideband.png");
        page.H1(GetLangString(kTextLevelVsTime) + " Z F [linear]");
        driver.setMode(MODE_SPL_VIEWER);
        // This call goes to the view itself, not through the driver, so it needs its own check for
        // a stopped report.
        if (!driver.stopped())
            view.RC_setYLog(0);
        driver.waitNewData();
        driver.autoscaleY();
        driver.screenshot(page, "RMS_fast_wideband_lin.png");
        // 7
        const CString tableName = "Table" + view.m_reportFileName;
        page.BR();
        page.Link(GetLangString(kTextDetailedResults), tableName);
        // 8
        BandSpectrumPicture(driver, view, page, logger);
        // 9
        std::unique_ptr<CSPL_StatisticsResult[]> results(
            new CSPL_StatisticsResult[CSPL_Statistics::kResults]);
        // The pair -1, -1 is the one that the time range section and updateResultRange get too, so
        // their figures cover one range.
        logger.computeStatistics(results.get(), -1, -1, false);
        // The engine has fed its live input into the meters since they last held this range.
        analyser->invalidateResults();
        analyser->updateResultRange(-1, -1);
        driver.progress(40, 0);
        const CString unit = logger.m_data.m_vibroSettings.getUnitText(-1, -1);
        // 10
        {
            auto record = std::make_unique<CLevelResult>();
            // Read only after updateResultRange, so the saved record belongs to the range set
            // there.
            analyser->getLevelResult(*record);
            record->save(JoinPath(folder, CLevelResult::getFileName(0)), "");
        }
        // 11 - 13
        writeVibrometerWidebandStatistics(page, logger, results.get(), unit);
        writeVibrometerBandTable(page, logger, results.get(), unit);
        writeBandLevelCsv(folder, "RMS", logger, results.get());
        // 14 - 16
        CHtmlWriter table;
        table.m_path = JoinPath(folder, tableName);
        table.m_title = "Tabelle";
        table.Open();
        writeVibrometerLevelTimeTable(table, logger, unit);
        table.Close();
        page.Close();
    }
    // Called after the block, so the driver is already destroyed and both pages are closed.
    EndReport(view, pagePath);
    return 0;
}
