#include "noise_reports/report_chart_pictures.h"

#include <algorithm>
#include <vector>

#include "building/reference/iso717_reference_curves.h"
#include "building/reference/measurement_kind.h"
#include "common/float_matrix.h"
#include "common/html_writer.h"
#include "logging/codes/spl_quantity_codes.h"
#include "logging/spl_statistics.h"
#include "noise_reports/audio_file_report.h"
#include "noise_reports/records/level_result.h"
#include "texts/lang_string.h"

namespace {

constexpr int kTextOctave = 1000041;
constexpr int kTextImpactLevel = 1000762;
constexpr int kTextReferenceCurve = 1000769;
constexpr int kTextLevelDifference = 1000772;
constexpr int kTextIsoLevelDifference = 1000870;

// The report-chart object of one picture: no page of its own, the page's folder, logo off.
void prepareReport(CAudioFileReport& report, CHtmlWriter* page) {
    report.m_showLogo = 0;
    report.m_whiteBackground = 1;
    report.m_reportFolder = page ? page->GetFolder() : CString();
}

void writeChartLines(CHtmlWriter* page, const CString& heading, const CString& fileName) {
    if (!page)
        return;
    page->H2(heading);
    page->Image(fileName);
}

void fillReferenceCurve(CFloatMatrix& curve, const double* reference, double singleNumber) {
    double values[kRatingBands];
    shiftReferenceCurve(reference, singleNumber, values);
    curve.SetFromDoubles(kRatingBandCentres, values, kRatingBands);
    curve.m_title = GetLangString(kTextReferenceCurve);
}

int referenceChart(CHtmlWriter* page, const CString& fileName, const float* frequencies, const float* values,
                   int count, double singleNumber, const CString& curveName, const double* reference,
                   const CString& heading) {
    CAudioFileReport report;
    prepareReport(report, page);
    CFloatMatrix measured, shifted;
    measured.SetFromFloats(frequencies, values, count > 0 && frequencies && values ? count : 0);
    measured.m_title = curveName;
    fillReferenceCurve(shifted, reference, singleNumber);
    writeChartLines(page, heading, fileName);
    return report.createReferenceCurveChart(nullptr, &measured, &shifted, heading, fileName);
}

std::vector<float> toFloats(const double* values, int count) {
    std::vector<float> out(static_cast<size_t>(count > 0 && values ? count : 0));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(values[i]);
    return out;
}

// A curve over distance drawn by one of the two open-plan office builders.
template <typename Builder>
int distanceChart(CHtmlWriter* page, const CString& fileName, const float* distances, const float* values,
                  int count, const CString& curveName, const CString& heading, Builder build) {
    CAudioFileReport report;
    prepareReport(report, page);
    CFloatMatrix curve;
    curve.SetFromFloats(distances, values, count > 0 && distances && values ? count : 0);
    curve.m_title = curveName;
    writeChartLines(page, heading, fileName);
    return build(report, curve);
}

} // namespace

int createAirborneSoundChartPNG(CHtmlWriter* page, CString fileName, const float* frequencies,
                                const float* values, int count, double singleNumber, CString curveName,
                                CString rating, int kind) {
    CString heading;
    heading.Format("%s %s dB",
                   GetLangString(isIsoMeasurementKind(kind) ? kTextIsoLevelDifference : kTextLevelDifference)
                       .GetString(),
                   rating.GetString());
    return referenceChart(page, fileName, frequencies, values, count, singleNumber, curveName,
                          kAirborneReferenceCurve, heading);
}

int createAirborneSoundChartD(CHtmlWriter* page, CString fileName, const double* frequencies,
                              const double* values, int count, double singleNumber, CString curveName,
                              CString rating, int kind) {
    const std::vector<float> f = toFloats(frequencies, count), v = toFloats(values, count);
    return createAirborneSoundChartPNG(page, fileName, f.data(), v.data(), static_cast<int>(f.size()),
                                       singleNumber, curveName, rating, kind);
}

int createImpactSoundChartPNG(CHtmlWriter* page, CString fileName, const float* frequencies,
                              const float* values, int count, double singleNumber, CString curveName,
                              CString heading) {
    CString title = heading;
    if (title.IsEmpty())
        title.Format("%s L'n dB", GetLangString(kTextImpactLevel).GetString());
    return referenceChart(page, fileName, frequencies, values, count, singleNumber, curveName,
                          kImpactReferenceCurve, title);
}

int createImpactSoundChartD(CHtmlWriter* page, CString fileName, const double* frequencies,
                            const double* values, int count, double singleNumber, CString curveName,
                            CString heading) {
    const std::vector<float> f = toFloats(frequencies, count), v = toFloats(values, count);
    return createImpactSoundChartPNG(page, fileName, f.data(), v.data(), static_cast<int>(f.size()),
                                     singleNumber, curveName, heading);
}

int createDecayChartPNG(CHtmlWriter* page, CString fileName, const float* distances, const float* levels,
                        int count, CString curveName) {
    const CString title = "Pegelabfall in dB";
    return distanceChart(page, fileName, distances, levels, count, curveName, title,
                         [&](CAudioFileReport& report, CFloatMatrix& curve) {
                             return report.createDecayChart(nullptr, &curve, title, fileName);
                         });
}

int createSTIChartPNG(CHtmlWriter* page, CString fileName, const float* distances, const float* values,
                      int count, CString curveName) {
    const CString title = "STI";
    return distanceChart(page, fileName, distances, values, count, curveName, title,
                         [&](CAudioFileReport& report, CFloatMatrix& curve) {
                             return report.createSTIChart(nullptr, &curve, title, fileName);
                         });
}

int createLevelResultRTAChartPNG(CHtmlWriter* page, const CLevelResult& record) {
    const CString fileName = "RTA_LEQ.png";
    CString heading;
    heading.Format("1/3-%s LEQ", GetLangString(kTextOctave).GetString());
    CAudioFileReport report;
    prepareReport(report, page);
    CFloatMatrix curve;
    curve.SetFromFloats(record.band3Centre, record.band3Value,
                        std::max(0, std::min(record.band3Count, CLevelResult::kThirdOctaves)));
    writeChartLines(page, heading, fileName);
    return report.createBandSpectrumChart(nullptr, fileName, &curve, heading);
}

int createRTALeqChartPNG(CHtmlWriter* page, CSPL_Statistics& statistics) {
    const CString fileName = "RTA_LEQ.png";
    CString heading;
    heading.Format("1/3-%s LEQ", GetLangString(kTextOctave).GetString());
    CAudioFileReport report;
    prepareReport(report, page);
    statistics.fillCurveAll(spl_quantity::kBandLeq, -1, -1);
    writeChartLines(page, heading, fileName);
    return report.createBandSpectrumChart(nullptr, fileName, &statistics.m_curve, heading);
}

int createRTALeqTimeChartPNG(CHtmlWriter* page, CSPL_Statistics& statistics) {
    const CString fileName = "RTA_LEQtime_Z.png";
    const CString heading = "LEQ-Z";
    CAudioFileReport report;
    prepareReport(report, page);
    statistics.fillCurveAll(spl_quantity::kLeqZ, -1, -1);
    writeChartLines(page, heading, fileName);
    return report.createBandTimeChart(nullptr, &statistics.m_curve, heading, fileName);
}
