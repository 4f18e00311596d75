#pragma once
// Direct-form-II second-order step with the state carried from block to block.
struct CBiquadCoefficients {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double a1 = 0.0, a2 = 0.0; // a0 = 1
};

struct CBiquadState {
    double w = 0.0, w1 = 0.0, w2 = 0.0;
    void clear() { w = w1 = w2 = 0.0; }
};

// Filters count samples from input to output (they may be the same buffer).
void BiquadStep(const float* input, float* output, int count, const CBiquadCoefficients& c, double inputGain,
                CBiquadState& state);
