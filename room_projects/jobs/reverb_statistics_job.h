#pragma once
// CReverbStatisticsJob: a statistics job over a folder of measurements: the worker record with the
// folder to work on, the name of the report or result it writes, and the level-measurement place the
// job reads while it runs (a copy taken on the owner's thread before the start, so the worker never
// reads the record the dialogs change).
#include "common/controls/qvx_thread.h"
#include "platform/base/cstring.h"
#include "room/wizard_level_settings.h"

class CReverbStatisticsJob : public CQVXthread {
public:
    // Folder empty, report name "statistic.csv"; the thread's parameter is the job itself.
    CReverbStatisticsJob();
    // The worker reads the members below: wait for it before they go.
    ~CReverbStatisticsJob() override;

    CString m_folder;
    CString m_reportName;
    CWizardLevel_settings m_levelWizard;
};
