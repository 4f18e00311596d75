/*
 * Registers two room-projects functions, for reverberation statistics and the DIN 3382 series
 * evaluation, as callbacks; removal clears a callback only if it is still the one registered here.
 */
#include "app/room_series_install.h"

#include "room/din3382_evaluation.h"
#include "room_projects/din3382_series_dlg.h"
#include "room_projects/jobs/reverb_statistics_job.h"
#include "room_projects/reverb_statistics_report.h"

void InstallRoomSeriesEvaluations() {
    SetReverbStatisticsStart(&StartReverbStatistics);
    SetDIN3382Evaluation(&RunDIN3382SeriesEvaluation);
}

void RemoveRoomSeriesEvaluations() {
    if (GetReverbStatisticsStart() == &StartReverbStatistics)
        SetReverbStatisticsStart(nullptr);
    if (GetDIN3382Evaluation() == &RunDIN3382SeriesEvaluation)
        SetDIN3382Evaluation(nullptr);
}
