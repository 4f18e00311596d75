#include "dsp/reverb.h"

#include <cmath>

namespace {

int RoundToNearestEven(float x) { return static_cast<int>(std::nearbyint(x)); }

} // namespace

using namespace reverb_parts;

Reverberator* ReverbCreate(int fs, float maxRoomSize, float roomSize, float decayTime, float damping, float spread,
                           float inputBandwidth, float earlyLevel, float tailLevel) {
    if (fs <= 0 || decayTime <= 0.0f || roomSize <= 0.0f || maxRoomSize < roomSize)
        return nullptr;
    auto* r = new Reverberator;
    r->early = earlyLevel;
    r->tail = tailLevel;
    const float Dmax = static_cast<float>(fs) * maxRoomSize / 340.0f;
    const float D = static_cast<float>(fs) * roomSize / 340.0f;
    const double samplesOfDecay = std::trunc(static_cast<double>(fs) * decayTime);
    const double gamma = std::pow(static_cast<double>(0.001f), 1.0 / samplesOfDecay);
    r->gamma = gamma;
    r->input.c = 1.0f - inputBandwidth;

    static const float ratio[4] = {1.0f, 0.81649f, 0.7071f, 0.63245f};
    const int lineLength = static_cast<int>(Dmax) + 1000;
    for (int i = 0; i < 4; ++i) {
        r->delays[i] = DelayLine(lineLength);
        r->delayLength[i] = RoundToNearestEven(D * ratio[i]);
        r->feedback[i] = static_cast<float>(-std::pow(gamma, r->delayLength[i]));
        r->damping[i].c = damping;
    }
    static const float tapRatio[4] = {0.41f, 0.3f, 0.155f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        r->tapDelay[i] = static_cast<int>(D * tapRatio[i] + 5.0f);
        r->tapGain[i] = static_cast<float>(std::pow(gamma, r->tapDelay[i]));
    }
    const float H = static_cast<float>(r->delayLength[3]) / 1341.0f;
    static const float gains[4] = {0.75f, 0.75f, 0.625f, 0.625f};
    auto build = [&](AllPass* ap, int e, int f) {
        const int base[4] = {210, e + 159, f - e + 562, 410 - f};
        for (int i = 0; i < 4; ++i)
            ap[i] = AllPass(static_cast<int>(static_cast<float>(base[i]) * H), gains[i]);
    };
    build(r->left, static_cast<int>(spread * 0.125541f), static_cast<int>(3.0f * spread * 0.854046f));
    build(r->right, static_cast<int>(spread * -0.568366f), static_cast<int>(3.0f * spread * -0.126815f));
    return r;
}

void ReverbProcess(Reverberator* r, float x, float* left, float* right) {
    if (std::isnan(x) || std::fabs(x) > 100000.0f)
        x = 0.0f;
    const float u = r->input.run(x);
    const float w = r->left[0].run(u);
    float e[4], y[4];
    for (int i = 0; i < 4; ++i)
        e[i] = r->taps.read(r->tapDelay[i]) * r->tapGain[i];
    r->taps.write(w);
    for (int i = 0; i < 4; ++i)
        y[i] = r->damping[i].run(r->delays[i].read(r->delayLength[i]) * r->feedback[i]);
    float s = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float v = r->tail * y[i] + r->early * e[i];
        s += (i & 1) ? -v : v;
    }
    const float m[4] = {
        (y[0] + y[1] - y[2] - y[3]) * 0.5f,
        (y[0] - y[1] - y[2] + y[3]) * 0.5f,
        (-y[0] + y[1] - y[2] + y[3]) * 0.5f,
        (y[0] + y[1] + y[2] + y[3]) * 0.5f,
    };
    for (int i = 0; i < 4; ++i)
        r->delays[i].write(e[i] + m[i]);
    const float z = r->early * x + s;
    float l = z, rr = z;
    for (int i = 1; i < 4; ++i) {
        l = r->left[i].run(l);
        rr = r->right[i].run(rr);
    }
    if (left)
        *left = l;
    if (right)
        *right = rr;
}

void ReverbFree(Reverberator* r) { delete r; }
