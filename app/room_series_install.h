#pragma once
// The room-acoustics evaluations of measurement series, installed by the program's start-up: the
// reverberation statistics as the reverberation choice of the view's statistics command, and the
// DIN EN ISO 3382-3 evaluation of the view's "Berechnung".
void InstallRoomSeriesEvaluations();
void RemoveRoomSeriesEvaluations();
