/*
 * Turns the logger's statistics and the analyser's meter values into sections of the level,
 * vibrometer and sound-power reports. The result array passed in starts with the widebands and
 * goes on with the bands, so band j is found at Widebands(logger) + j, and energy sums are divided
 * by a sample count before they become levels. Amplitudes go through Db20, energies through Db10.
 * Short tables are built as one text by BandTableText, while the time tables are written row by
 * row and closed by the function that opened them. No state is kept between calls.
 */
#include "noise_reports/level_report_sections.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/decimal_comma.h"
#include "common/float_matrix.h"
#include "common/html_tables.h"
#include "common/html_writer.h"
#include "common/path_helpers.h"
#include "common/text_format.h"
#include "dsp/weighting_power.h"
#include "logging/spl_meter.h"
#include "logging/spl_statistics.h"
#include "logging/spl_statistics_result.h"
#include "logging/terzanalyzer.h"
#include "texts/lang_string.h"

namespace {

constexpr int kTextWidebandStatistics = 1000809;
constexpr int kTextWeighting = 1000294;
constexpr int kTextPeak = 1000025;
constexpr int kTextNoTimeWeighting = 1000810;
constexpr int kTextFrequency = 1000030;
constexpr int kTextTime = 1000031;
constexpr int kTextDate = 1000680;
constexpr int kTextClock = 1000681;
// Indices of the A meter's Fast percentiles (0.1, 1, 5, 10, 50, 90, 95, 99 % exceeded).
constexpr int kPercentile0_1 = 0, kPercentile1 = 1, kPercentile5 = 2, kPercentile95 = 6;

const char kTableHead[] =
    "<TABLE border=\"1\" cellpadding=\"4\" bordercolordark=\"#666666\" bordercolorlight=\"#999999\">\n";

// For amplitudes: 2.0 gives 6.0 dB. Zero gives minus infinity, which is passed on to the
// formatting.
double Db20(double v) {
    return 20.0 * std::log10(v);
}

// For energies, that is squared amplitudes: 4.0 gives the same 6.0 dB. Using the wrong one of the
// two helpers doubles or halves the level.
double Db10(double v) {
    return 10.0 * std::log10(v);
}

// Clamped because the count serves both as a loop bound and as the offset of the first band in the
// result array.
int Widebands(const CSPL_Statistics& s) {
    return std::clamp(s.m_data.m_nWidebandsAllocated, 0, CSPL_Statistics::kWidebandMeters);
}

int Bands(const CSPL_Statistics& s) {
    return std::clamp(s.getNumberOfBands(), 0, CSPL_Statistics::kBandMeters);
}

// A difference of levels that rounds to zero is shown as 0.0, never as -0.0.
double Difference(double a, double b) {
    // The limit is half of the last digit shown: 54.02 - 54.05 gives -0.03, which one decimal
    // would print as -0.0. A NaN difference fails the test and is passed on.
    const double d = a - b;
    return std::fabs(d) < 0.05 ? 0.0 : d;
}

// Leaves the TABLE element open; BandTableText closes it, and the time tables close theirs after
// the last row.
CString TableHeader(const CString* titles, int columns) {
    CString text = kTableHead;
    text += "<TR>\n";
    for (int c = 0; c < columns; ++c) {
        CString cell;
        cell.Format("<TD> %s </TD>\n", titles[c].GetString());
        text += cell;
    }
    text += "</TR>\n";
    return text;
}

CString Row(const CString* cells, int columns) {
    CString text = "<TR>\n";
    for (int c = 0; c < columns; ++c)
        text += "<TD>" + cells[c] + "</TD>\n";
    return text + "</TR>\n";
}

} // namespace

bool LevelReportTaktmax(double fastInterval, int64_t blocks) {
    // An interval of exactly 5 s and a duration of exactly 12 s still qualify: 96 blocks of 0.125
    // s pass, 95 blocks (11.875 s) do not. Since both tests are negated, a NaN interval passes
    // too; rewriting them as plain comparisons would change that.
    return !(fastInterval > 5.0) && !(static_cast<double>(blocks) * fastInterval < 12.0);
}

