#include "noise_reports/report_sections.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/html_tables.h"
#include "common/html_writer.h"
#include "common/text_format.h"
#include "dsp/weighting_power.h"
#include "logging/spl_meter.h"
#include "logging/spl_statistics.h"
#include "logging/spl_statistics_result.h"
#include "room/report_version_lines.h"
#include "texts/lang_string.h"

namespace {

constexpr int kTextSettings = 1000120;
constexpr int kTextMeasurementStart = 1000686;
constexpr int kTextBlockStart = 1000688;
constexpr int kTextDataPoints = 1000690;
constexpr int kTextInterval = 1000691;
constexpr int kTextDuration = 1000692;
constexpr int kTextCalibrationOffset = 1000693;
constexpr int kTextWidebandStatistics = 1000809;
constexpr int kTextWeighting = 1000294;
constexpr int kTextPeak = 1000025;
constexpr int kTextNoTimeWeighting = 1000810;
constexpr int kTextFrequency = 1000030;
// Indices of the A meter's Fast percentiles (0.1, 1, 5, 10, 50, 90, 95, 99 % exceeded).
constexpr int kPercentile0_1 = 0, kPercentile1 = 1, kPercentile5 = 2, kPercentile95 = 6;

const char* const kTimeFormat = "%A, %B %d, %Y %H:%M:%S";

double Db20(double v) {
    return 20.0 * std::log10(v);
}

int64_t BlockCount(const CSPL_Statistics& s) {
    return s.m_data.m_nDataBlocksCnt.load();
}

int WidebandCount(const CSPL_Statistics& s) {
    return std::clamp(s.m_data.m_nWidebandsAllocated, 0, CSPL_Statistics::kWidebandMeters);
}

// A difference of levels that rounds to zero is shown as 0.0, never as -0.0.
double Difference(double a, double b) {
    const double d = a - b;
    return std::fabs(d) < 0.05 ? 0.0 : d;
}

void Line(CHtmlWriter& page, const CString& text) {
    page.WriteLineBR(text);
}

} // namespace

bool ShowsClockMaximum(const CSPL_Statistics& statistics) {
    const double t = statistics.m_data.m_dIntervalFast;
    return t <= 5.0 && static_cast<double>(BlockCount(statistics)) * t >= 5.0;
}

void createReportSection_TimeRange(CHtmlWriter& page, CSPL_Statistics& statistics, int64_t first, int64_t last) {
    const CSPL_Statistics_data& d = statistics.m_data;
    const double t = d.m_dIntervalFast;
    const int64_t blocks = BlockCount(statistics);
    page.H1(GetLangString(kTextSettings));
    Line(page, GetLangString(kTextMeasurementStart) + ": " + d.m_startTime.Format(kTimeFormat));
    if (!(d.m_startTimeBlock == d.m_startTime))
        Line(page, GetLangString(kTextBlockStart) + ": " + d.m_startTimeBlock.Format(kTimeFormat));
    CString text;
    text.Format(": %i", static_cast<int>(blocks));
    Line(page, GetLangString(kTextDataPoints) + text);
    Line(page, GetLangString(kTextInterval) + ": " + FormatDuration(t));
    Line(page, GetLangString(kTextDuration) + ": " + FormatDuration(static_cast<double>(blocks) * t));
    text.Format(": %.1fdB", d.m_dCalibrationOffset);
    Line(page, GetLangString(kTextCalibrationOffset) + text);
    WriteReportVersionLines(page);
    page.BR();
    page.BR();
    if (first > 0) {
        page.H2("Es wurde ein Ausschnitt gewählt");
        Line(page, "Start Offset " + FormatDuration(static_cast<double>(first) * t));
        Line(page, "Stop  Offset " + FormatDuration(static_cast<double>(last) * t));
    }
}

