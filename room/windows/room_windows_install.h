#pragma once
// The room-acoustics features of the measurement views, installed by the program's start-up: the
// impulse-response plug-in and the assistants, with the reverberation evaluation settings loaded from
// the program's default settings file (path id 1003, no prefix).
#include "room/windows/room_reverb_settings.h"

void InstallRoomWindows();
// Takes the plug-in out of the views again (the program's end, tests).
void RemoveRoomWindows();
