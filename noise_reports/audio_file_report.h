#pragma once
// CAudioFileReport: the report-chart object. Every builder draws one chart of CFloatMatrix curves into an
// off-screen CPlotImage (the caller's, reset first, or one of its own for the call), saves it as PNG
// into the report folder and, with a page attached, writes its heading and image line there.
//
// Builders take the chart (may be null), the picture's file name, the curve or a list of curves, the
// title, then their own arguments, and return 0. A first curve without columns draws, saves and writes
// nothing. Level builders take linear amplitudes and raise the values below their floor in the
// caller's matrix.
#include "common/double_array.h"
#include "common/float_matrix.h"
#include "file_evaluation/settings/audio_file_report_settings.h"
#include "noise_reports/records/time_marker_list.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "platform/framework/time.h"

#include <memory>
#include <vector>

class CHtmlWriter;
class CPlotColors;
class CPlotElementList;
class CPlotImage;
class CSPL_Statistics;

class CAudioFileReport : public CAudioFileReport_settings {
public:
    CAudioFileReport();
    virtual ~CAudioFileReport();
    CAudioFileReport(const CAudioFileReport&) = delete;
    CAudioFileReport& operator=(const CAudioFileReport&) = delete;

    // The data start and the clock origin of later time charts.
    void setTimeRange(CTime start);
    CTime getStartTime() const { return m_dataOrigin; }
    CTime getClockOrigin() const { return m_clockOrigin; }
    bool isTimeRangeSet() const { return m_timeRangeSet > 0; }

    // Plot and frame background: white, or DCDCDC and C8C8C8 with m_whiteBackground 0.
    void setBackgroundColors(CPlotImage* chart);
    // Time origin, logo, x and y ranges, curve 0's style, then savePictureToReport; 0.
    int finishChart(CPlotImage* chart, CString fileName, CString title);
    // Saves the finished chart under the report folder (the file name alone without one), with the
    // markers drawn into time charts, and writes heading and image line into the page; 0.
    int savePictureToReport(CPlotImage* chart, CString fileName, CString title);
    void drawTimeMarkers(CPlotImage* chart, CTimeMarkerList& markers, CPlotElementList& elements);
    void applyChartColors(CPlotImage* chart) { setBackgroundColors(chart); }

    // Time charts
    void setupTimeChart(CPlotImage* chart, CFloatMatrix* curve, CString yLabel);
    // Seconds (" [s]") up to a span of 300 s, clock time beyond.
    int createTimeChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve, CString title,
                        CString yLabel);
    int createTimeChart2(CPlotImage* chart, CString fileName, CFloatMatrix* curve, CString title,
                         CString xLabel, CString yLabel);
    // Floored at the maximum - 120 dB (m_levelMin with m_autoLevelRange 0).
    int createLevelTimeChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve, CString title,
                             CString yLabel);
    int createSPLChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve, CString title);
    int createLevelChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve, CString title);
    // Several curves with a legend, floored at the smallest minimum - 5 dB; -1 for an empty list.
    int createMultiLevelTimeChart(CPlotImage* chart, CString fileName, const CFloatMatrixPtrArray& curves,
                                  CString title, CString yLabel);
    int createTimeCurvesChart(CPlotImage* chart, CString fileName, const CFloatMatrixPtrArray& curves,
                              CString title, CString yLabel) {
        return createMultiLevelTimeChart(chart, fileName, curves, title, yLabel);
    }
    int createBandTimeChart(CPlotImage* chart, CFloatMatrix* curve, CString title, CString fileName) {
        return createLevelTimeChart(chart, fileName, curve, title, "dB");
    }

    // Spectrum and band charts
    // Bars; the automatic range spans the outer band edges.
    int createRTAChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve, CString title);
    int createBandSpectrumChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve, CString title) {
        return createRTAChart(chart, fileName, curve, title);
    }
    int createSpectrumChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve, CString title);
    int createSpectrumChartScaled(CPlotImage* chart, CString fileName, CFloatMatrix* curve, CString title);
    // The first curve as bars, the others as lines.
    int createBandOverlayChart(CPlotImage* chart, CString fileName, const CFloatMatrixPtrArray& curves,
                               CString title);
    // 750 x 750, 45 .. 5500 Hz, the data range widened by 15 dB.
    int createBandChart(CPlotImage* chart, CString fileName, const CFloatMatrixPtrArray& curves,
                        CString title);
    int createSpectrumCurvesChart(CPlotImage* chart, CString fileName, const CFloatMatrixPtrArray& curves,
                                  CString title) {
        return createBandChart(chart, fileName, curves, title);
    }
    // 750 x 750, 45 .. 5500 Hz, 60 dB around the reference's middle band (reference may be null).
    int createReferenceCurveChart(CPlotImage* chart, CString fileName, CFloatMatrix* measured, CString title,
                                  CFloatMatrix* reference);
    int createReferenceCurveChart(CPlotImage* chart, CFloatMatrix* measured, CFloatMatrix* reference,
                                  CString title, CString fileName) {
        return createReferenceCurveChart(chart, fileName, measured, title, reference);
    }
    int createFFTChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve, CString title);
    int createFFTChart(CPlotImage* chart, CFloatMatrix* curve, CString fileName, CString title) {
        return createFFTChart(chart, fileName, curve, title);
    }
    // The spectrum with a red mark rising a tenth of the plot height at every tone frequency.
    int createToneChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve, CString title,
                        const CDoubleArray& tones);
    // The callers' last argument is 0 and has no meaning here.
    int createMarkedSpectrumChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve, CString title,
                                  const CDoubleArray& tones, int /*unused*/) {
        return createToneChart(chart, fileName, curve, title, tones);
    }

    // Room-acoustics charts, 750 x 750
    int createRT60Chart(CPlotImage* chart, CString fileName, const CFloatMatrixPtrArray& curves,
                        CString title);
    // Level over distance with its regression on ln r, Lp,A,S,4m and D2,S written into the chart.
    int createSpatialDecayChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve, CString title);
    int createDecayChart(CPlotImage* chart, CFloatMatrix* curve, CString title, CString fileName) {
        return createSpatialDecayChart(chart, fileName, curve, title);
    }
    // STI over distance with its regression line, rD and rP.
    int createSTIChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve, CString title);
    int createSTIChart(CPlotImage* chart, CFloatMatrix* curve, CString title, CString fileName) {
        return createSTIChart(chart, fileName, curve, title);
    }

    // Long-term level report: with a page attached, the zipped level table SPLvsTime.csv with its link,
    // the five level-over-time charts (with three or more wideband channels) and the two band spectra
    // of the whole recording; nothing without a stored block. The table goes into the page's folder,
    // the charts into the report folder. Returns 0.
    int writeSPLCharts(CSPL_Statistics* statistics);
    // "Report_" + the file's title beside it: "/m/x.y.spl" gets "/m/Report_x.y".
    static CString GetSPLReportFolder(const CString& statisticsFile);
    // The report of a statistics file into GetSPLReportFolder (created when missing), page "index.html";
    // writeSPLReport's result.
    int createSPLReport(CString statisticsFile);
    // Loads the file into an object of its own (first and limit handed to the loader unchanged, no
    // questions asked), then writes folder/pageName: the settings section, the TA Lärm section and
    // writeSPLCharts. A file that cannot be loaded gives the settings of an empty object. Returns 0.
    int writeSPLReport(CString statisticsFile, CString folder, CString pageName, int64_t first = -1,
                       int64_t limit = -1);

    int m_showLogo = 1;
    int m_whiteBackground = 1;
    int m_logY = 0;
    CString m_pageName;
    CString m_reportFolder;
    CHtmlWriter* m_htmlPage = nullptr; // not owned
    CTimeMarkerList m_markers;
    CTime m_clockOrigin{1977, 2, 12, 1, 1, 2};
    CTime m_dataOrigin{1977, 2, 12, 1, 1, 2};
    int m_timeRangeSet = 0;
    double m_clockOffset = 0.0; // s

