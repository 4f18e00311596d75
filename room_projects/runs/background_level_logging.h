#pragma once
// The background-noise level step of the room report runs: the engine's first channel analyser logs the
// room's noise in 0.125 s blocks for a given time, and its logger's level statistics go into the report.
// Called in the order Prepare, Start, (the run waits), Stop, Write.
#include <cstdint>

class CHtmlWriter;
class CSPL_Statistics;

// The blocks a step of the given seconds logs: seconds / 0.125, truncated; 0 for a time that is not a
// finite positive number.
int64_t BackgroundLevelBlocks(double seconds);

// The first channel's analyser and logger set up for the step (active, 0.125 s intervals, the blocks,
// no result yet, the engine's calibration offset when it is set, else 0 dB). Nothing without an analyser.
void PrepareBackgroundLevelLogging(double seconds);
// Bands and level channel cleared, the logger opened and started.
void StartBackgroundLevelLogging();
// The logger stopped and the whole recording evaluated; 1, or 0 without an analyser.
int StopBackgroundLevelLogging();
// The TA Lärm section, the third-octave LEQ chart, the band statistics and the band levels over time of
// the logger, in that order.
void WriteBackgroundLevelReport(CHtmlWriter& page, CSPL_Statistics& logger);
// 20 lg of the LEQ of the A-weighted wideband meter of a channel's analyser since the logging started;
// -200 without an analyser (a silent channel gives -inf).
double BackgroundLevelDb(int channel);
// The logger of a channel's analyser in the engine; null without one.
CSPL_Statistics* GetBackgroundLevelLogger(int channel);
