#pragma once
// Direct-form-II second-order step with the state carried from block to block.
struct CBiquadCoefficients {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double a1 = 0.0, a2 = 0.0; // a0 = 1
};

// One second-order section with its own coefficients and gain and the state it carries between blocks.
class CBiquadState {
public:
    virtual ~CBiquadState() = default;

    void clear() { w = w1 = w2 = 0.0; }
    // w[n] = gain x[n] - a1 w[n-1] - a2 w[n-2], y[n] = b0 w[n] + b1 w[n-1] + b2 w[n-2] in double precision;
    // output may be input. a0 is taken as 1.
    void Process(const float* input, float* output, int count);

    double w = 0.0, w1 = 0.0, w2 = 0.0;
    double b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double a0 = 1.0, a1 = 0.0, a2 = 0.0;
    double gain = 1.0;
};

// Filters count samples from input to output (they may be the same buffer).
void BiquadStep(const float* input, float* output, int count, const CBiquadCoefficients& c, double inputGain,
                CBiquadState& state);
