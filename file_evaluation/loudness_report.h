#pragma once
// The HTML page of a finished loudness analysis of a wave file, and the level-versus-time charts that
// the level-time view appends to it. Pictures and tables go beside the page; a file that cannot be
// written is skipped and the page goes on.
#include "platform/base/cstring.h"

class CSPL_Statistics;
class CTimeVaryingLoudness;

// Writes folder/pageName (settings, loudness over time as chart and table, percentiles, third-octave
// and mean specific-loudness tables, impulsiveness when the analyser computed it). Returns 0.
int writeLoudnessReport(CString folder, CString pageName, double fmin, double fmax, CTimeVaryingLoudness* analyser);

// Appends to the existing page the A-, C- and Z-weighted Fast level of t0 .. t1 s as charts with their
// CSV files and links; the page's closing text is moved to the end. Returns 0.
int writeSPLvsTimeCharts(CString folder, CString pageName, CSPL_Statistics* statistics, double t0, double t1);
