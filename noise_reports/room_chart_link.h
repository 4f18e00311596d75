#pragma once
// The room-acoustics reverberation charts drawn by the report-chart builder; installed by the program's
// start-up.
void InstallRoomCharts();
void RemoveRoomCharts();
