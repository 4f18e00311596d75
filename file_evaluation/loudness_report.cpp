/*
 * Turns finished analysis data into an HTML page with pictures and CSV tables beside it. One
 * function writes a new page from a loudness analyser, section by section; the other reopens a
 * page and adds level charts from the logger's statistics. Both follow the same path: fill a
 * matrix with the curve, draw it as a picture, reference the picture by its bare name and write
 * the table. The order of the calls on the page is the order the reader sees.
 */
#include "file_evaluation/loudness_report.h"

#include <vector>

#include "common/float_matrix.h"
#include "common/html_writer.h"
#include "common/path_helpers.h"
#include "dsp/histogram.h"
#include "file_evaluation/result_tables.h"
#include "logging/codes/spl_quantity_codes.h"
#include "logging/spl_statistics.h"
#include "noise_reports/audio_file_report.h"
#include "psychoacoustics/time_varying_loudness.h"
#include "texts/lang_string.h"

namespace {

constexpr int kTextReporting = 1000759;

void LineBR(CHtmlWriter& page, const CString& text) {
    page.WriteLine(text);
    page.BR();
}

// The format needs exactly one %s, which takes the file name.
CString Written(const char* format, const CString& name) {
    CString text;
    text.Format(format, name.GetString());
    return text;
}

} // namespace

// The analysis must be finished before the call, as this function just reads results. fmin and
// fmax are printed under the settings and passed to the charts; they do not restrict the loudness
// values themselves.
int writeLoudnessReport(CString folder, CString pageName, double fmin, double fmax, CTimeVaryingLoudness* analyser) {
    CHtmlWriter page;
    page.m_path = JoinPath(folder, pageName);
    page.m_title = "Loudness DIN45631/A1";
    page.Open();
    CAudioFileReport charts;
    charts.m_reportFolder = folder;
    charts.m_frequencyMin = fmin;
    charts.m_frequencyMax = fmax;
    charts.m_autoLevelRange = 1;

    page.H1("Einstellungen");
    CString range;
    range.Format("Frequenzbereich von %.1fHz bis %.1fHz", fmin, fmax);
    LineBR(page, range);

    page.H1(GetLangString(kTextReporting));
    page.H3("Zeitabhängiger Verlauf der Lautheit");
    CFloatMatrix loudness;
    // A count of zero or less becomes 0, which gives an empty curve here and keeps the histogram
    // below from being filled.
    const int count = analyser->GetCount() > 0 ? analyser->GetCount() : 0;
    loudness.SetFromFloatsStep(analyser->GetTimeStep(), analyser->GetLoudness(), count);
    loudness.m_title = "Loudness";
    charts.createTimeChart(nullptr, "LoudnessVsTime.png", &loudness, "Loudness", "Loudness DIN45631/A1 [sone]");
    page.H3("Loudness");
    page.Image("LoudnessVsTime.png");

    writeTimeCurveCSV(JoinPath(folder, "LoudnessVsTime.csv"), &loudness, "Loudness DIN45631/A1 [sone]");
    page.BR();
    LineBR(page, Written("Der zeitliche Verlauf der Lautheit wurde als Tabelle in die Datei '%s' geschrieben",
                         "LoudnessVsTime.csv"));

    CHistogram histogram;
    if (count > 0)
        histogram.fill(analyser->GetLoudness(), count);
    CString percentiles;
    // N5 is the loudness exceeded during 5 % of the time, so the values fall or stay equal from N1
    // to N95.
    percentiles.Format("Percentile: (N1 %.2f) (N5 %.2f) (N10 %.2f) (N50 %.2f) (N95 %.2f)", histogram.getExceeded(0.01),
                       histogram.getExceeded(0.05), histogram.getExceeded(0.1), histogram.getExceeded(0.5),
                       histogram.getExceeded(0.95));
    page.BR();
    LineBR(page, percentiles);

    analyser->WriteBandLevels(JoinPath(folder, "OneThirdVsTime.csv"));
    page.BR();
    LineBR(page, Written("Der zeitliche Verlauf der Terzpegel (max 10.000 Punkte)  wurde als Tabelle in die Datei "
                         "'%s' geschrieben",
                         "OneThirdVsTime.csv"));

    // Both vectors get the analyser's fixed pattern size because GetAveragePattern receives bare
    // pointers and no length. z becomes the x axis in Bark, mean the curve.
    const int points = CTimeVaryingLoudness::GetPatternSize();
    std::vector<float> z(static_cast<size_t>(points)), mean(static_cast<size_t>(points));
    analyser->GetAveragePattern(z.data(), mean.data());
    CFloatMatrix pattern;
    pattern.SetFromFloats(z.data(), mean.data(), points);
    pattern.m_title = "Average Specific Loudness";
    charts.createTimeChart2(nullptr, "specificLoudnessAVG.png", &pattern, "Average Specific Loudness", "Bark",
                            "Average Specific Loudness");
    page.H3("Average Specific Loudness");
    page.Image("specificLoudnessAVG.png");
    analyser->WriteAveragePattern(JoinPath(folder, "specificLoudnessAVG.csv"));
    page.BR();
    LineBR(page, Written("Die mittlere spezifischen Lautheit  wurde als Tabelle in die Datei '%s' geschrieben",
                         "specificLoudnessAVG.csv"));

    // The section appears when the calculation was switched on, its buffer exists and it gave at
    // least one result. The number of points is limited to the buffer's capacity: 1200 results
    // with a capacity of 1000 give a curve of 1000 points, so nothing is read past the end.
    const int impulses = analyser->m_impulsivenessCalculator.m_nResults;
    if (analyser->m_impulsivenessFlag && analyser->m_impulsiveness && impulses > 0) {
        const CString name = "Impulsiveness";
        page.WriteLine(" ");
        page.BR();
        page.H3("Zeitabhängiger Verlauf der Impulshaltigkeit");
        CFloatMatrix curve;
        curve.SetFromFloatsStep(analyser->m_impulsivenessCalculator.getHop(), analyser->m_impulsiveness,
                                impulses < analyser->m_capacity ? impulses : analyser->m_capacity);
        curve.m_title = name;
        charts.createTimeChart(nullptr, name + "VsTime.png", &curve, name, name);
        page.H3(name);
        page.Image(name + "VsTime.png");
        writeTimeCurveCSV(JoinPath(folder, name + "VsTime.csv"), &curve, name);
        page.BR();
        page.WriteLine(Written("Der zeitliche Verlauf der Impulshaltigkeit wurde als Tabelle in die Datei '%s' "
                               "geschrieben",
                               name + "VsTime.csv"));
    }
    page.Close();
    return 0;
}

