#pragma once
// CReverbStatisticsJob: a statistics job over a folder of measurements: the worker record with the
// folder to work on, the name of the report or result it writes, and the measurement places the job
// reads while it runs (copies taken on the owner's thread before the start, so the worker never reads
// the records the dialogs change).
#include <memory>

#include "common/controls/qvx_thread.h"
#include "platform/base/cstring.h"
#include "room/wizard_level_settings.h"
#include "room/wizard_reverb_settings.h"

class CSndView;

class CReverbStatisticsJob : public CQVXthread {
public:
    // Folder empty, report name "statistic.csv"; the thread's parameter is the job itself.
    CReverbStatisticsJob();
    // The worker reads the members below: wait for it before they go.
    ~CReverbStatisticsJob() override;

    CString m_folder;
    CString m_reportName;
    CWizardLevel_settings m_levelWizard;
    CWizardReverb_settings m_reverbWizard;
};

// The start of the reverberation statistics of a view: asks for the series and starts the job in the
// slot given (replacing a job that has ended). The room-acoustics projects install it; without it the
// view's statistics offer the level measurements only.
using ReverbStatisticsStartFunc = void (*)(CSndView* view, std::unique_ptr<CReverbStatisticsJob>& job);
ReverbStatisticsStartFunc GetReverbStatisticsStart();
void SetReverbStatisticsStart(ReverbStatisticsStartFunc start);
