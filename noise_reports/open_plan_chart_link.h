#pragma once
// The open-plan office line charts of the room acoustics drawn by the report-chart builder; installed by
// the program's start-up.
void InstallOpenPlanCharts();
void RemoveOpenPlanCharts();
