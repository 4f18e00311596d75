/*
 * Formats one line of text and writes it over a single fixed file, so the last writer wins and no
 * earlier note survives.
 */
#include "file_evaluation/calibration_note.h"

#include <cmath>
#include <cstdio>

#include "common/folder_tree.h"
#include "common/path_helpers.h"

CString GetCalibrationNotePath() {
    return JoinPath(GetTempFolder(), "caldata.txt");
}

bool WriteCalibrationNote(double calibrationFactor, double gain) {
    FILE* f = std::fopen(GetCalibrationNotePath().GetString(), "wb");
    if (!f)
        return false;
    // A factor of 0.1 with a gain of 2.0 gives "Wave RMS: 0.100 -20.000000 dBFS scale_lin:
    // 2.000000 6.020600 db".
    std::fprintf(f, "Wave RMS: %.3f %f dBFS scale_lin: %f %f db \n", calibrationFactor,
                 20.0 * std::log10(calibrationFactor), gain, 20.0 * std::log10(gain));
    std::fclose(f);
    return true;
}

bool WriteCalibrationNoteLine(const CString& line) {
    FILE* f = std::fopen(GetCalibrationNotePath().GetString(), "wb");
    if (!f)
        return false;
    std::fputs(line.GetString(), f);
    std::fclose(f);
    return true;
}
