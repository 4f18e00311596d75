#pragma once
// The replay of a block range's statistics into level meters and the meters' values into the level
// records of reports (wideband meters indexed 0 Z, 1 A, 2 C).
#include <cstdint>

class CLevelResult;
class CLevelSummary;
class CSPL_Meter;
class CSPL_Statistics;

// Fills the given meters (null entries are skipped) from the statistics of first..last: equivalent,
// maximum and peak levels, the merged detector records, for the A meter the clock-maximum levels and
// the eight percentiles of the Fast level. With summaryOnly the meters get only what
// fillLevelSummaryFromMeters and the band equivalent levels read (the rest of each meter's range
// values stays cleared), and only those parts of the block records are read.
void setResultDataMarkerGain(int64_t first, int64_t last, CSPL_Statistics& logger, CSPL_Meter* const* widebandMeters,
                             CSPL_Meter* const* bandMeters, bool ignoreMarkers, bool summaryOnly = false);
// The seven broadband values; nothing with fewer than two widebands, the C values need a C meter.
void fillLevelSummaryFromMeters(CSPL_Meter* const* widebandMeters, int widebandCount, CLevelSummary& summary);
void fillLevelResultFromMeters(CSPL_Meter* const* widebandMeters, int widebandCount, CLevelResult& result);
// Octave or third-octave centres and band equivalent levels from the band meters.
void fillLevelResultBands(const CSPL_Statistics& logger, CSPL_Meter* const* bandMeters, CLevelResult& result);
