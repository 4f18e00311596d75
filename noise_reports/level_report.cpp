/*
 * Produces the level report on a thread that has the view as its parameter. LevelReportThreadProc
 * saves the measurement, then writes the page from top to bottom while a CReportViewDriver steers
 * the view and takes pictures of it, and finally writes the linked table page. The view's
 * settings, overlays and hold curve and the logger's curve buffer are shared state that the steps
 * change in turn, so their order matters. The helpers in level_report start and end the progress
 * display and add the mean spectrum picture.
 */
#include "noise_reports/level_report.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "common/file_helpers.h"
#include "common/float_matrix.h"
#include "common/html_writer.h"
#include "common/number_files.h"
#include "common/path_helpers.h"
#include "common/shell_functions.h"
#include "dsp/histogram.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "logging/codes/spl_quantity_codes.h"
#include "logging/spl_statistics.h"
#include "logging/spl_statistics_result.h"
#include "logging/terzanalyzer.h"
#include "noise_reports/audio_file_report.h"
#include "noise_reports/level_report_internal.h"
#include "noise_reports/level_report_sections.h"
#include "noise_reports/records/level_result.h"
#include "noise_reports/report_sections.h"
#include "noise_reports/report_view_driver.h"
#include "platform/system/clock.h"
#include "plot/plot_engine.h"
#include "room/report_location_lines.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {

constexpr int kTextLevelVsTime = 1000696;
constexpr int kTextClock = 1000681;
constexpr int kTextDetailedResults = 1000075;
constexpr int kTextThirdOctaveSpectrum = 1000697;
constexpr int kTextOctaveSpectrum = 1000698;

} // namespace

// The dynamic_cast turns an analyser of another type, or an empty slot, into null, so callers need
// only one check.
CTerzanalyzer* GetEngineLevelAnalyser() {
    CSoundIn* engine = GetSoundIn();
    return engine ? dynamic_cast<CTerzanalyzer*>(engine->m_pAnalyser[0]) : nullptr;
}

namespace level_report {

// The start of a report: the progress record shown with its caption at 0.
void BeginProgress(CSndView& view) {
    {
        // The lock covers the caption alone. The shown flag is set last, when caption and position
        // already hold their start values.
        std::lock_guard<std::mutex> lock(view.m_reportProgress.lock);
        view.m_reportProgress.caption = "Report";
    }
    view.m_reportProgress.position = 0;
    view.m_reportProgress.state = 1;
    view.m_reportProgress.shown = 1;
}

// The end of a report thread: the progress record hidden, the thread member cleared, the page opened.
void EndReport(CSndView& view, const CString& page) {
    view.m_reportProgress.shown = 0;
    view.m_reportProgress.state = 0;
    view.m_reportThread = nullptr;
    // The window may be gone by the time the thread ends; only a live one is redrawn.
    if (view.GetSafeHwnd())
        view.Invalidate(TRUE);
    // An empty path ends a run that has no page to show, as when there is no level analyser.
    if (!page.IsEmpty())
        ShellOpen(page);
    view.InvalidateAllViews();
}

// The mean band spectrum picture, when the logger holds bands.
void BandSpectrumPicture(CReportViewDriver& driver, CSndView& view, CHtmlWriter& page,
                         const CSPL_Statistics& logger) {
    if (logger.getNumberOfBands() <= 0)
        return;
    const bool octaves = logger.getBandsPerOctave() == 1;
    const int mode = octaves ? MODE_BAR_DIN1 : MODE_BAR_DIN3;
    page.H1(GetLangString(octaves ? kTextOctaveSpectrum : kTextThirdOctaveSpectrum) + " Z LEQ");
    driver.setMode(mode);
    // The waits let the plot take in new data after each switch, so that the hold is reset while
    // the band display is in effect and not on the curve shown before it.
    driver.waitNewData();
    // The hold curve is the view's: its thread draws from it.
    view.RC_runOnViewThread([&view] {
        if (view.m_pPlot)
            view.m_pPlot->ResetHold();
    });
    driver.waitNewData();
    driver.forceMode(mode);
    for (int i = 0; i < 3; ++i)
        driver.waitNewData();
    if (!driver.stopped())
        Sleep(300);
    driver.autoscaleY();
    driver.screenshot(page, "spectrum3_LEQ.png");
}

} // namespace level_report

using namespace level_report;

