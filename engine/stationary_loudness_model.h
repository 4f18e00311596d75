#pragma once
// The engine's loudness model: the psychoacoustics library's stationary loudness.
#include "engine/engine_loudness_model.h"

class CStationaryLoudnessModel : public CEngineLoudnessModel {
public:
    float ComputeLoudnessISO532B(const float* levels, float* specific) override;
};
