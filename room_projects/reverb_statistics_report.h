#pragma once
// The statistics report of a reverberation measurement series: a folder tree whose folders hold one
// sub-folder per measuring position (impulse wave, wizard settings, stored result). Every folder that
// holds positions gets an output sub-folder with the averaged page "report.htm", the CSV tables, the
// averaged result file, the band charts drawn in the view and the PDF report data.
#include <atomic>
#include <memory>

#include "platform/base/cstring.h"
#include "platform/framework/win_thread.h"

class CReverbStatisticsJob;
class CSndView;
class CWizardReverb_settings;

// The number of positions evaluated in folder; when it holds none, the number of its sub-folders that
// returned more than 0, or -1 when none did; -2 a wave without channels, -10 the old output folder
// could not be removed, -100 stopped. Sub-folders that are links, and folders already walked, are
// not entered. view may be null (no charts then); job gives the wizard record and takes the progress.
int CreateReverbStatisticsReport(CString folder, CString outputName, CSndView* view, CReverbStatisticsJob* job,
                                 const std::atomic<int>* stop);

// The job's thread function (its parameter): the report of the job's folder as the job's result. 0.
UINT ReverbStatisticsThreadProc(LPVOID job);

// The reverberation choice of the view's statistics: the series folder, the first measurement's
// settings, the reverberation and DIN 18041 dialogs, then the job.
void StartReverbStatistics(CSndView* view, std::unique_ptr<CReverbStatisticsJob>& job);

// The waits between the view commands (tests shorten them).
extern void (*g_pfnReverbStatisticsSleep)(DWORD ms);
