#include "app/room_report_runs_install.h"

#include "room_projects/runs/room_report_background_link.h"

namespace {

CRoomReportBackgroundLink& BackgroundLink() {
    static CRoomReportBackgroundLink link;
    return link;
}

} // namespace

void InstallRoomReportRuns() {
    SetBackgroundLevelLink(&BackgroundLink());
}

void RemoveRoomReportRuns() {
    if (GetBackgroundLevelLink() == &BackgroundLink())
        SetBackgroundLevelLink(nullptr);
}
