/*
 * Keeps a bounded table of band centre frequencies, finds the band nearest to a frequency and
 * stores the table in an INI section. The band count decides which part of the fixed array is
 * valid: access by index, copying, searching and the INI loops all stop at it. The count therefore
 * has to be set before centres are stored.
 */
#include "logging/spl_bands.h"

#include <algorithm>
#include <cmath>

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/numeric_helpers.h"

namespace {

CString CenterKey(int i) {
    CString key;
    key.Format("Band %i center", i);
    return key;
}

} // namespace

CSPL_Bands::CSPL_Bands() {
    std::fill(std::begin(centers), std::end(centers), 0.0);
}

// Centres above the copied count keep their old contents, but getCenter does not reach them.
void CSPL_Bands::copy(const CSPL_Bands& other) {
    bandsPerOctave = other.bandsPerOctave;
    frequencyMin = other.frequencyMin;
    frequencyMax = other.frequencyMax;
    weighting = other.weighting;
    numberOfBands = std::clamp(other.numberOfBands, 0, kMaxBands);
    std::copy(other.centers, other.centers + numberOfBands, centers);
}

// The weighting and the centres stay; a count of 0 is enough to hide the centres.
void CSPL_Bands::clear() {
    numberOfBands = 0;
    bandsPerOctave = 0;
    frequencyMin = frequencyMax = 0.0;
}

double CSPL_Bands::getCenter(int i) const {
    if (i < 0 || i >= numberOfBands || i >= kMaxBands)
        return 0.0;
    return centers[i];
}

// While the count is 0, each call is refused with -1.
int CSPL_Bands::setCenter(int i, double frequency) {
    if (i < 0 || i >= numberOfBands || i >= kMaxBands)
        return -1;
    centers[i] = frequency;
    return i;
}

// Relies on ascending centres, since the first and last entry alone bound the accepted range. With
// centres from 100 to 10000 Hz it accepts 99 to about 10101 Hz. The negated test also refuses NaN.
int CSPL_Bands::findNearestBand(double frequency) const {
    const int n = std::min(numberOfBands, kMaxBands);
    if (n < 1 || !(frequency > 0.0) || frequency < 0.99 * centers[0] || frequency > centers[n - 1] / 0.99)
        return -1;
    int best = -1;
    double bestDistance = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = RelativeDifference(centers[i], frequency);
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void CSPL_Bands::save(const CString& file, const CString& section) const {
    CIniWriter ini(file);
    const char* s = section.GetString();
    ini.WriteInt(s, "Bands per octave", bandsPerOctave);
    ini.WriteDouble(s, "Frequency min", frequencyMin);
    ini.WriteDouble(s, "Frequency max", frequencyMax);
    ini.WriteInt(s, "Number of bands", numberOfBands);
    ini.WriteInt(s, "Weighting", weighting);
    // setNumberOfBands takes any value, so the loop bounds the count itself to stay inside the
    // array.
    for (int i = 0; i < std::min(numberOfBands, kMaxBands); ++i)
        ini.WriteDouble(s, CenterKey(i).GetString(), centers[i]);
}

void CSPL_Bands::load(const CString& file, const CString& section) {
    CIniReader ini(file);
    const char* s = section.GetString();
    bandsPerOctave = ini.ReadInt(s, "Bands per octave", bandsPerOctave);
    frequencyMin = ini.ReadDouble(s, "Frequency min", frequencyMin);
    frequencyMax = ini.ReadDouble(s, "Frequency max", frequencyMax);
    numberOfBands = std::clamp(ini.ReadInt(s, "Number of bands", numberOfBands), 0, kMaxBands);
    weighting = ini.ReadInt(s, "Weighting", weighting);
    // Has to follow the reading of the count, which decides how many centre keys are looked up.
    for (int i = 0; i < numberOfBands; ++i)
        centers[i] = ini.ReadDouble(s, CenterKey(i).GetString(), centers[i]);
}