void createReportSection_TALaerm(CHtmlWriter& page, CSPL_Statistics& statistics) {
    std::unique_ptr<CSPL_StatisticsResult[]> results(new CSPL_StatisticsResult[CSPL_Statistics::kResults]);
    statistics.computeStatistics(results.get(), -1, -1, false);
    const int widebands = WidebandCount(statistics);
    if (widebands < 3 || !statistics.m_widebandMeters[1] || !statistics.m_widebandMeters[2])
        return;
    const CSPL_Meter& a = *statistics.m_widebandMeters[1];
    const CSPL_Meter& c = *statistics.m_widebandMeters[2];
    const bool clockMaximum = ShowsClockMaximum(statistics);
    const double laeq = Db20(a.getValue(5));
    const double lceq = Db20(c.getValue(5));
    const double lafteq = Db20(a.taktRms);

    CStringArray names, values;
    auto row = [&](const char* name, double level) {
        names.Add(name);
        values.Add(FormatLevel(level));
    };
    row("LAeq", laeq);
    row("LCeq", lceq);
    row("LCeq-LAeq", Difference(lceq, laeq));
    if (clockMaximum)
        row("LAFteq", lafteq);
    row("LCpeak", Db20(c.getPeak()));
    row("LAFmax", Db20(a.getValue(12)));
    if (clockMaximum)
        row("LAFteq-LAeq", Difference(lafteq, laeq));
    row("LAPeq", Difference(Db20(a.taktRatio), 0.0));
    row("LA95", Db20(a.percentiles[kPercentile95]));
    page.H1("TA_Lärm Parameter");
    Line(page, HtmlTable2Texts(names, values, "TA Lärm", "dB"));

    CStringArray percentileNames, percentileValues;
    const struct {
        const char* name;
        int index;
    } percentiles[] = {{"LAF95", kPercentile95}, {"LAF5", kPercentile5}, {"LAF1", kPercentile1},
                       {"LAF0.1", kPercentile0_1}};
    for (const auto& p : percentiles) {
        percentileNames.Add(p.name);
        percentileValues.Add(FormatLevel(Db20(a.percentiles[p.index])));
    }
    page.H1("Perzentile A F");
    Line(page, HtmlTable2Texts(percentileNames, percentileValues, "Perzentile", "dB"));

    page.H1(GetLangString(kTextWidebandStatistics));
    const double samples = static_cast<double>(results[0].totalSamples);
    for (int j = 0; j < widebands; ++j) {
        const CSPL_StatisticsResult& r = results[j];
        page.H2(GetLangString(kTextWeighting) + ":" + GetWeightingName(statistics.m_data.m_widebandConfig[j].weighting));
        CString text;
        text.Format("LEQ:  %.1fdB", 10.0 * std::log10(r.sum.energyBlock / samples));
        Line(page, text);
        text.Format("SPL (Fast): min: %.1fdB max: %.1fdB", Db20(r.minimum.rmsFast), Db20(r.maximum.rmsFast));
        Line(page, text);
        text.Format("SPL (Slow): min: %.1fdB max: %.1fdB", Db20(r.minimum.rmsSlow), Db20(r.maximum.rmsSlow));
        Line(page, text);
        text.Format("%s (%s):  %.1fdB", GetLangString(kTextPeak).GetString(),
                    GetLangString(kTextNoTimeWeighting).GetString(), Db20(r.maximum.splMax));
        Line(page, text);
    }
}

void createReportSection_Statistics(CHtmlWriter& page, CSPL_Statistics& statistics) {
    const int bands = std::clamp(statistics.getNumberOfBands(), 0, CSPL_Statistics::kBandMeters);
    if (bands == 0) {
        page.H1("Es sind keine Spektraldaten enthalten");
        return;
    }
    CString heading;
    heading.Format("Statistiken 1/%i Oktav", statistics.getBandsPerOctave());
    page.H1(heading);
    CString table = "<TABLE border=\"1\" cellpadding=\"4\" bordercolordark=\"#666666\" bordercolorlight=\"#999999\">\n";
    table += "<TR>\n";
    const CString headings[] = {GetLangString(kTextFrequency) + " [Hz]", "LEQ(Z)[dB]", "LEQ(A)[dB]", "LEQ(C)[dB]",
                                "SPL FMAX(Z)[dB]"};
    for (const CString& h : headings)
        table += "<TD> " + h + " </TD>\n";
    table += "</TR>\n";
    for (int j = 0; j < bands; ++j) {
        const CSPL_Meter* m = statistics.m_bandMeters[j];
        const double f = statistics.getBandCenter(j);
        const double v = m ? m->getValue(5) : 0.0;
        const double energy = v * v;
        CString centre;
        centre.Format("%.0f", f);
        const CString cells[] = {centre, FormatLevel(10.0 * std::log10(energy)),
                                 FormatLevel(10.0 * std::log10(AWeightingPower(f) * energy)),
                                 FormatLevel(10.0 * std::log10(CWeightingPower(f) * energy)),
                                 FormatLevel(Db20(m ? m->fastMax : 0.0))};
        table += "<TR>\n";
        for (const CString& cell : cells)
            table += "<TD>" + cell + "</TD>\n";
        table += "</TR>\n";
    }
    table += "</TABLE>\n";
    Line(page, table);
}