double ResultCount(const CSPL_StatisticsResult& result) {
    // The 1 for an empty result keeps the divisions defined: a zero sum stays 0 and becomes minus
    // infinity instead of NaN.
    return result.totalSamples > 0 ? static_cast<double>(result.totalSamples) : 1.0;
}

CString BandTableText(const CString* titles, int columns, const CString* cells, int rows) {
    // The cells hold the rows one after another, so with 4 columns row 2 starts at cell 8. The
    // caller has to supply rows * columns cells.
    CString text = TableHeader(titles, columns);
    for (int r = 0; r < rows; ++r)
        text += Row(cells + static_cast<ptrdiff_t>(r) * columns, columns);
    return text + "</TABLE>\n";
}

void writeOverloadNote(CHtmlWriter& page, const CSPL_Statistics& logger) {
    const CSPL_Statistics_data& d = logger.m_data;
    if (!d.m_nClippingIndicator || d.m_nOverloads <= 0)
        return;
    CString text;
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break, the b of the next word would become part of \x9C.
    text.Format("Hinweis: Es sind w\xC3\xA4hrend der Messung \xC3\x9C"
                "bersteuerungen aufgetreten.(%fdB;%lli)",
                d.m_dOverloadLevel, static_cast<long long>(d.m_nOverloads));
    page.H3(text);
}

void writeLevelReportTaLaerm(CHtmlWriter& page, const CTerzanalyzer& analyser, bool taktmax) {
    // Meter 1 is read as the A weighting and meter 2 as C, so both need a higher count than their
    // index. Where a meter is absent, -1e99 takes the place of its level and goes to FormatLevel
    // like any other value.
    const CSPL_Meter* a = analyser.widebandCount > 1 ? analyser.widebandMeters[1] : nullptr;
    const CSPL_Meter* c = analyser.widebandCount > 2 ? analyser.widebandMeters[2] : nullptr;
    const double laeq = a ? Db20(a->getValue(5)) : -1e99;
    const double lceq = c ? Db20(c->getValue(5)) : -1e99;
    const double lafteq = a ? Db20(a->taktRms) : -1e99;
    CStringArray names, values;
    // Adds to both lists at once, so names and values stay aligned in the table even when rows are
    // left out.
    auto row = [&](const char* name, double level) {
        names.Add(name);
        values.Add(FormatLevel(level));
    };
    row("LAeq", laeq);
    row("LCeq", lceq);
    row("LCeq-LAeq", Difference(lceq, laeq));
    // A measurement that LevelReportTaktmax turned down gets neither this row nor the LAFteq-LAeq
    // row below.
    if (taktmax)
        row("LAFteq", lafteq);
    row("LCpeak", c ? Db20(c->getPeak()) : -1e99);
    row("LAFmax", a ? Db20(a->getValue(12)) : -1e99);
    if (taktmax)
        row("LAFteq-LAeq", Difference(lafteq, laeq));
    // Subtracting 0.0 serves only the rounding in Difference: a ratio of 0.999 is -0.009 dB and is
    // shown as 0.0.
    row("LAPeq", a ? Difference(Db20(a->taktRatio), 0.0) : -1e99);
    row("LA95", a ? Db20(a->percentiles[kPercentile95]) : -1e99);
    page.H1("TA_L\xC3\xA4rm Parameter");
    page.WriteLineBR(HtmlTable2Texts(names, values, "TA L\xC3\xA4rm", "dB"));

    CStringArray pNames, pValues;
    const struct {
        const char* name;
        int index;
    } percentiles[] = {
        {"LAF95", kPercentile95}, {"LAF5", kPercentile5}, {"LAF1", kPercentile1}, {"LAF0.1", kPercentile0_1}};
    // Each percentile is the level exceeded for that share of the time, so LAF95 is the lowest of
    // the four and LAF0.1 the highest.
    for (const auto& p : percentiles) {
        pNames.Add(p.name);
        pValues.Add(FormatLevel(a ? Db20(a->percentiles[p.index]) : -1e99));
    }
    page.H1("Perzentile A F");
    page.WriteLineBR(HtmlTable2Texts(pNames, pValues, "Perzentile", "dB"));
}

