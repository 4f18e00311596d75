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
// Command 33230: the automatic room report (mode 2) — the generator set to its defaults with the output
// off, the folder ("autoreport_Test" for a remote start) and, unless skipped, the room type and the
// reverberation properties; the run starts when none is running.
constexpr unsigned kRoomReportCommand = 33230;
void StartRoomReportRun(CSndView& view);
// Command 33288: the two-channel chirp — the slave instance started and readied over the LAN (stopped,
// a single window, the open-loop chirp length and the sample rate, started), then its open-loop run and
// this program's chirp run in mode 3. Refused in a single-instance or slave program.
constexpr unsigned kTwoChannelChirpCommand = 33288;
void StartTwoChannelChirp(CSndView& view);
// The room size dialog for the open-loop chirp: room size, chirp length and the time window in whole ms.
void OnChirpOpenLoopSettings(CSndView& view);
