#pragma once
// Wave files for the tests of the file evaluation, written with the program's own writer.
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "audio/wavwrite.h"

// frames of channels interleaved float32 samples value(channel, frame) at rate; scal > 0 writes the
// global scale chunk (the samples are stored times scal).
inline bool WriteTestWave(const std::string& path, int rate, int channels, long frames,
                          const std::function<float(int, long)>& value, double scal = -1.0, int bits = 32) {
    Cwavwrite w;
    w.m_inputRate = rate;
    w.m_channels = channels;
    w.m_inputChannels = channels;
    for (int c = 0; c < channels; ++c)
        w.m_channelEnable[c] = 1;
    if (bits == 32) {
        w.setFormatFloat32();
    } else {
        w.setFormatPCM();
        w.m_bits = bits;
    }
    if (scal > 0)
        w.m_scale = scal;
    w.m_splitInterval = 1e300;
    if (!w.open(path.c_str()))
        return false;
    std::vector<float> block;
    for (long start = 0; start < frames; start += 4096) {
        const long n = std::min<long>(4096, frames - start);
        block.assign(static_cast<size_t>(n * channels), 0.0f);
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                block[static_cast<size_t>(i * channels + c)] = value(c, start + i);
        w.write(block.data(), static_cast<int>(n));
    }
    w.close();
    return true;
}

// A sine of the given RMS value.
inline std::function<float(int, long)> Sine(double frequency, double rms, int rate) {
    return [=](int, long i) {
        return static_cast<float>(rms * std::sqrt(2.0) * std::sin(2.0 * M_PI * frequency * i / rate));
    };
}
