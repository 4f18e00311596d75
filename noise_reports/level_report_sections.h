#pragma once
// The page sections of the level reports of the engine's logger (the level logger report, its
// vibrometer form and the sound-power report): the statistics of a whole measurement, its band tables
// and band-level file, and the level-time table with the clock time of every block.
#include <cstdint>

#include "platform/base/cstring.h"

class CFloatMatrix;
class CHtmlWriter;
class CSPL_Statistics;
class CSPL_StatisticsResult;
class CTerzanalyzer;

// The 5-s clock-maximum values are shown unless the fast interval is longer than 5 s or the measured
// time (blocks x interval) is shorter than 12 s.
bool LevelReportTaktmax(double fastInterval, int64_t blocks);

// "Hinweis: ... Übersteuerungen ..." when the logger noted overloads.
void writeOverloadNote(CHtmlWriter& page, const CSPL_Statistics& logger);
// The TA Lärm and percentile tables of the analyser's A and C meters (wideband channels 1 and 2).
void writeLevelReportTaLaerm(CHtmlWriter& page, const CTerzanalyzer& analyser, bool taktmax);
// The statistics of every wideband channel from the results of the whole measurement.
void writeLevelReportWidebandStatistics(CHtmlWriter& page, const CSPL_Statistics& logger,
                                        const CSPL_StatisticsResult* results);
// The band table with the Z, A and C equivalent levels, or the heading that says there are no bands.
void writeLevelReportBandTable(CHtmlWriter& page, const CSPL_Statistics& logger,
                               const CSPL_StatisticsResult* results);
// folder/statistic_<quantity>_octave_<bands per octave>.csv: one quoted centre and level per band; 0,
// or -1 when the file cannot be opened (it is skipped then).
int writeBandLevelCsv(const CString& folder, const CString& quantity, const CSPL_Statistics& logger,
                      const CSPL_StatisticsResult* results);
// The level-time table page: time, date, clock and the A and C equivalent and A fast levels of every
// block, with the clock maximum of the work curve when given.
void writeLevelTimeTable(CHtmlWriter& table, const CSPL_Statistics& logger, const CFloatMatrix* taktmax);
// The table text of one header row and rows of cells, as the band tables write it.
CString BandTableText(const CString* titles, int columns, const CString* cells, int rows);
// The value count of a whole-measurement result (at least 1).
double ResultCount(const CSPL_StatisticsResult& result);
// The clock time of block time t (s) from the block period's start: "d.m.yyyy" and "h:m:s".
void BlockClockTexts(const CSPL_Statistics& logger, double t, CString& date, CString& clock);

// The vibrometer forms, with U the unit text of the vibrometer's scale mode: the statistics of wideband
// channel 0 in dB and linear, the band table in dB and linear, and the level-time table with the
// linear equivalent level of channel 0 ("%e", never with a decimal comma).
void writeVibrometerWidebandStatistics(CHtmlWriter& page, const CSPL_Statistics& logger,
                                       const CSPL_StatisticsResult* results, const CString& unit);
void writeVibrometerBandTable(CHtmlWriter& page, const CSPL_Statistics& logger,
                              const CSPL_StatisticsResult* results, const CString& unit);
void writeVibrometerLevelTimeTable(CHtmlWriter& table, const CSPL_Statistics& logger, const CString& unit);

// The sound-power page: its settings lines with the surface, and the A-weighted wideband statistics
// and the band table of equivalent levels.
void writeSoundPowerSettings(CHtmlWriter& page, const CSPL_Statistics& logger, int microphones,
                             double surface);
void writeSoundPowerStatistics(CHtmlWriter& page, const CSPL_Statistics& logger,
                               const CSPL_StatisticsResult* results);
