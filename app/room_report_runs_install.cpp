/*
 * Puts three shared objects into the slots for background-level logging, room report commands and
 * chirp level saving. The objects are function-local statics that live until program end; removal
 * clears a slot only when its pointer is still the one set here.
 */
#include "app/room_report_runs_install.h"

#include "room_projects/runs/chirp_level_save.h"
#include "room_projects/runs/room_report_background_link.h"
#include "room_projects/runs/room_report_commands.h"

namespace {

CRoomReportBackgroundLink& BackgroundLink() {
    static CRoomReportBackgroundLink link;
    return link;
}

CChirpLevelSave& ChirpLevelSave() {
    static CChirpLevelSave save;
    return save;
}

CRoomReportCommands& Commands() {
    static CRoomReportCommands commands;
    return commands;
}

} // namespace

void InstallRoomReportRuns() {
    SetBackgroundLevelLink(&BackgroundLink());
    SetViewRoomReportNeighbour(&Commands());
    SetChirpLevelSaveLink(&ChirpLevelSave());
}

// Without an earlier install this merely builds the objects for the comparison and leaves the
// slots as they are.
void RemoveRoomReportRuns() {
    if (GetBackgroundLevelLink() == &BackgroundLink())
        SetBackgroundLevelLink(nullptr);
    if (GetViewRoomReportNeighbour() == &Commands())
        SetViewRoomReportNeighbour(nullptr);
    if (GetChirpLevelSaveLink() == &ChirpLevelSave())
        SetChirpLevelSaveLink(nullptr);
}
