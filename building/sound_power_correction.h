#pragma once
// The band corrections of the sound power evaluation: the reverberation-room term of ISO 3741, the
// background-noise correction of ISO 3741 / ISO 3744 and the third-octave A-weighting of IEC 61672-1.
#include "noise_reports/records/level_result.h"

// The ISO 3741 term that turns the mean pressure level of one band into its sound power level: A the
// equivalent absorption area (m2), S the room surface (m2), V the room volume (m3), theta the
// temperature (degC), f the band centre (Hz), ps the static pressure (hPa).
double GetReverbRoomCorrection(double A, double S, double V, double theta, double f, double ps);
// -10 lg(1 - 10^(-0.1 dL)): the level to take off a signal dL dB above the background.
double BackgroundCorrectionK1(double deltaL);
// The correction in dB of a band at f whose signal lies dL dB above the background, by sub mode (1 the
// reverberation room, else the enveloping surface).
double PowerBackgroundCorrection(double deltaL, double f, int subMode);
// out: level with every third-octave band lowered by its background correction; a band without a
// positive background value at its centre stays as it is.
void CorrectPowerBackground(CLevelResult& out, const CLevelResult& level, const CLevelResult& noise, int subMode);
// The A-weighting of IEC 61672-1 at the third-octave centre, in dB, from the standard's table (50 Hz ...
// 10 kHz, within 1 % of a nominal centre); false outside the table.
bool ThirdOctaveAWeighting(double f, double& dB);
