#pragma once
// The measurement view's chirp commands: the start of a chirp reverberation run in its modes (0 manual,
// 1 room modal analysis, 3 two-channel master, 4 slave, 5 open loop) and the open-loop chirp's settings.
class CSndView;

// The command ids and their modes; -1 for an id that is no chirp start.
int ChirpModeOfCommand(unsigned id);
constexpr unsigned kChirpOpenLoopSettingsCommand = 33285;

// Prepares the reverberation settings for the mode, asks for the folder and the parameters (not in a
// quiet start), and starts the run when none is running.
void StartChirpRun(CSndView& view, int mode);
// The room size dialog for the open-loop chirp: room size, chirp length and the time window in whole ms.
void OnChirpOpenLoopSettings(CSndView& view);
