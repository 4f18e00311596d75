#include "app/room_manager_install.h"

#include "common/controls/measurement_positions_dlg.h"
#include "common/controls/room_report_neighbour.h"
#include "room/windows/room_reverb_settings.h"
#include "room_projects/room_report_link.h"

namespace {

CRoomReportLink& ReportLink() {
    static CRoomReportLink link(GetRoomReverbSettings());
    return link;
}

} // namespace

void InstallRoomManager() {
    SetRoomReportNeighbour(&ReportLink());
    CMeasurementPositionsDlg::InstallDescriptionCopyChooser();
}

void RemoveRoomManager() {
    if (GetRoomReportNeighbour() == &ReportLink())
        SetRoomReportNeighbour(nullptr);
}
