#include "app/measurement_export_link.h"

#include "app/app_view_neighbour.h"
#include "common/controls/measurement_folders.h"
#include "common/controls/measurement_place_selection.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_level_settings.h"
#include "room/wizard_reverb_settings.h"
#include "room_projects/measurement_place_folders.h"
#include "texts/lang_string.h"

namespace {

// The section of a record chosen with the caption "Export" that holds a measurement; empty otherwise.
CString ExportSection(CRoomManagerRecord& record) {
    if (SelectMeasurementPosition("Export", record).IsEmpty())
        return CString();
    return CheckSectionHasMeasurements(record);
}

CString SelectExportPlace(bool reverb) {
    if (!reverb)
        return ExportSection(GetLevelWizardSettings());
    CWizardReverb_settings& record = GetRoomReverbSettings();
    if (record.m_bUseManager)
        return ExportSection(record);
    // Without the room manager a folder of saved reports, starting from the last one chosen so.
    static CString lastFolder;
    const CString folder = BrowseForFolder(GetLangString(1000017), lastFolder, 0);
    if (!folder.IsEmpty())
        lastFolder = folder;
    return folder;
}

} // namespace

void InstallMeasurementExportLink(CAppViewNeighbour& neighbour) {
    neighbour.m_selectExportPlace = SelectExportPlace;
}
