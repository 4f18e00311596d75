#pragma once
// The calibration note of the wave-file evaluations: one line with the file's 94-dB calibration factor
// and the gain applied, written over "caldata.txt" in the temporary-data folder, where the range
// evaluations of the level-time view write theirs.
#include "platform/base/cstring.h"

// Writes "Wave RMS: %.3f %f dBFS scale_lin: %f %f db \n" (factor, its dB, gain, its dB) in binary mode,
// replacing the previous note. Returns false, writing nothing, when the file cannot be created.
bool WriteCalibrationNote(double calibrationFactor, double gain);
// The note's path: "caldata.txt" in the temporary-data folder.
CString GetCalibrationNotePath();
// Writes the line as the whole note (the range evaluations' own formats); false when it cannot be
// created.
bool WriteCalibrationNoteLine(const CString& line);