void writeLevelReportWidebandStatistics(CHtmlWriter& page, const CSPL_Statistics& logger,
                                        const CSPL_StatisticsResult* results) {
    page.H1(GetLangString(kTextWidebandStatistics));
    // The sample count of result 0 is the divisor for all widebands.
    const double n = ResultCount(results[0]);
    for (int k = 0; k < Widebands(logger); ++k) {
        const CSPL_StatisticsResult& r = results[k];
        page.H2(GetLangString(kTextWeighting) + ":" +
                GetWeightingName(logger.m_data.m_widebandConfig[k].weighting));
        CString text;
        // The summed energy becomes a mean before the logarithm: 400 over 100 samples is 4, or 6.0
        // dB. The minima and maxima below are amplitudes and therefore take Db20.
        text.Format("LEQ:  %.1fdB", Db10(r.sum.energyBlock / n));
        page.WriteLineBR(text);
        text.Format("SPL (Fast): min: %.1fdB max: %.1fdB", Db20(r.minimum.rmsFast), Db20(r.maximum.rmsFast));
        page.WriteLineBR(text);
        text.Format("SPL (Slow): min: %.1fdB max: %.1fdB", Db20(r.minimum.rmsSlow), Db20(r.maximum.rmsSlow));
        page.WriteLineBR(text);
        text.Format("%s (%s):  %.1fdB", GetLangString(kTextPeak).GetString(),
                    GetLangString(kTextNoTimeWeighting).GetString(), Db20(r.maximum.splMax));
        page.WriteLineBR(text);
    }
    page.BR();
}

void writeLevelReportBandTable(CHtmlWriter& page, const CSPL_Statistics& logger,
                               const CSPL_StatisticsResult* results) {
    const int bands = Bands(logger);
    // Leaves before the heading is formed, which would otherwise name an octave fraction for bands
    // that do not exist.
    if (bands == 0) {
        page.H1("Es sind keine Spektraldaten enthalten");
        return;
    }
    CString heading;
    heading.Format("Statistiken 1/%i Oktav", logger.getBandsPerOctave());
    page.H1(heading + " " + GetLangString(kTextWeighting) + ":" +
            GetWeightingName(logger.m_data.m_bands.weighting));
    const CString titles[] = {GetLangString(kTextFrequency) + " [Hz]", "LEQ(Z)[dB]", "LEQ(A)[dB]",
                              "LEQ(C)[dB]"};
    const double n = ResultCount(results[0]);
    const int widebands = Widebands(logger);
    std::vector<CString> cells;
    // With 3 widebands, band 0 is result 3. The second condition ends the loop at the end of the
    // result array should both counts together reach past it.
    for (int j = 0; j < bands && widebands + j < CSPL_Statistics::kResults; ++j) {
        const double f = logger.getBandCenter(j);
        const double e = results[widebands + j].sum.energyBlock / n;
        CString centre;
        // Whole hertz only: a centre of 31.5 prints as 32. The CSV file keeps one decimal.
        centre.Format("%.0f", f);
        cells.push_back(centre);
        cells.push_back(FormatLevel(Db10(e)));
        // A and C levels are derived from the band energy, not measured: the energy is multiplied
        // by the weighting's power factor at the band centre, so a factor of 0.1 lowers the level
        // by 10 dB. This takes one factor for the whole width of the band and presumes that the
        // logger's bands are unweighted, as the Z title says.
        cells.push_back(FormatLevel(Db10(AWeightingPower(f) * e)));
        cells.push_back(FormatLevel(Db10(CWeightingPower(f) * e)));
    }
    page.WriteLineBR(BandTableText(titles, 4, cells.data(), static_cast<int>(cells.size() / 4)));
}

int writeBandLevelCsv(const CString& folder, const CString& quantity, const CSPL_Statistics& logger,
                      const CSPL_StatisticsResult* results) {
    CString name;
    name.Format("statistic_%s_octave_%i.csv", quantity.GetString(), logger.getBandsPerOctave());
    FILE* file = std::fopen(JoinPath(folder, name).GetString(), "w");
    // A file that cannot be created gives -1 and writes nothing; a logger without bands still
    // leaves an empty file and gives 0.
    if (!file)
        return -1;
    const double n = ResultCount(results[0]);
    const int widebands = Widebands(logger);
    for (int j = 0; j < Bands(logger) && widebands + j < CSPL_Statistics::kResults; ++j) {
        CString centre;
        centre.Format("%.1fHz", logger.getBandCenter(j));
        // The decimal comma would split the field in a comma-separated file, which is why both
        // fields are written in quotes.
        ApplyDecimalComma(centre);
        const CString level = FormatLevel(Db10(results[widebands + j].sum.energyBlock / n));
        std::fprintf(file, "\"%s\",\"%s\"\n", centre.GetString(), level.GetString());
    }
    std::fclose(file);
    return 0;
}

