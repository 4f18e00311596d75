#include "building/building_view_commands.h"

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

CBuildingViewCommands& Commands() {
    static CBuildingViewCommands commands;
    return commands;
}

} // namespace

bool CBuildingViewCommands::HasCommand(UINT id) {
    return id == kMultiplot || FindPowerCommand(id) != nullptr;
}

void CBuildingViewCommands::RunCommand(CSndView* view, UINT id) {
    if (const PowerCommand* power = FindPowerCommand(id)) {
        CSoundPowerDlg dlg(view);
        dlg.m_pLevelWizard = &GetLevelWizardSettings();
        dlg.m_pReverbWizard = &GetRoomReverbSettings();
        dlg.m_Record.m_Mode = 4;
        dlg.m_Record.m_SubMode = power->subMode;
        dlg.DoModal();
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
