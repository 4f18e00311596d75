#include "noise_reports/low_frequency_report_frame.h"

#include <algorithm>
#include <cmath>

#include "common/float_matrix.h"
#include "common/path_helpers.h"
#include "logging/codes/spl_quantity_codes.h"
#include "logging/spl_meter.h"
#include "logging/spl_statistics.h"
#include "noise_reports/audio_file_report.h"
#include "noise_reports/report_sections.h"
#include "noise_reports/terz_level_series.h"
#include "texts/lang_string.h"

namespace {

constexpr int kTextAverageThirdOctaves = 1000697;
constexpr int kTextThirdOctaveSpectrum = 1000865;
constexpr double kLargest = 1e9;
constexpr double kStandIn = -200.0;
constexpr int kMeterLeq = 5, kMeterFastMax = 12;

} // namespace

CLowFrequencyReportFrame::CLowFrequencyReportFrame(CAudioFileReport& report, CSPL_Statistics& statistics)
    : m_report(report), m_statistics(statistics) {}

CLowFrequencyReportFrame::~CLowFrequencyReportFrame() {
    if (m_page.m_file)
        m_page.Close();
    if (m_attached)
        m_report.m_htmlPage = m_previousPage;
}

int CLowFrequencyReportFrame::begin(const LowFrequencyReportTexts& texts, const double* mainBands, int bandCount,
                                    double startS, double stopS) {
    m_count = m_statistics.m_data.m_nDataBlocksCnt.load();
    m_interval = m_statistics.m_data.m_dIntervalFast;
    if (m_count <= 0)
        return 0;
    if (startS >= 0.0 && stopS > startS && m_interval > 0.0) {
        // Limited before the conversion so that no quotient overflows the integer.
        const double top = static_cast<double>(m_count - 1);
        m_first = static_cast<int64_t>(std::min(std::floor(startS / m_interval), top));
        m_last = static_cast<int64_t>(std::min(std::floor(stopS / m_interval), top));
        m_count = m_last - m_first + 1;
    }
    m_statistics.evaluateRange(m_first, m_last);

    m_page.m_title = "";
    m_page.m_path = m_report.m_reportFolder.IsEmpty() ? m_report.m_pageName
                                                      : JoinPath(m_report.m_reportFolder, m_report.m_pageName);
    m_page.Open();
    m_previousPage = m_report.m_htmlPage;
    m_report.m_htmlPage = &m_page;
    m_attached = true;
    m_page.H1(texts.title);
    createReportSection_TimeRange(m_page, m_statistics, m_first, m_last);

    if (m_statistics.getNumberOfBands() <= 0)
        return fail("Fehler: Die Messung enthält keine Spektral-Daten (Terzmessung)");
    if (m_statistics.getBandsPerOctave() != 3)
        return fail(texts.thirdOctaveMessage);
    if (m_statistics.findNearestBandIndex(texts.lowestBand) < 0)
        return fail(texts.lowestBandMessage);
    if (m_statistics.findNearestBandIndex(texts.extensionBand) < 0) {
        m_page.H1(texts.extensionNote);
        m_extension = false;
    }
    if (!(m_interval <= 1.0))
        return fail("Fehler: Das Messintervall (die zeitliche Auflösung) muss kleiner oder gleich 1s sein.");
    if (static_cast<double>(m_count) * m_interval < 11.0)
        return fail("Fehler: Die Messzeit muss länger als 11s sein");
    for (int b = 0; b < bandCount; ++b)
        if (m_statistics.findNearestBandIndex(mainBands[b]) < 0) {
            CString text;
            text.Format("Fehler: Die Messung enthält keine Daten für %.1fHz.", mainBands[b]);
            return fail(text);
        }
    return 1;
}