void BlockClockTexts(const CSPL_Statistics& logger, double t, CString& date, CString& clock) {
    // A time that is not finite counts as 0, because it could not be converted to time_t.
    // Fractions are cut off, so blocks at 2.125 s and 2.875 s show the same clock time.
    const double seconds = std::isfinite(t) ? std::floor(t) : 0.0;
    const CTime at = logger.m_data.m_startTimeBlock + CTimeSpan(static_cast<time_t>(seconds));
    date.Format("%i.%i.%i", at.GetDay(), at.GetMonth(), at.GetYear());
    // Numbers are not padded: five minutes and three seconds past nine reads 9:5:3.
    clock.Format("%i:%i:%i", at.GetHour(), at.GetMinute(), at.GetSecond());
}

void writeLevelTimeTable(CHtmlWriter& table, const CSPL_Statistics& logger, const CFloatMatrix* taktmax) {
    table.H1("Pegel-Zeitverl\xC3\xA4"
             "ufe");
    std::vector<CString> titles = {GetLangString(kTextTime) + " [s]",
                                   GetLangString(kTextDate),
                                   GetLangString(kTextClock),
                                   "LEQ(A)[dB]",
                                   "LEQ(C)[dB]",
                                   "SPL F (A)[dB]"};
    if (taktmax)
        titles.push_back("LAFT5s[dB]");
    const int columns = static_cast<int>(titles.size());
    // Header and rows share this column count, 6 or 7. The cells array in the loop has room for
    // seven, so a further title needs a larger array as well.
    table.WriteLine(TableHeader(titles.data(), columns));
    const double dt = logger.m_data.m_dIntervalFast;
    const int64_t blocks = logger.m_data.m_nDataBlocksCnt.load();
    int64_t point = 0;
    const int64_t points = taktmax ? taktmax->m_columns : 0;
    for (int64_t i = 0; i < blocks; ++i) {
        const double t = static_cast<double>(i) * dt;
        CString cells[7];
        cells[0].Format("%.3f", t);
        ApplyDecimalComma(cells[0]);
        BlockClockTexts(logger, t, cells[1], cells[2]);
        cells[3] = FormatLevel(Db20(logger.getBlockValue(CSPL_Statistics::kValueRms, i, 1, -1)));
        cells[4] = FormatLevel(Db20(logger.getBlockValue(CSPL_Statistics::kValueRms, i, 2, -1)));
        cells[5] = FormatLevel(Db20(logger.getBlockValue(CSPL_Statistics::kValueFast, i, 1, -1)));
        if (taktmax) {
            // Moves on when the current point's time has been reached, by at most one point per
            // row, and stays on the last point. With points at 5, 10 and 15 s, rows before 5 s
            // show the first and the row at 5 s shows the second. One step per row is enough as
            // long as the block interval is no longer than the spacing of the points.
            if (point < points - 1 && !(taktmax->GetX(point) > t))
                ++point;
            // A matrix without points is not read; the column then shows the level of 0.0, which
            // is minus infinity.
            cells[6] = FormatLevel(Db20(points > 0 ? taktmax->Get(point, 0) : 0.0));
        }
        // Each row is written at once, so the text of a long measurement is not gathered in one
        // string here.
        table.WriteText(Row(cells, columns).GetString());
    }
    table.WriteText("</TABLE>\n");
    table.BR();
}

