#pragma once
// The RMS a channel's analyser has measured in the band nearest a frequency, since it started: the
// engine benchmarks' check that the analysers did their work.
#include <cmath>

#include "engine/sound_in.h"

// A class 1 band filter's acceptance limit at its midband frequency (IEC 61260-1): the band level of a
// sine there may differ from the sine's RMS by this much.
constexpr double kMidbandToleranceDb = 0.4;

inline double BandRmsNear(CSoundIn& e, int channel, double frequency) {
    int best = -1;
    double distance = 1e9;
    for (int b = 0; b < e.GetNumberOfBands(channel); ++b) {
        const double d = std::fabs(std::log(e.GetBandCenter(channel, b) / frequency));
        if (d < distance) {
            best = b;
            distance = d;
        }
    }
    constexpr int kRmsTotal = 5;
    return best < 0 ? 0.0 : e.GetBandValue(channel, best, kRmsTotal);
}
