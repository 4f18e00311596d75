#pragma once
// Wave files for the file analyses: written with the program's own writer, read back with its reader.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/wavread.h"
#include "audio/wavwrite.h"

// Interleaved samples as a float (or 16-bit) file; scale is the writer's "scal" factor.
inline void WriteWave(const std::string& path, const std::vector<float>& samples, int channels, double rate,
                      bool float32 = true, double scale = 1.0) {
    Cwavwrite w;
    w.m_inputRate = rate;
    w.m_channels = channels;
    w.m_scale = scale;
    if (float32)
        w.setFormatFloat32();
    else
        w.m_bits = 16;
    ASSERT_EQ(w.open(path.c_str()), 1) << w.getError().GetString();
    w.write(samples.data(), static_cast<int>(samples.size() / channels));
    w.close();
}

inline std::vector<float> ReadWave(const std::string& path, int& channels, double& rate) {
    Cwavread r;
    r.m_loop = 0;
    r.open(path.c_str());
    channels = r.m_info.m_channels;
    rate = r.m_info.m_sampleRate;
    std::vector<float> x(static_cast<size_t>(r.m_info.m_frames) * (channels > 0 ? channels : 0));
    if (!x.empty())
        r.readAll(x.data(), static_cast<int>(r.m_info.m_frames));
    return x;
}

inline std::vector<float> Tone(double f, double rate, int frames, double amplitude = 0.5) {
    std::vector<float> x(static_cast<size_t>(frames));
    for (int i = 0; i < frames; i++)
        x[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(2 * M_PI * f * i / rate));
    return x;
}
