#pragma once
// The room manager's neighbours, installed by the program's start-up: the PDF report of the project
// manager's "PDF" button on the program's reverberation wizard record, and the project manager as the
// chooser of the room description's "Copy".
void InstallRoomManager();
void RemoveRoomManager();
