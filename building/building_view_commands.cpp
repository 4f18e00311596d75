#include "building/building_view_commands.h"

#include "building/floor_covering_dlg.h"
#include "building/multiplot_dlg.h"
#include "building/sound_power_dlg.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_level_settings.h"
#include "room/wizard_reverb_settings.h"
#include "view/snd_view.h"

namespace {

constexpr UINT kMultiplot = 33155;

// The sound power commands and their sub modes.
struct PowerCommand {
    UINT id;
    int subMode;
};
const PowerCommand kPowerCommands[] = {{33205, 1}, {33204, 2}, {33282, 3}};

const PowerCommand* FindPowerCommand(UINT id) {
    for (const PowerCommand& c : kPowerCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

// The sound insulation (dialog 1500) and floor-covering (dialog 1515) commands: the values of the record
// set before the modal loop; -1 keeps what the dialog's constructor set.
struct InsulationCommand {
    UINT id;
    bool floorCovering;
    int mode;
    int subMode;
    int usePositions;
};
const InsulationCommand kInsulationCommands[] = {
    {33151, false, -1, -1, -1}, {33154, false, 2, -1, 0}, {33201, false, -1, 1, -1},
    {33202, false, -1, 2, -1},  {33203, false, -1, 3, -1}, {33283, false, -1, 6, -1},
    {33168, true, -1, -1, -1},  {33245, true, -1, 4, -1},  {33273, true, -1, 5, -1},
};

const InsulationCommand* FindInsulationCommand(UINT id) {
    for (const InsulationCommand& c : kInsulationCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

void RunInsulationDialog(CSoundInsulationDlg& dlg, const InsulationCommand& c) {
    dlg.m_pLevelWizard = &GetLevelWizardSettings();
    dlg.m_pReverbWizard = &GetRoomReverbSettings();
    if (c.mode >= 0)
        dlg.m_Record.m_Mode = c.mode;
    if (c.subMode >= 0)
        dlg.m_Record.m_SubMode = c.subMode;
    if (c.usePositions >= 0)
        dlg.m_Record.m_UsePositions = c.usePositions;
    dlg.DoModal();
}

CBuildingViewCommands& Commands() {
    static CBuildingViewCommands commands;
    return commands;
}

} // namespace

bool CBuildingViewCommands::HasCommand(UINT id) {
    return id == kMultiplot || FindPowerCommand(id) != nullptr || FindInsulationCommand(id) != nullptr;
}

void CBuildingViewCommands::RunCommand(CSndView* view, UINT id) {
    if (const PowerCommand* power = FindPowerCommand(id)) {
        CSoundPowerDlg dlg(view);
        dlg.m_pLevelWizard = &GetLevelWizardSettings();
        dlg.m_pReverbWizard = &GetRoomReverbSettings();
        dlg.m_Record.m_Mode = 4;
        dlg.m_Record.m_SubMode = power->subMode;
        dlg.DoModal();
    } else if (const InsulationCommand* insulation = FindInsulationCommand(id)) {
        if (insulation->floorCovering) {
            CFloorCoveringDlg dlg(view);
            RunInsulationDialog(dlg, *insulation);
        } else {
            CSoundInsulationDlg dlg(view);
            RunInsulationDialog(dlg, *insulation);
        }
    } else if (id == kMultiplot) {
        CMultiplotDlg dlg(view);
        dlg.DoModal();
    }
}

void InstallBuildingAcousticsCommands() {
    SetViewBuildingNeighbour(&Commands());
}

void RemoveBuildingAcousticsCommands() {
    if (GetViewBuildingNeighbour() == &Commands())
        SetViewBuildingNeighbour(nullptr);
}
