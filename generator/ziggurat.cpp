#include "generator/ziggurat.h"

#include <cmath>
#include <mutex>

namespace {

constexpr double kR = 3.442619855899;
constexpr double kV = 9.91256303526217e-3;

struct ZigguratState {
    uint32_t jz = 123456789u;
    uint32_t kn[128] = {};
    float wn[128] = {};
    float fn[128] = {};
    int32_t hz = 0;
    uint32_t iz = 0;
    bool tables = false;
};

ZigguratState g_z;
std::mutex g_lock;

uint32_t Shr3Locked() {
    const uint32_t j = g_z.jz;
    g_z.jz ^= g_z.jz << 13;
    g_z.jz ^= g_z.jz >> 17;
    g_z.jz ^= g_z.jz << 5;
    return j + g_z.jz;
}

double UniformLocked() {
    return 0.5 + static_cast<int32_t>(Shr3Locked()) * 2.328306e-10;
}

void BuildTables() {
    const double m1 = 2147483648.0;
    const double q = kV / std::exp(-0.5 * kR * kR);
    g_z.kn[0] = static_cast<uint32_t>((kR / q) * m1);
    g_z.kn[1] = 0;
    g_z.wn[0] = static_cast<float>(q / m1);
    g_z.wn[127] = static_cast<float>(kR / m1);
    g_z.fn[0] = 1.0f;
    g_z.fn[127] = static_cast<float>(std::exp(-0.5 * kR * kR));
    double d = kR;
    for (int i = 126; i >= 1; --i) {
        const double next = std::sqrt(-2.0 * std::log(kV / d + std::exp(-0.5 * d * d)));
        g_z.kn[i + 1] = static_cast<uint32_t>((next / d) * m1);
        d = next;
        g_z.fn[i] = static_cast<float>(std::exp(-0.5 * d * d));
        g_z.wn[i] = static_cast<float>(d / m1);
    }
    g_z.tables = true;
}

uint32_t Magnitude(int32_t v) {
    return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
}

// The slow path of a draw whose first try fell outside its rectangle.
float NormalFix() {
    for (;;) {
        float x = g_z.hz * g_z.wn[g_z.iz];
        if (g_z.iz == 0) {
            float y;
            do {
                x = static_cast<float>(-std::log(UniformLocked()) * 0.2904764);
                y = static_cast<float>(-std::log(UniformLocked()));
            } while (y + y < x * x);
            return g_z.hz > 0 ? 3.44262f + x : -3.44262f - x;
        }
        if (g_z.fn[g_z.iz] + UniformLocked() * (g_z.fn[g_z.iz - 1] - g_z.fn[g_z.iz]) < std::exp(-0.5 * x * x))
            return x;
        g_z.hz = static_cast<int32_t>(Shr3Locked());
        g_z.iz = static_cast<uint32_t>(g_z.hz) & 127u;
        if (Magnitude(g_z.hz) < g_z.kn[g_z.iz])
            return g_z.hz * g_z.wn[g_z.iz];
    }
}

} // namespace

void ZigguratSeed(uint32_t seed) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_z.jz ^= seed;
    BuildTables();
}

float ZigguratNormal(float mean, float sigma) {
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_z.tables)
        BuildTables();
    g_z.hz = static_cast<int32_t>(Shr3Locked());
    g_z.iz = static_cast<uint32_t>(g_z.hz) & 127u;
    const float value = Magnitude(g_z.hz) < g_z.kn[g_z.iz] ? g_z.hz * g_z.wn[g_z.iz] : NormalFix();
    return value * sigma + mean;
}

uint32_t Shr3() {
    std::lock_guard<std::mutex> guard(g_lock);
    return Shr3Locked();
}

double UniformShr3() {
    std::lock_guard<std::mutex> guard(g_lock);
    return UniformLocked();
}
