#pragma once
// The report threads of a level measurement held by the engine's logger, started by the measurement
// view's report commands with the view as parameter. They drive the view through its remote-control
// operations for the screenshot pictures and clear the view's report-thread member at their end.
#include "platform/base/win_types.h"

class CSndView;
class CTerzanalyzer;

// The level logger report: "SPLviewer.htm" (or the wizard's page) with its table page, pictures, CSV
// files, level record and the saved measurement; the vibrometer report for a vibrometer measurement.
UINT LevelReportThreadProc(LPVOID view);
// The vibrometer form of the level logger report; 0.
int createVibrometerLoggerReport(CSndView* view);
// The sound-power page "Schallleistung.htm" of a measurement on an enveloping surface; 0.
UINT SoundPowerReportThreadProc(LPVOID view);

// The engine's first channel analyser, whose logger the reports use; null without one.
CTerzanalyzer* GetEngineLevelAnalyser();
