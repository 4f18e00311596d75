/*
 * Creates the room-acoustics objects and registers them with the views, and takes them out again.
 * The objects live in function statics and are owned here, while the views get plain pointers.
 * Plug-in and report jobs share the one settings object, so both see the values loaded at
 * installation.
 */
#include "room/windows/room_windows_install.h"

#include <memory>

#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "engine/engine_instance.h"
#include "room/stipa_install.h"
#include "room/windows/impulse_response_plugin.h"
#include "room/windows/room_report_jobs.h"
#include "room/windows/speech_windows.h"
#include "room/wizard_reverb_settings.h"
#include "view/view_impulse_neighbour.h"
#include "view/view_room_neighbour.h"
#include "view/view_speech_neighbour.h"

namespace {

std::unique_ptr<CImpulseResponsePlugIn>& PlugIn() {
    static std::unique_ptr<CImpulseResponsePlugIn> plugIn;
    return plugIn;
}

std::unique_ptr<CRoomReportJobs>& ReportJobs() {
    static std::unique_ptr<CRoomReportJobs> jobs;
    return jobs;
}

CSpeechWindows& SpeechWindows() {
    static CSpeechWindows windows;
    return windows;
}

} // namespace

void InstallRoomWindows() {
    const CString file = GetAppFolderTree().GetPath(FILE_DEFAULT_CAL);
    // Without the file the settings keep their present values.
    if (PathExistsLong(file))
        GetRoomReverbSettings().Load(file, "");
    // A repeated installation keeps the existing object, so pointers handed out earlier stay
    // valid.
    if (!PlugIn())
        PlugIn() = std::make_unique<CImpulseResponsePlugIn>(&GetRoomReverbSettings());
    SetViewImpulseNeighbour(PlugIn().get());
    if (!ReportJobs())
        ReportJobs() = std::make_unique<CRoomReportJobs>(&GetRoomReverbSettings());
    SetViewRoomNeighbour(ReportJobs().get());
    SetViewSpeechNeighbour(&SpeechWindows());
    InstallSTIPAAnalyzer(GetSoundIn());
}

void RemoveRoomWindows() {
    // The registration is cleared before the object is destroyed, so no dangling pointer stays
    // behind. A neighbour set by someone else is left in place.
    if (GetViewImpulseNeighbour() == PlugIn().get())
        SetViewImpulseNeighbour(nullptr);
    PlugIn().reset();
    if (GetViewRoomNeighbour() == ReportJobs().get())
        SetViewRoomNeighbour(nullptr);
    ReportJobs().reset();
    if (GetViewSpeechNeighbour() == &SpeechWindows())
        SetViewSpeechNeighbour(nullptr);
    RemoveSTIPAAnalyzer(GetSoundIn());
}
