#pragma once
// The spectrum pictures of curve sets drawn by the report-chart builder; installed by the program's
// start-up.
void InstallSpectrumCharts();
void RemoveSpectrumCharts();
