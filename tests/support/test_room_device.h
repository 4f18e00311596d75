#pragma once
// A test device standing in a room (platform/audio/test_audio_room.h), of one test's own; removed
// again afterwards. With it the room response most room-acoustics tests use: an exact-energy decay.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/audio_devices.h"
#include "platform/audio/test_audio_room.h"

// 10 ms of zeros, then random signs of ±1 under the envelope e^(-6.9078 t / T), so that h² falls
// exactly 60 dB in T seconds; 4 T + 0.01 s long, at the sample rate fs.
inline std::vector<float> ExactEnergyDecay(double fs, double t60, unsigned seed = 1) {
    const int zeros = static_cast<int>(std::lround(0.01 * fs));
    const int n = static_cast<int>(std::lround((4.0 * t60 + 0.01) * fs));
    std::mt19937 gen(seed);
    std::vector<float> h(static_cast<size_t>(std::max(n, zeros)), 0.0f);
    for (int i = zeros; i < n; ++i) {
        const double t = (i - zeros) / fs;
        const double sign = (gen() & 1u) ? 1.0 : -1.0;
        h[static_cast<size_t>(i)] = static_cast<float>(sign * std::exp(-6.9078 * t / t60));
    }
    return h;
}

// The response scaled to an energy (sum of squares) of 1: played white noise keeps its level.
inline std::vector<float> UnitEnergy(std::vector<float> h) {
    double e = 0.0;
    for (float v : h)
        e += static_cast<double>(v) * v;
    if (e > 0.0)
        for (float& v : h)
            v = static_cast<float>(v / std::sqrt(e));
    return h;
}

class TestRoomDevice {
public:
    TestRoomDevice(const std::string& name, const QvxTestAudioRoom& room, const std::string& path = "") {
        QvxAddTestAudioRoom(name, room, path);
        auto list = QvxAudioDevices(true, true);
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].name == name)
                index = static_cast<int>(i);
        auto out = QvxAudioDevices(false);
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i].name == name)
                outIndex = static_cast<int>(i);
    }
    ~TestRoomDevice() {
        QvxRemoveTestAudioDevices();
        QvxAudioDevices(true, true);
    }
    TestRoomDevice(const TestRoomDevice&) = delete;
    TestRoomDevice& operator=(const TestRoomDevice&) = delete;

    int index = -1;    // the wave-in device number
    int outIndex = -1; // the wave-out device number
};
