#pragma once
// The averaged report of level measurements taken at several positions. In every folder of a tree
// whose direct sub-folders hold a measurement file of the level wizard, a report folder (the report
// name, "average" from the view) gets "report.htm", ";"-separated tables of the averaged and the single
// spectra, the averaged level record "level_CH1.rta" and the third-octave chart "RTA_LEQ.png".
#include <atomic>

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CWizardLevel_settings;
class CWnd;

// Results of createAverageLevelReport below 1.
constexpr int kAverageReportNothingFound = -1;
constexpr int kAverageReportBlocked = -10;
constexpr int kAverageReportStopped = -100;

// The number of measurement files averaged in this folder; when it holds none, the number of sub-folder
// reports written below it; -1 when nothing was found, -10 when an old report folder could not be
// removed, -100 when a stop was asked for. progress and stop may be null. The wizard record gives the
// measurement file name and the place the page names.
int createAverageLevelReport(CString folder, CString reportName, CWnd* notify, std::atomic<double>* progress,
                             std::atomic<int>* stop, const CWizardLevel_settings& wizard);

// The thread function of a CReverbStatisticsJob (its parameter): the report of the job's folder and
// name; the result goes into the job's result word.
UINT ThreadFuncAverageLevelReport(LPVOID job);

// The octave value of three neighbouring third-octave amplitudes: their energy sum.
double OctaveFromThirdOctaves(double a, double b, double c);
