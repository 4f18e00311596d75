#pragma once
// The room report runs' neighbours, installed by the program's start-up: the view's "via Impulse" and
// "via Noise" reports, the background-noise level logging of the chirp and room report runs and the
// two-channel chirp's level save.
void InstallRoomReportRuns();
void RemoveRoomReportRuns();