private:
    // Steps 2 and 3 of every builder: the caller's chart reset for a new picture, or a new one that
    // release owns, and the curve handed to it; null (nothing to draw) for a curve without columns.
    CPlotImage* beginChart(CPlotImage* chart, CFloatMatrix* curve, std::unique_ptr<CPlotImage>& release);
    // A reused chart as a new one: no overlays, annotations, axis labels, clock axis or legend of the
    // last picture (their curves may be gone), 800 x 600.
    void resetChart(CPlotImage* chart);
    // The band bar charts: with edgeRange the automatic range spans the band edges (the two automatic
    // switches saved and restored), short band labels, value scaling reset.
    int createBandBars(CPlotImage* chart, CString fileName, CFloatMatrix* curve, CString title,
                       bool edgeRange, bool shortLabels, bool resetScaling);
    // The level floor of the level-over-time charts: the maximum - 120 dB, or m_levelMin.
    void raiseToLevelFloor(CFloatMatrix* curve);
    // The common set-up of the two charts over distance, 750 x 750, and their legend and finish.
    void setupDistanceChart(CPlotImage* chart, CString yLabel);
    int finishDistanceChart(CPlotImage* chart, CString fileName, CFloatMatrix* curve, CString title);
    // The fixed frequency range of the outer band edges of the curve's first and last band.
    void setBandEdgeRange(const CFloatMatrix* curve);
    // The x range of the axis mode: automatic or the fixed range.
    void applyXRange(CPlotImage* chart);
    // Common set-up of the frequency charts: display members, colours, labels.
    void setupFrequencyChart(CPlotImage* chart, CString yLabel);
    // Each further non-null curve as an overlay line in the default colour of its index.
    void addOverlayCurves(CPlotImage* chart, const CFloatMatrixPtrArray& curves, const CPlotColors& colors);
    // One legend entry per list entry (colours of roles 64 + i, the curves' names, an empty label for a
    // null entry), curve 0 recoloured, the legend on.
    void setLegend(CPlotImage* chart, const CFloatMatrixPtrArray& curves, int width,
                   const CPlotColors& colors);
    CPlotImage* addOverlayLine(CPlotImage* chart, CFloatMatrix* curve, COLORREF color);
    void addText(CPlotImage* chart, double x, double y, CString text);
    // A curve the builder makes itself (regression lines, marks); kept until the next builder call.
    CFloatMatrix* newCurve();

    std::vector<std::unique_ptr<CFloatMatrix>> m_ownCurves;
};
