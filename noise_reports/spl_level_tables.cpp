/*
 * Writes the stored blocks of a statistics object as text rows, one table into a file it opens
 * itself and one into a file the caller has open. Both functions take the block count once, turn
 * each block index into a time with the fast interval and format the linear block values through
 * Level. The clock-maximum column comes from a separate curve with its own time points, which a
 * small cursor object walks alongside the rows. The cursor keeps its place between calls, so rows
 * must be made in ascending time with one call per row.
 */
#include "noise_reports/spl_level_tables.h"

#include <cmath>
#include <cstdint>

#include "common/decimal_comma.h"
#include "common/float_matrix.h"
#include "common/text_format.h"
#include "logging/codes/spl_quantity_codes.h"
#include "logging/spl_statistics.h"
#include "noise_reports/report_sections.h"
#include "platform/framework/time.h"
#include "texts/lang_string.h"

namespace {

constexpr int kTextTime = 1000031;

// A linear value of 10 gives 20 dB and 0.1 gives -20 dB; zero gives minus infinity, which is
// handed on to FormatLevel.
CString Level(double linear) {
    return FormatLevel(20.0 * std::log10(linear));
}

// The 5-s clock-maximum curve of the A channel, stepped at most one point per row: the value shown on
// a row is that of the current point; a point whose time is not later than the row's time makes the
// next point current.
class CClockMaximumColumn {
public:
    explicit CClockMaximumColumn(CSPL_Statistics& s) { s.fillCurve(m_curve, spl_quantity::kTaktmax, 1, -1, -1, -1); }
    CString next(double t) {
        const int n = m_curve.GetColumns();
        if (n == 0)
            return Level(0.0);
        // With points at 5 s and 10 s, the row at 4.9 s shows the first and the row at 5.0 s
        // already the second. The last point is held for all later rows.
        if (m_point < n - 1 && m_curve.GetX(m_point) <= t)
            ++m_point;
        return Level(m_curve.Get(m_point, 0));
    }

private:
    CFloatMatrix m_curve;
    int m_point = 0;
};

CString TimeCell(double t) {
    CString text;
    text.Format("%.3f", t);
    ApplyDecimalComma(text);
    return text;
}

// The array must hold at least count cells; a smaller count leaves out the tail, which is how the
// LAFT5s column is dropped.
void WriteRow(FILE* file, const CString* cells, int count) {
    for (int i = 0; i < count; ++i)
        std::fprintf(file, "%s;", cells[i].GetString());
    std::fprintf(file, "\n");
}

} // namespace

void writeSPLvsTimeCSV(CString path, CSPL_Statistics& statistics) {
    FILE* f = std::fopen(path.GetString(), "w");
    if (!f)
        return;
    const bool clock = ShowsClockMaximum(statistics);
    CClockMaximumColumn laft5s(statistics);
    const CString heading[] = {GetLangString(kTextTime) + " [s]", "LEQ(A)[dB]", "LEQ(C)[dB]", "SPL F (A)[dB]",
                               "LAFT5s[dB]"};
    WriteRow(f, heading, clock ? 5 : 4);
    const double interval = statistics.m_data.m_dIntervalFast;
    // Read once, so blocks added during the export do not lengthen the table.
    const int64_t blocks = statistics.m_data.m_nDataBlocksCnt.load();
    for (int64_t b = 0; b < blocks; ++b) {
        // Multiplying the index, not adding up the interval, keeps rounding errors from growing:
        // at 0.125 s per block, block 8 is at 1.000 s.
        const double t = static_cast<double>(b) * interval;
        CString cells[5] = {TimeCell(t), Level(statistics.getBlockValue(CSPL_Statistics::kValueRms, b, 1, -1)),
                            Level(statistics.getBlockValue(CSPL_Statistics::kValueRms, b, 2, -1)),
                            Level(statistics.getBlockValue(CSPL_Statistics::kValueFast, b, 1, -1))};
        if (clock)
            cells[4] = laft5s.next(t);
        WriteRow(f, cells, clock ? 5 : 4);
    }
    std::fprintf(f, "\n");
    std::fclose(f);
}

void writePegelZeitRows(FILE* file, CSPL_Statistics& statistics) {
    if (!file)
        return;
    const CString heading[] = {"Zeit [s]",       "Datum_Uhrzeit",  "LEQ(Z)[dB]",     "LEQ(A)[dB]",
                               "LEQ(C)[dB]",     "SPL F (Z)[dB]",  "SPL F (A)[dB]",  "LAFT5s[dB]",
                               "LEQ(AU)[dB]",    "LEQ(US1)[dB]",   "SPL F (AU)[dB]", "SPL F (US1)[dB]"};
    WriteRow(file, heading, 12);
    const bool clock = ShowsClockMaximum(statistics);
    // The AU and US1 columns read channels 3 and 5, so at least six channels must be allocated.
    const bool weightingsU = statistics.m_data.m_nWidebandsAllocated >= 6;
    CClockMaximumColumn laft5s(statistics);
    const double interval = statistics.m_data.m_dIntervalFast;
    const int64_t blocks = statistics.m_data.m_nDataBlocksCnt.load();
    const CTime start = statistics.m_data.m_startTimeBlock;
    auto leq = [&](int64_t b, int w) { return Level(statistics.getBlockValue(CSPL_Statistics::kValueRms, b, w, -1)); };
    auto fast = [&](int64_t b, int w) {
        return Level(statistics.getBlockValue(CSPL_Statistics::kValueFast, b, w, -1));
    };
    for (int64_t b = 0; b < blocks; ++b) {
        const double t = static_cast<double>(b) * interval;
        // The cast drops the fraction of a second: at 1.875 s the date is the start plus 1 s.
        const CTime at = start + CTimeSpan(static_cast<time_t>(t));
        CString date;
        date.Format("%02i.%02i.%i %02i:%02i:%02i", at.GetDay(), at.GetMonth(), at.GetYear(), at.GetHour(),
                    at.GetMinute(), at.GetSecond());
        const CString none = "--";
        // The cursor moves on in every row, even when its value is then replaced by "--".
        const CString step = laft5s.next(t);
        const CString cells[12] = {TimeCell(t),
                                   date,
                                   leq(b, 0),
                                   leq(b, 1),
                                   leq(b, 2),
                                   fast(b, 0),
                                   fast(b, 1),
                                   clock ? step : none,
                                   weightingsU ? leq(b, 3) : none,
                                   weightingsU ? leq(b, 5) : none,
                                   weightingsU ? fast(b, 3) : none,
                                   weightingsU ? fast(b, 5) : none};
        WriteRow(file, cells, 12);
    }
    std::fprintf(file, "\n");
}