bool CLowFrequencyReportFrame::loadBands(CTerzLevelSeries& series, const double* centres, int bandCount,
                                         bool extensionList) {
    series.Init(static_cast<int>(m_count), bandCount);
    series.interval = m_interval;
    CFloatMatrix curve;
    int64_t leqFirst = m_first, leqLast = m_last;
    int leqRecords = 0;
    if (CSPL_Statistics::ClampRange(m_statistics.getUsableBlocks() - 1, leqFirst, leqLast))
        leqRecords = static_cast<int>(std::min<int64_t>(leqLast - leqFirst + 1, m_count));
    for (int b = 0; b < bandCount; ++b) {
        const int index = m_statistics.findNearestBandIndex(centres[b]);
        if (index < 0) { // a gap in the band table: no band of the statistics stands for this one
            CString text;
            text.Format("Fehler: Die Messung enthält keine Daten für %.1fHz.", centres[b]);
            fail(text);
            return false;
        }
        // The band's LEQ of each record (the logger's LEQ curve codes are those of its wideband channels).
        for (int r = 0; r < leqRecords; ++r) {
            const double v = static_cast<float>(
                m_statistics.getBlockValue(CSPL_Statistics::kValueRms, leqFirst + r, -1, index));
            if (std::isnan(v)) {
                fail("Fehler: Die Messung enthält keine LEQ Daten für die einzelnen Terzbänder");
                return false;
            }
            if (v < 0.0 || v > kLargest) {
                fail("Fehler: Die Messung enthält ungültige LEQ Daten für die einzelnen Terzbänder");
                return false;
            }
            series.SetLeq(v == 0.0 ? kStandIn : 20.0 * std::log10(v), b, r);
        }
        m_statistics.fillCurve(curve, spl_quantity::kPeakFast, -1, index, m_first, m_last);
        const int m = static_cast<int>(std::min<int64_t>(curve.GetColumns(), m_count));
        const float* values = curve.GetRow(0);
        for (int r = 0; r < m && values; ++r) {
            const double v = values[r];
            if (std::isnan(v)) {
                fail("Fehler: Die Messung enthält keine Maximaldaten für die einzelnen Terzbänder");
                return false;
            }
            if (extensionList && v > kLargest) {
                CString text;
                text.Format("Fehler: Die Messung enthält ungültige Maximaldaten für die einzelnen Terzbänder "
                            "(Band %.1fHz %i (sample idx) :%f  bandIDX %i)",
                            centres[b], r, v, index);
                fail(text);
                return false;
            }
            series.SetMax(v <= 0.0 || v > kLargest ? kStandIn : 20.0 * std::log10(v), b, r);
        }
    }
    return true;
}

int CLowFrequencyReportFrame::finish() {
    CFloatMatrix curve;
    if (m_statistics.m_data.m_nWidebandsAllocated >= 3) {
        m_page.H1("Pegel-Zeitverläufe");
        CString title = "SPL A Fast";
        if (m_interval > 0.125)
            title.Format("SPL A Fast Intervall=%.1fs", m_interval);
        m_statistics.fillCurve(curve, spl_quantity::kFast, 1, -1, m_first, m_last);
        m_report.createSPLChart(nullptr, "SPL_A_Fast.png", &curve, title);
        m_statistics.fillCurve(curve, spl_quantity::kFast, 2, -1, m_first, m_last);
        m_report.createSPLChart(nullptr, "SPL_C_fast.png", &curve, "SPL C Fast");
    }
    m_page.H1("Terzspektren");
    m_page.H2("Mittleres Terzspektrum ohne Bewertung");
    m_statistics.fillCurve(curve, spl_quantity::kBandLeq, -1, -1, m_first, m_last);
    m_report.createBandSpectrumChart(nullptr, "RTA_Z.png", &curve, GetLangString(kTextAverageThirdOctaves));
    m_page.H2("Terzspektrum Peak Fast ohne Bewertung");
    m_statistics.fillCurve(curve, spl_quantity::kBandFastMax, -1, -1, m_first, m_last);
    m_report.createBandSpectrumChart(nullptr, "RTA_Peak_Fast.png", &curve,
                                     GetLangString(kTextThirdOctaveSpectrum) + " Peak Fast");
    m_page.Close();
    return 0;
}

int CLowFrequencyReportFrame::fail(const CString& message) {
    m_page.H1(message);
    m_page.Close();
    return -1;
}

double CLowFrequencyReportFrame::widebandLeq(int wideband) const {
    const CSPL_Meter* m = m_statistics.m_widebandMeters[wideband];
    return m ? m->getValue(kMeterLeq) : 0.0;
}

double CLowFrequencyReportFrame::widebandFastMax(int wideband) const {
    const CSPL_Meter* m = m_statistics.m_widebandMeters[wideband];
    return m ? m->getValue(kMeterFastMax) : 0.0;
}
