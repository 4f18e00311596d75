/*
 * Forwards the link's logging calls to the free functions, with :: so that none calls itself. The
 * report call takes a channel number and first turns it into that channel's logger, writing only
 * when there is one.
 */
#include "room_projects/runs/room_report_background_link.h"

#include "room_projects/runs/background_level_logging.h"

void CRoomReportBackgroundLink::PrepareBackgroundLevelLogging(double seconds) {
    ::PrepareBackgroundLevelLogging(seconds);
}

void CRoomReportBackgroundLink::StartBackgroundLevelLogging() {
    ::StartBackgroundLevelLogging();
}

int CRoomReportBackgroundLink::StopBackgroundLevelLogging() {
    return ::StopBackgroundLevelLogging();
}

void CRoomReportBackgroundLink::WriteBackgroundLevelReport(CHtmlWriter& page, int channel) {
    if (CSPL_Statistics* logger = GetBackgroundLevelLogger(channel))
        ::WriteBackgroundLevelReport(page, *logger);
}