// Runs the same steps for the three weightings, one after the other, on a page that
// writeLoudnessReport or another writer has already made.
int writeSPLvsTimeCharts(CString folder, CString pageName, CSPL_Statistics* statistics, double t0, double t1) {
    CHtmlWriter page;
    page.m_path = JoinPath(folder, pageName);
    page.OpenForAppend();
    // Pictures and tables go to the page's own folder, since the page refers to them by file name
    // alone.
    const CString pageFolder = page.GetFolder();
    CAudioFileReport charts;
    charts.m_reportFolder = pageFolder;
    charts.m_autoLevelRange = 1;
    struct Weighting {
        int index;
        const char* label;
        const char* picture;
    };
    // The array order is the order on the page, A, C, Z; the index is the number the statistics
    // use for the weighting, with Z at 0.
    const Weighting weightings[] = {{1, "SPL A F [dB]", "SPL_AF_VsTime.png"},
                                    {2, "SPL C F [dB]", "SPL_CF_VsTime.png"},
                                    {0, "SPL Z F [dB]", "SPL_ZF_VsTime.png"}};
    for (const Weighting& w : weightings) {
        CFloatMatrix curve;
        statistics->fillCurveSeconds(curve, spl_quantity::kFast, w.index, -1, t0, t1);
        // Converted before the chart and the table are written, so that both show decibels.
        curve.To20Log10();
        // Moves the curve to start at zero: with a first point at 12.5 s, a point at 14.0 s ends
        // up at 1.5 s. An empty curve has no first point to ask for.
        if (curve.GetColumns() > 0)
            curve.OffsetX(-curve.GetX(0));
        curve.m_title = w.label;
        charts.createTimeChart(nullptr, w.picture, &curve, w.label, w.label);
        page.H3(w.label);
        page.Image(w.picture);
        page.BR();
        // "SPL_AF_VsTime.png" becomes "SPL_AF_VsTime.csv", while the link is shown as "SPL A F
        // [dB].csv".
        const CString table = ChangeExtension(w.picture, "csv");
        curve.WriteXYCSV(JoinPath(pageFolder, table));
        page.Link(CString(w.label) + ".csv", table);
    }
    page.Close();
    return 0;
}
