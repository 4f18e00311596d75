#pragma once
// A test signal made by sox into a wave file, and its samples read back from that file (decoded by
// sox), so that every expected figure is computed from what is played.
#include <string>
#include <vector>

class PlayedSignal {
public:
    // sox -n -r 48000 -c 1 -b 16 <path> synth <synth>; false when sox failed.
    static bool Make(const std::string& path, const std::string& synth);
    // The file's samples as floats (full scale 1.0); empty when it cannot be read.
    static std::vector<float> Samples(const std::string& path);
    // 20 log10 of the RMS of the samples (dB re full scale).
    static double RmsDb(const std::vector<float>& samples);
};
