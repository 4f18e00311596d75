#pragma once
// The room manager's neighbours, installed by the program's start-up: the DIN 3382 PDF report (of the
// project manager's "PDF" button on the program's reverberation wizard record, and of the report runs'
// finished measurements), the project manager as the chooser of the room description's "Copy" and of
// the view's level measurement places, the view's reverberation settings dialogs, and the engine's
// level and STIPA records in their configuration sections.
void InstallRoomManager();
void RemoveRoomManager();
