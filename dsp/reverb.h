#pragma once
// Feedback-delay-network reverberator: input low-pass and diffuser, four damped delay lines mixed by
// an orthogonal 4x4 matrix, four early-reflection taps and all-pass diffusers on both outputs.
#include <cmath>
#include <vector>

namespace reverb_parts {

struct OnePole {
    float c = 0.0f;
    float y = 0.0f;
    float run(float x) {
        y = x * (1.0f - c) + c * y;
        return y;
    }
};

struct DelayLine {
    std::vector<float> buf;
    int pos = 0;
    explicit DelayLine(int n = 1) : buf(static_cast<size_t>(n > 0 ? n : 1), 0.0f) {}
    int size() const { return static_cast<int>(buf.size()); }
    void write(float v) {
        buf[static_cast<size_t>(pos)] = v;
        if (++pos >= size())
            pos = 0;
    }
    float read(int ago) const { return buf[static_cast<size_t>((pos + size() - ago) % size())]; }
};

struct AllPass {
    std::vector<float> buf{0.0f};
    float g = 0.0f;
    int idx = 0;
    AllPass() = default;
    AllPass(int n, float gain) : buf(static_cast<size_t>(n > 0 ? n : 1), 0.0f), g(gain) {}
    float run(float x) {
        const float d = buf[static_cast<size_t>(idx)];
        float v = x - g * d;
        if (std::fabs(v) < 0x1p-111f)
            v = 0.0f; // keep denormals out of the recursion
        buf[static_cast<size_t>(idx)] = v;
        if (++idx >= static_cast<int>(buf.size()))
            idx = 0;
        return g * v + d;
    }
    int size() const { return static_cast<int>(buf.size()); }
};

} // namespace reverb_parts

struct Reverberator {
    float early = 0.5f;
    float tail = 0.5f;
    reverb_parts::OnePole input;
    reverb_parts::DelayLine delays[4];
    int delayLength[4] = {};
    float feedback[4] = {};
    reverb_parts::OnePole damping[4];
    reverb_parts::DelayLine taps{44000};
    int tapDelay[4] = {};
    float tapGain[4] = {};
    reverb_parts::AllPass left[4];
    reverb_parts::AllPass right[4];
    double gamma = 0.0;
};

Reverberator* ReverbCreate(int sampleRate, float maxRoomSize, float roomSize, float decayTime, float damping,
                           float spread, float inputBandwidth, float earlyLevel, float tailLevel);
void ReverbProcess(Reverberator* r, float x, float* left, float* right);
void ReverbFree(Reverberator* r);
