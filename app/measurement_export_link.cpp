#include "app/measurement_export_link.h"

#include "app/app_view_neighbour.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_level_settings.h"
#include "room/wizard_reverb_settings.h"
#include "room_projects/measurement_place_folders.h"

namespace {

CString SelectExportPlace(bool reverb) {
    if (!reverb)
        return SelectLevelMeasurementFolder(GetLevelWizardSettings(), "Export");
    // The program's last folder of saved reports, where the browser starts without the room manager.
    static CString lastReportFolder;
    return SelectReverbMeasurementFolder(GetRoomReverbSettings(), lastReportFolder, "Export");
}

} // namespace

void InstallMeasurementExportLink(CAppViewNeighbour& neighbour) {
    neighbour.m_selectExportPlace = SelectExportPlace;
}
