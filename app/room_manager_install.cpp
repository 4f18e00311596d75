/*
 * Fills the slots for the room reports, the tool dialogs and the level measurement places with
 * shared objects, and hands the wizard records to the engine. The objects are function-local
 * statics, built on first use and alive until program end, so the plain pointers given out stay
 * valid. Removal compares addresses and clears a slot only while it still holds this code's
 * object, so a later replacement stays in place.
 */
#include "app/room_manager_install.h"

#include "app/generator_matrix_install.h"
#include "app/view_tool_dialogs_link.h"
#include "common/controls/measurement_positions_dlg.h"
#include "common/controls/room_report_neighbour.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "room/room_pdf_report_neighbour.h"
#include "room/room_wizard_records.h"
#include "room/windows/reverb_tool_dialogs.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_level_settings.h"
#include "room_projects/measurement_place_folders.h"
#include "room_projects/room_report_link.h"
#include "view/view_place_neighbour.h"
#include "view/view_tool_dialogs_neighbour.h"

namespace {

CRoomReportLink& ReportLink() {
    static CRoomReportLink link(GetRoomReverbSettings());
    return link;
}

// The view's report commands choose their place through the project manager on the level record.
class LevelPlaces : public CViewPlaceNeighbour {
public:
    CString SelectLevelMeasurementFolder(const CString&) override {
        // The argument is ignored; the level wizard's record decides the place. Without the
        // leading :: this member would hide the free function of the same name.
        return ::SelectLevelMeasurementFolder(GetLevelWizardSettings());
    }
};

LevelPlaces& Places() {
    static LevelPlaces places;
    return places;
}

CReverbToolDialogs& ReverbDialogs() {
    static CReverbToolDialogs dialogs(&GetRoomReverbSettings());
    return dialogs;
}

CViewToolDialogsLink& ToolDialogs() {
    // ReverbDialogs is built first as an argument, so it is also destroyed after the object that
    // uses it.
    static CViewToolDialogsLink dialogs(ReverbDialogs(), GetAppGeneratorMatrix());
    return dialogs;
}

} // namespace

void InstallRoomManager() {
    SetRoomReportNeighbour(&ReportLink());
    SetRoomPdfReportNeighbour(&ReportLink());
    CMeasurementPositionsDlg::InstallDescriptionCopyChooser();
    SetViewToolDialogsNeighbour(&ToolDialogs());
    SetViewPlaceNeighbour(&Places());
    // Without an engine at this point the records are not installed, so the engine must exist
    // before this call.
    if (CSoundIn* engine = GetSoundIn())
        engine->InstallWizardRecords(&GetRoomWizardRecords());
}

void RemoveRoomManager() {
    if (GetRoomReportNeighbour() == &ReportLink())
        SetRoomReportNeighbour(nullptr);
    if (GetRoomPdfReportNeighbour() == &ReportLink())
        SetRoomPdfReportNeighbour(nullptr);
    if (GetViewToolDialogsNeighbour() == &ToolDialogs())
        SetViewToolDialogsNeighbour(nullptr);
    ToolDialogs().CloseLevelWindow();
    if (GetViewPlaceNeighbour() == &Places())
        SetViewPlaceNeighbour(nullptr);
    if (CSoundIn* engine = GetSoundIn())
        if (engine->m_pWizards == &GetRoomWizardRecords())
            engine->InstallWizardRecords(nullptr);
}