void writeVibrometerWidebandStatistics(CHtmlWriter& page, const CSPL_Statistics& logger,
                                       const CSPL_StatisticsResult* results, const CString& unit) {
    page.H1(GetLangString(kTextWidebandStatistics));
    page.H2(GetLangString(kTextWeighting) + ":" +
            GetWeightingName(logger.m_data.m_widebandConfig[0].weighting));
    // Result 0 and configuration 0 are read without a check, so the caller must have a first
    // wideband.
    const CSPL_StatisticsResult& r = results[0];
    const double mean = r.sum.energyBlock / ResultCount(r);
    const char* u = unit.GetString();
    CString text;
    // The mean is a squared value, and its root brings it back to the unit: 4.0 prints as 6.0 dB
    // and 2.000. The levels here are relative to one unit, so 0 dB stands for 1.000.
    text.Format("RMS:  %.1fdB %.3f%s", Db10(mean), std::sqrt(mean), u);
    page.WriteLineBR(text);
    text.Format("RMS (Fast): min: %.1fdB max: %.1fdB", Db20(r.minimum.rmsFast), Db20(r.maximum.rmsFast));
    page.WriteLineBR(text);
    text.Format("RMS (Fast): min: %.3f%s max: %.3f%s", r.minimum.rmsFast, u, r.maximum.rmsFast, u);
    page.WriteLineBR(text);
    text.Format("RMS (Slow): min: %.1fdB max: %.1fdB", Db20(r.minimum.rmsSlow), Db20(r.maximum.rmsSlow));
    page.WriteLineBR(text);
    text.Format("RMS (Slow): min: %.3f%s max: %.3f%s", r.minimum.rmsSlow, u, r.maximum.rmsSlow, u);
    page.WriteLineBR(text);
    text.Format("%s (%s):  %.1fdB %.3f%s", GetLangString(kTextPeak).GetString(),
                GetLangString(kTextNoTimeWeighting).GetString(), Db20(r.maximum.splMax), r.maximum.splMax, u);
    page.WriteLineBR(text);
    page.BR();
}

void writeVibrometerBandTable(CHtmlWriter& page, const CSPL_Statistics& logger,
                              const CSPL_StatisticsResult* results, const CString& unit) {
    const int bands = Bands(logger);
    if (bands == 0) {
        page.H1("Es sind keine Spektraldaten enthalten");
        return;
    }
    CString heading;
    heading.Format("Statistiken 1/%i Oktav", logger.getBandsPerOctave());
    page.H1(heading + " " + GetLangString(kTextWeighting) + ":" +
            GetWeightingName(logger.m_data.m_bands.weighting));
    CString dbTitle, linearTitle;
    dbTitle.Format("RMS %s [dB]", unit.GetString());
    linearTitle.Format("RMS %s", unit.GetString());
    const CString titles[] = {GetLangString(kTextFrequency) + " [Hz]", dbTitle, linearTitle};
    const double n = ResultCount(results[0]);
    const int widebands = Widebands(logger);
    std::vector<CString> cells;
    for (int j = 0; j < bands && widebands + j < CSPL_Statistics::kResults; ++j) {
        const double e = results[widebands + j].sum.energyBlock / n;
        CString centre, linear;
        centre.Format("%.0f", logger.getBandCenter(j));
        // The root of the mean energy is the band's RMS value in the unit, next to the same
        // quantity in dB.
        linear.Format("%.3f", std::sqrt(e));
        cells.push_back(centre);
        cells.push_back(FormatLevel(Db10(e)));
        cells.push_back(linear);
    }
    page.WriteLineBR(BandTableText(titles, 3, cells.data(), static_cast<int>(cells.size() / 3)));
}

void writeVibrometerLevelTimeTable(CHtmlWriter& table, const CSPL_Statistics& logger, const CString& unit) {
    table.H1("Pegel-Zeitverl\xC3\xA4"
             "ufe");
    CString linearTitle;
    linearTitle.Format("RMS %s", unit.GetString());
    const CString titles[] = {GetLangString(kTextTime) + " [s]", GetLangString(kTextDate),
                              GetLangString(kTextClock), linearTitle};
    table.WriteLine(TableHeader(titles, 4));
    const double dt = logger.m_data.m_dIntervalFast;
    const int64_t blocks = logger.m_data.m_nDataBlocksCnt.load();
    for (int64_t i = 0; i < blocks; ++i) {
        const double t = static_cast<double>(i) * dt;
        CString cells[4];
        cells[0].Format("%.3f", t);
        ApplyDecimalComma(cells[0]);
        BlockClockTexts(logger, t, cells[1], cells[2]);
        // Exponent form keeps small amplitudes readable: 0.00002 appears as 2.000000e-05, where
        // three decimals would show 0.000.
        cells[3].Format("%e", logger.getBlockValue(CSPL_Statistics::kValueRms, i, 0, -1));
        table.WriteText(Row(cells, 4).GetString());
    }
    table.WriteText("</TABLE>\n");
    table.BR();
}

