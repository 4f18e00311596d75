#pragma once
// The loudness and roughness models work at 48 kHz only (their filters and tables exist for that
// rate). Every evaluation that hands them a file's samples converts them here first.
#include <vector>

constexpr double kPsychoacousticModelRate = 48000.0;

// Whether samples at this rate must be converted before the models see them.
bool NeedsModelRateConversion(double rate);

// The whole signal at 48 kHz, cut to the converted length of the input.
std::vector<float> ConvertToModelRate(const std::vector<float>& input, double rate);
