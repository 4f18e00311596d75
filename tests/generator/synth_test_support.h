#pragma once
// Shared set-up of the synthesizer tests: a synthesizer in a working folder of its own, changes of its
// record, and blocks of its output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "generator/synth.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/working_folder.h"

// The record as sent between programs.
inline std::vector<unsigned char> RecordBytes(const CSigGen_settings& s) {
    std::vector<unsigned char> bytes(CSigGen_settings::kRecordSize);
    s.ToBytes(bytes.data());
    return bytes;
}

class SynthTest : public ::testing::Test {
protected:
    SynthTest() : synth(new CSynth) { synth->Init(); }

    // Takes the change through SetSettings (the fields a record hands over) and applies it.
    static void Configure(CSynth& s, const std::function<void(CSigGen_settings&)>& change) {
        CSigGen_settings r;
        s.GetSettings(r);
        change(r);
        s.SetSettings(r);
        s.ApplySettings();
    }
    void Configure(const std::function<void(CSigGen_settings&)>& change) { Configure(*synth, change); }

    // A field SetSettings does not take over, changed in place, then applied.
    static void Edit(CSynth& s, const std::function<void(CSigGen_settings&)>& change) {
        {
            auto lock = s.Lock();
            change(s.m_settings);
        }
        s.ApplySettings();
    }
    void Edit(const std::function<void(CSigGen_settings&)>& change) { Edit(*synth, change); }

    // 32-bit output with all bits valid, sounding.
    static void Sounding32(CSigGen_settings& r) {
        r.m_highResolution = 1;
        r.m_bitsPerSample = 32;
        r.m_mute = 1;
    }

    static std::vector<int32_t> Generate(CSynth& s, int n) {
        std::vector<int32_t> v(static_cast<size_t>(n), 0x55555555);
        s.Generator32(v.data(), n);
        return v;
    }
    std::vector<int32_t> Generate(int n) { return Generate(*synth, n); }

    // Interleaved 32-bit frames of the given channel count.
    static std::vector<int32_t> Fill32(CSynth& s, int frames, int channels = 2) {
        std::vector<int32_t> v(static_cast<size_t>(frames) * channels, 0x55555555);
        s.FillOutputBlock(v.data(), static_cast<int>(v.size() * 4));
        return v;
    }
    std::vector<int32_t> Fill32(int frames, int channels = 2) { return Fill32(*synth, frames, channels); }

    static std::vector<int32_t> Channel(const std::vector<int32_t>& frames, int channel, int channels = 2) {
        std::vector<int32_t> v;
        for (size_t i = static_cast<size_t>(channel); i < frames.size(); i += static_cast<size_t>(channels))
            v.push_back(frames[i]);
        return v;
    }

    // Upward zero crossings per second.
    static double ZeroCrossingRate(const std::vector<int32_t>& x, double fs) {
        int count = 0;
        double first = -1.0, last = -1.0;
        for (size_t i = 1; i < x.size(); ++i) {
            if (x[i - 1] < 0 && x[i] >= 0) {
                const double t = static_cast<double>(i - 1) +
                                 static_cast<double>(-x[i - 1]) / (static_cast<double>(x[i]) - x[i - 1]);
                if (first < 0)
                    first = t;
                last = t;
                ++count;
            }
        }
        return count > 1 ? (count - 1) / (last - first) * fs : 0.0;
    }

    static int32_t PeakAbs(const std::vector<int32_t>& x) {
        int64_t peak = 0;
        for (int32_t v : x)
            peak = std::max<int64_t>(peak, std::llabs(static_cast<int64_t>(v)));
        return static_cast<int32_t>(std::min<int64_t>(peak, INT32_MAX));
    }

    ScopedWorkingFolder folder;
    std::unique_ptr<CSynth> synth;
};
