#include "dsp/biquad_state.h"

void BiquadStep(const float* input, float* output, int count, const CBiquadCoefficients& c, double inputGain,
                CBiquadState& state) {
    if (!input || !output || count <= 0)
        return;
    double w = state.w, w1 = state.w1, w2 = state.w2;
    for (int i = 0; i < count; ++i) {
        w = inputGain * input[i] - c.a1 * w1 - c.a2 * w2;
        output[i] = static_cast<float>(c.b0 * w + c.b1 * w1 + c.b2 * w2);
        w2 = w1;
        w1 = w;
    }
    state.w = w;
    state.w1 = w1;
    state.w2 = w2;
}

void CBiquadState::Process(const float* input, float* output, int count) {
    CBiquadCoefficients c;
    c.b0 = b0;
    c.b1 = b1;
    c.b2 = b2;
    c.a1 = a1;
    c.a2 = a2;
    BiquadStep(input, output, count, c, gain, *this);
}
