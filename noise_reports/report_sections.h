#pragma once
// The report sections of a loaded long-term statistics object: the settings with the time range, the
// TA Lärm parameters with percentiles and wideband statistics, and the band statistics table. The
// meters hold what the last range evaluation put into them, so callers evaluate the range first.
#include <cstdint>

class CHtmlWriter;
class CSPL_Statistics;

// first and last are block indices, -1 for the whole recording; a first block above 0 adds the
// "Es wurde ein Ausschnitt gewählt" heading with the start and stop offsets.
void createReportSection_TimeRange(CHtmlWriter& page, CSPL_Statistics& statistics, int64_t first, int64_t last);
// Nothing with fewer than three wideband channels (0 Z, 1 A, 2 C).
void createReportSection_TALaerm(CHtmlWriter& page, CSPL_Statistics& statistics);
void createReportSection_Statistics(CHtmlWriter& page, CSPL_Statistics& statistics);

// Whether the 5-s clock-maximum values (LAFteq, LAFT5s) are shown: an interval of at most 5 s and a
// recording of at least 5 s.
bool ShowsClockMaximum(const CSPL_Statistics& statistics);
