#include "room/windows/room_windows_install.h"

#include <memory>

#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "room/windows/impulse_response_plugin.h"
#include "room/wizard_reverb_settings.h"
#include "view/view_impulse_neighbour.h"

namespace {

std::unique_ptr<CImpulseResponsePlugIn>& PlugIn() {
    static std::unique_ptr<CImpulseResponsePlugIn> plugIn;
    return plugIn;
}

} // namespace

void InstallRoomWindows() {
    const CString file = GetAppFolderTree().GetPath(FILE_DEFAULT_CAL);
    if (PathExistsLong(file))
        GetRoomReverbSettings().Load(file, "");
    if (!PlugIn())
        PlugIn() = std::make_unique<CImpulseResponsePlugIn>(&GetRoomReverbSettings());
    SetViewImpulseNeighbour(PlugIn().get());
}

void RemoveRoomWindows() {
    if (GetViewImpulseNeighbour() == PlugIn().get())
        SetViewImpulseNeighbour(nullptr);
    PlugIn().reset();
}
