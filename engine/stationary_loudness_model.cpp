#include "engine/stationary_loudness_model.h"

#include "psychoacoustics/stationary_loudness.h"

float CStationaryLoudnessModel::ComputeLoudnessISO532B(const float* levels, float* specific) {
    return CalcLoudnessAndPattern(levels, specific);
}
