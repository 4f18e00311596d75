#pragma once
// The reverberation report blocks of the room projects (band tables and CSV files, the DIN 18041 chart,
// the PDF link) and the impulse averaging, installed by the program's start-up into the room
// windows' report runs and the view's averaging command.
void InstallReverbReportBlocks();
void RemoveReverbReportBlocks();