UINT LevelReportThreadProc(LPVOID param) {
    CSndView& view = *static_cast<CSndView*>(param);
    CTerzanalyzer* analyser = GetEngineLevelAnalyser();
    const CString folder = view.m_reportFolder;
    const CString pagePath = JoinPath(folder, view.m_reportFileName);
    // Even without an analyser the thread has to leave through EndReport, because the view's
    // thread member would otherwise stay set.
    if (!analyser) {
        EndReport(view, CString());
        return 0;
    }
    CSPL_Statistics& logger = analyser->logger;
    // 1
    if (logger.m_data.m_nInputMode == 1)
        return static_cast<UINT>(createVibrometerLoggerReport(&view));
    const CWizardLevel_settings& wizard = view.m_reportWizard;
    // 2: the measurement itself, under the name the averaged reports of a series look for.
    BeginProgress(view);
    // The wizard goes along only when its manager option is on; null stands for none.
    logger.exportAll(JoinPath(folder, wizard.m_strMeasurementList), "",
                     wizard.m_bUseManager ? &wizard : nullptr);
    view.m_reportProgress.position = 10;
    // One read of the atomic counter serves the Taktmaximal decision, the size of the loudness
    // array and its loop, so the three agree even if the counter moves on.
    const int64_t blocks = logger.m_data.m_nDataBlocksCnt.load();
    const double dt = logger.m_data.m_dIntervalFast;
    const bool taktmax = LevelReportTaktmax(dt, blocks);
    CHtmlWriter page;
    {
        // 3
        CReportViewDriver driver(view);
        // 4
        page.m_path = pagePath;
        page.m_title = "SPL DatenLogger";
        page.Open();
        if (wizard.m_bUseManager)
            WriteReportLocationLines(page, wizard);
        // 5
        createReportSection_TimeRange(page, logger, -1, -1);
        writeOverloadNote(page, logger);
        logger.evaluateMarkers();
        logger.m_data.m_markers.writeHtmlTable(page);
        // 6
        driver.setLoggerCurve(spl_quantity::kFast, 1);
        driver.levelTimePicture(page, GetLangString(kTextLevelVsTime) + " A F", "SPL_fast_wideband.png");
        {
            const CString heading =
                GetLangString(kTextLevelVsTime) + " (" + GetLangString(kTextClock) + ") A F";
            page.H1(heading);
            CAudioFileReport report;
            report.setTimeRange(logger.m_data.m_startTime);
            report.m_clockDisplay = 1;
            // Refills logger.m_curve, the buffer the chart call below reads, so no other request
            // that fills this curve may come between the two.
            logger.fillCurveAll(spl_quantity::kFast, 1, -1);
            report.createSPLChart(nullptr, JoinPath(folder, "SPL_clock_fast_wideband.png"), &logger.m_curve,
                                  heading);
            page.Image("SPL_clock_fast_wideband.png");
        }
        if (taktmax) {
            driver.setLoggerCurve(spl_quantity::kTaktmax, 1);
            driver.levelTimePicture(page, "Taktmaximalpegel 5s A F", "SPL_Taktmax_wideband.png");
        }
        driver.setLoggerCurve(spl_quantity::kLoudness, 1);
        driver.levelTimePicture(page, "Loudness in sone", "Loudness_sone.png");
        // 7: the loudness of every block, the values the view's loudness curve shows.
        std::vector<float> loudness(static_cast<size_t>(std::max<int64_t>(blocks, 0)));
        // A count of zero or less gives an empty array above and no pass here.
        for (int64_t k = 0; k < blocks; ++k)
            loudness[static_cast<size_t>(k)] = static_cast<float>(logger.getBlockLoudness(k, false));
        CHistogram histogram;
        histogram.fill(loudness.data(), static_cast<int>(loudness.size()));
        CString text;
        // N5 is the loudness exceeded in 5 % of the blocks, so the values fall or stay level from
        // N1 to N95.
        text.Format("Percentile: (N1 %.2f) (N5 %.2f) (N10 %.2f) (N50 %.2f) (N95 %.2f)",
                    histogram.getExceeded(0.01), histogram.getExceeded(0.05), histogram.getExceeded(0.1),
                    histogram.getExceeded(0.5), histogram.getExceeded(0.95));
        page.BR();
        page.WriteLine(text);
        page.BR();
        WriteFloatXYCSVComma(JoinPath(folder, "loudness_vs_time.csv"), static_cast<int64_t>(loudness.size()),
                             nullptr, loudness.data(), dt, 2, 1.0);
        if (view.m_pSettings)
            view.m_pSettings->longTermSelect1 = spl_quantity::kLeqC;
        // Direct RC_ calls on the view in this function are skipped once the driver reports a
        // stop; a new one needs the same test.
        if (!driver.stopped())
            view.RC_setYLog(1);
        // 8
        const struct {
            int quantity, wideband, slot;
            const char* name;
        } leqs[] = {{spl_quantity::kLeqC, 2, 0, "LEQ(C)"}, {spl_quantity::kLeqA, 1, 1, "LEQ(A)"}};
        // Each pass brings one LEQ curve into the plot, waits for new data and then copies the
        // curve to its overlay slot. Without the wait the copy could catch the curve of the
        // preceding step.
        for (const auto& l : leqs) {
            driver.setLoggerCurve(l.quantity, l.wideband);
            driver.forceMode(MODE_SPL_VIEWER);
            driver.waitNewData();
            if (!driver.stopped())
                view.RC_setAsOverlay(0, l.slot);
            const int curve = view.GetCurveIndexOfOverlay(l.slot);
            if (curve >= 0)
                view.SetCurveName(curve, l.name);
        }
        // Channel 0's own curve is switched off so that the picture shows the two overlays. Its
        // flag is kept here and written back after the screenshot; an early return added in
        // between would leave the user's curve off.
        int curve0 = 1;
        if (view.m_pSettings) {
            curve0 = view.m_pSettings->channels.get(0).active;
            view.m_pSettings->channels.get(0).active = 0;
        }
        page.H1(GetLangString(kTextLevelVsTime) + " LEQ");
        driver.waitNewData();
        driver.autoscaleY();
        driver.invalidate();
        if (view.m_pPlot)
            view.m_pPlot->m_yTitle = "LEQ [dB]";
        for (CPlotEngine* plot : {view.m_pAuxPlot[0], view.m_pAuxPlot[1]})
            if (plot)
                plot->m_readout.m_logoOn = 0;
        driver.waitNewData();
        driver.screenshot(page, "SPL_LEQ_wideband.png");
        if (!driver.stopped())
            view.RC_deleteAllOverlays();
        if (view.m_pSettings)
            view.m_pSettings->channels.get(0).active = curve0;
        // 9
        const CString tableName = "Table" + view.m_reportFileName;
        page.BR();
        // The link is relative and is written before its target exists; the table page follows at
        // the end, in the same folder and under the same name.
        page.Link(GetLangString(kTextDetailedResults), tableName);
        // 10
        BandSpectrumPicture(driver, view, page, logger);
        // 11
        std::unique_ptr<CSPL_StatisticsResult[]> results(
            new CSPL_StatisticsResult[CSPL_Statistics::kResults]);
        // The pair -1, -1 selects the whole measurement. This one array feeds the wideband
        // statistics, the band table and the CSV file, so their figures agree.
        logger.computeStatistics(results.get(), -1, -1, false);
        // The engine has fed its live input into the meters since they last held this range.
        analyser->invalidateResults();
        // The meters must hold the recorded range again before getLevelResult and the TA Lärm
        // section read them, so this stays ahead of both.
        analyser->updateResultRange(-1, -1);
        driver.progress(40, 0);
        // 12
        {
            auto record = std::make_unique<CLevelResult>();
            analyser->getLevelResult(*record);
            record->save(JoinPath(folder, CLevelResult::getFileName(0)), "");
        }
        // 13, 14
        writeLevelReportTaLaerm(page, *analyser, taktmax);
        // 15
        writeLevelReportWidebandStatistics(page, logger, results.get());
        // 16
        writeLevelReportBandTable(page, logger, results.get());
        // 17
        writeBandLevelCsv(folder, "LEQ", logger, results.get());
        // 18
        CFloatMatrix work;
        // Filled under the same condition as the pointer passed to writeLevelTimeTable below;
        // otherwise that call gets null and the table has no Taktmaximal column.
        if (taktmax)
            logger.fillCurve(work, spl_quantity::kTaktmax, 1, -1, -1, -1);
        // 19 - 21
        CHtmlWriter table;
        table.m_path = JoinPath(folder, tableName);
        table.m_title = "Tabelle";
        table.Open();
        writeLevelTimeTable(table, logger, taktmax ? &work : nullptr);
        table.Close();
        page.Close();
    } // 22: the display switches back
    // Stays outside the block: the driver is destroyed and both pages are closed before the page
    // is opened and the thread member cleared.
    EndReport(view, pagePath);
    return 0;
}
