#pragma once
// The edges of a critical band whose tones were evaluated together.
struct CTonalityBand {
    float lower = 0.0f; // Hz
    float upper = 0.0f; // Hz
};