void writeSoundPowerSettings(CHtmlWriter& page, const CSPL_Statistics& logger, int microphones,
                             double surface) {
    const CSPL_Statistics_data& d = logger.m_data;
    const int64_t blocks = d.m_nDataBlocksCnt.load();
    page.H1("Einstellungen");
    page.WriteLineBR("Beginn der Messung: " + d.m_startTime.Format("%A, %B %d, %Y %H:%M:%S"));
    CString text;
    text.Format("Anzahl der Datenpunkte: %i", static_cast<int>(blocks));
    page.WriteLineBR(text);
    page.WriteLineBR("Me\xC3\x9Fintervall: " + FormatDuration(d.m_dIntervalFast));
    // The duration is derived from the block count, not from clock times: 600 blocks of 0.125 s
    // give 75 s.
    page.WriteLineBR("Me\xC3\x9F"
                     "dauer: " +
                     FormatDuration(static_cast<double>(blocks) * d.m_dIntervalFast));
    page.BR();
    text.Format("Anzahl der Mikrofone: %i", microphones);
    page.WriteLineBR(text);
    text.Format("Me\xC3\x9F"
                "fl\xC3\xA4"
                "che: %.1fqm",
                surface);
    page.WriteLineBR(text);
    page.BR();
}

void writeSoundPowerStatistics(CHtmlWriter& page, const CSPL_Statistics& logger,
                               const CSPL_StatisticsResult* results) {
    page.H1(GetLangString(kTextWidebandStatistics));
    const double n = ResultCount(results[0]);
    const int widebands = Widebands(logger);
    // Only wideband 1 is reported. A logger with fewer widebands skips this part but still gets
    // the band table below.
    if (widebands > 1) {
        const CSPL_StatisticsResult& r = results[1];
        page.H2(GetLangString(kTextWeighting) + ":" +
                GetWeightingName(logger.m_data.m_widebandConfig[1].weighting));
        CString text;
        text.Format("LEQ:  %.1fdB", Db10(r.sum.energyBlock / n));
        page.WriteLineBR(text);
        text.Format("SPL (Fast):  %.1fdB  min: %.1fdB max: %.1fdB", Db20(r.sum.rmsFast),
                    Db20(r.minimum.rmsFast), Db20(r.maximum.rmsFast));
        page.WriteLineBR(text);
        text.Format("SPL (Slow):  %.1fdB  min: %.1fdB max: %.1fdB", Db20(r.sum.rmsSlow),
                    Db20(r.minimum.rmsSlow), Db20(r.maximum.rmsSlow));
        page.WriteLineBR(text);
        text.Format("Spitzenwert:  %.1fdB", Db20(r.maximum.splMax));
        page.WriteLineBR(text);
        page.BR();
    }
    // The fraction is fixed text here, not taken from getBandsPerOctave, so this section suits
    // only a logger with third-octave bands.
    page.H1("Statistiken 1/3 Oktav " + GetLangString(kTextWeighting) + ":" +
            GetWeightingName(logger.m_data.m_bands.weighting));
    const CString titles[] = {GetLangString(kTextFrequency) + " [Hz]", "LEQ [dB]"};
    std::vector<CString> cells;
    // Without bands the loop does not run and the table consists of its header row alone; unlike
    // the other band tables, this one writes no notice.
    for (int j = 0; j < Bands(logger) && widebands + j < CSPL_Statistics::kResults; ++j) {
        CString centre, level;
        centre.Format("%.0f", logger.getBandCenter(j));
        level.Format("%.1f", Db10(results[widebands + j].sum.energyBlock / n));
        cells.push_back(centre);
        cells.push_back(level);
    }
    page.WriteLineBR(BandTableText(titles, 2, cells.data(), static_cast<int>(cells.size() / 2)));
}
