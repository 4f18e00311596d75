// The long-term level report of the report-chart object: level table and charts of a statistics object.
#include <cmath>
#include <memory>

#include "common/file_helpers.h"
#include "common/html_writer.h"
#include "common/path_helpers.h"
#include "common/zip_helpers.h"
#include "logging/codes/spl_quantity_codes.h"
#include "logging/spl_statistics.h"
#include "noise_reports/audio_file_report.h"
#include "noise_reports/report_sections.h"
#include "noise_reports/spl_level_tables.h"
#include "texts/lang_string.h"

namespace {

constexpr int kTextLevelTable = 1000864;
constexpr int kTextAverageThirdOctaves = 1000697;
constexpr int kTextThirdOctaveSpectrum = 1000865;

// "<name>" or "<name> <suffix>" with the interval when it lies above the threshold.
CString TitleWithInterval(const char* name, const char* suffix, double interval, double threshold) {
    // An interval equal to the threshold gives the plain name, and so does one that is not a
    // number, because the comparison is negated. For the A fast title with threshold 0.125, an
    // interval of 1.0 gives "SPL A Fast Intervall=1.0s".
    if (!(interval > threshold))
        return name;
    CString title;
    title.Format("%s %s%.1fs", name, suffix, interval);
    return title;
}

} // namespace

// Writes the level table first and the charts after it. It works with or without an open page:
// without one, the links and line breaks are left out and the table goes to the report folder.
int CAudioFileReport::writeSPLCharts(CSPL_Statistics* statistics) {
    if (!statistics || statistics->m_data.m_nDataBlocksCnt.load() <= 0)
        return 0;
    statistics->evaluateRange(-1, -1);
    const CString pageFolder = m_htmlPage ? m_htmlPage->GetFolder() : m_reportFolder;
    const CString table = JoinPath(pageFolder, "SPLvsTime.csv");
    if (m_htmlPage) {
        m_htmlPage->BR();
        m_htmlPage->BR();
        m_htmlPage->BR();
        CString text;
        text.Format("%s (.zip)", GetLangString(kTextLevelTable).GetString());
        // Holds just the file name, so it resolves next to the page. The archive itself is made
        // further down.
        m_htmlPage->Link(text, GetFileNameOfPath(ChangeExtension(table, "zip")));
    }
    // The order is fixed: the table is written, packed, and then the unpacked file is deleted.
    writeSPLvsTimeCSV(table, *statistics);
    ZipSingleFile(table);
    DeleteFileLong(table);
    if (m_htmlPage)
        m_htmlPage->BR();

    const double t = statistics->m_data.m_dIntervalFast;
    // One curve inside the statistics object serves all charts. Each fillCurveAll refills it, so a
    // chart has to be created before the next fill.
    CFloatMatrix& curve = statistics->m_curve;
    // The table below uses wideband indexes 1 and 2, which need at least three allocated
    // widebands.
    if (statistics->m_data.m_nWidebandsAllocated >= 3) {
        struct Chart {
            const char* file;
            int code;
            int wideband;
            bool needsPoints;
            CString title;
        };
        const Chart charts[] = {
            {"SPL_A_Fast.png", spl_quantity::kFast, 1, false, TitleWithInterval("SPL A Fast", "Intervall=", t, 0.125)},
            {"SPL_A_TaktMax.png", spl_quantity::kTaktmax, 1, true, "SPL A 5s Taktmaximalpegel"},
            {"SPL_A_Slow.png", spl_quantity::kSlow, 1, true, TitleWithInterval("SPL A Slow", "Taktmax ", t, 1.0)},
            {"SPL_C_fast.png", spl_quantity::kFast, 2, true, TitleWithInterval("SPL C Fast", "Taktmax ", t, 0.125)},
            {"SPL_C_Slow.png", spl_quantity::kSlow, 2, true, TitleWithInterval("SPL C Slow", "Taktmax ", t, 1.0)},
        };
        for (const Chart& c : charts) {
            // At an interval of exactly 5 s the A fast chart is left out, while the Taktmax chart
            // is still drawn.
            if (c.code == spl_quantity::kFast && c.wideband == 1 && t == 5.0)
                continue;
            // Left out when the interval is longer than 5 s: at 10 s the A fast chart appears and
            // this one does not.
            if (c.code == spl_quantity::kTaktmax && !(t <= 5.0))
                continue;
            statistics->fillCurveAll(c.code, c.wideband, -1);
            // Can be tested only after the fill, since the curve would otherwise still hold the
            // previous chart's points. The A fast chart is exempt and is drawn even from a single
            // point.
            if (c.needsPoints && curve.GetColumns() <= 1)
                continue;
            createSPLChart(nullptr, c.file, &curve, c.title);
        }
    }
    // The two band charts do not depend on the number of widebands, so they stand outside the
    // block above.
    statistics->fillCurveAll(spl_quantity::kBandLeq, -1, -1);
    createBandSpectrumChart(nullptr, "RTA_Z.png", &curve, GetLangString(kTextAverageThirdOctaves));
    statistics->fillCurveAll(spl_quantity::kBandFastMax, -1, -1);
    createBandSpectrumChart(nullptr, "RTA_Peak_Fast.png", &curve,
                            GetLangString(kTextThirdOctaveSpectrum) + " Peak Fast");
    return 0;
}

// Puts the folder beside the statistics file and names it after that file, so files with different
// titles in one folder get separate reports.
CString CAudioFileReport::GetSPLReportFolder(const CString& statisticsFile) {
    return JoinPath(GetFolderOfPath(statisticsFile), "Report_" + GetFileTitle(statisticsFile));
}

// The folder is created first because writeSPLReport opens its page there without creating it.
int CAudioFileReport::createSPLReport(CString statisticsFile) {
    const CString folder = GetSPLReportFolder(statisticsFile);
    CreateDirectoryLong(folder);
    return writeSPLReport(statisticsFile, folder, "index.html");
}

// Opens the page, loads the data, and then writes the time range, the assessment section and the
// charts in that order. The values first and limit are passed on to the loading step.
int CAudioFileReport::writeSPLReport(CString statisticsFile, CString folder, CString pageName, int64_t first,
                                     int64_t limit) {
    m_reportFolder = folder;
    auto statistics = std::make_unique<CSPL_Statistics>();
    CHtmlWriter page;
    page.m_path = JoinPath(folder, pageName);
    page.Open();
    // Lets writeSPLCharts add to this page. The pointer refers to a local object, so it is cleared
    // below before the page is closed and destroyed.
    m_htmlPage = &page;
    statistics->LoadFromIni_SPL(statisticsFile, "", first, limit, 1);
    createReportSection_TimeRange(page, *statistics, -1, -1);
    statistics->evaluateRange(-1, -1);
    createReportSection_TALaerm(page, *statistics);
    writeSPLCharts(statistics.get());
    m_htmlPage = nullptr;
    page.Close();
    statistics->close();
    return 0;
}
