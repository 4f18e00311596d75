#pragma once
// The stationary loudness model the display post-processing hands its third-octave levels to. Not
// installed (null), the engine reports a loudness of 0 and an empty specific-loudness record.

class CEngineLoudnessModel {
public:
    static constexpr int kSpecificPoints = 240; // 0.1 Bark steps

    virtual ~CEngineLoudnessModel() = default;
    // Loudness in sone after ISO 532 B from third-octave levels in dB starting at 25 Hz (the first 28
    // are used); fills the kSpecificPoints values of the specific loudness.
    virtual float ComputeLoudnessISO532B(const float* levels, float* specific) = 0;
};
