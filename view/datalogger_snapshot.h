#pragma once
// CDataloggerSnapshot: what the data logger keeps of the view's meter reading at one sample: the first
// shown channel's levels (dB), its peak frequency and 20 harmonic amplitudes, the band levels of the
// band display and the tonal adjustment.
#include "view/band_meter_record.h"

struct CDataloggerSnapshot {
    static constexpr int kHarmonics = 20;
    double thd = 0.0;   // dB
    double thdN = 0.0;  // dB
    double peakLevel = 0.0;
    double inband = 0.0;
    double peakFrequency = 0.0; // Hz
    float harmonics[kHarmonics] = {}; // linear
    CBandMeterRecord bands;           // bandCount 0 without the band display
    int tonalFlag = 0;                // 1: tonal adjustment present
    double tonal = 0.0;               // dB
};
