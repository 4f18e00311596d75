#pragma once
// CValueRecord: what the view measured in one drawn refresh tick, per input channel, as the parameter
// windows and the Measurements windows read it; CLiveValueRecord adds the values the tick writes
// directly (markers, delay, phase, load, tonality, remote buffer).
#include <cstdint>

struct CChannelValues {
    // From the plot's analysis of the channel.
    double thd = 0.0;  // ratio
    double thdN = 0.0; // ratio
    double inband = 0.0; // dB
    double peakLevel = 0.0; // dB (interpolated where the view uses the interpolated peak)
    double peakPosition = 0.0;
    double extremum2 = 0.0;
    double extremum2Position = 0.0;
    // From the engine.
    double rms = 0.0;
    double peak = 0.0;
    double amplitude = 0.0; // 10^(v/20) of the plot's scaled value of the channel
    double leq = 0.0;       // energies (mean squares)
    double leqMin = 0.0;
    double leqMax = 0.0;
    double leqShort = 0.0;
    double leqLong = 0.0;
    double leqBlock = 0.0;
    // From the channel's logger meters (linear sound pressure).
    double spl = 0.0;
    double splZ = 0.0;
    double max5s = 0.0;
    double splAFast = 0.0;
    double splAFastMax = 0.0;
    double splASlow = 0.0;
    // Engine extremes and sums.
    double longMax = 0.0;
    double longMin = 0.0;
    double blockMax = 0.0;
    double blockMin = 0.0;
    double longSumSquares = 0.0;
    double cPeak = 0.0;
};

struct CValueRecord {
    static constexpr int kChannels = 64;
    static constexpr int kSpectrum = 1024;
    static constexpr int kBands = 65536;
    // Header: the first shown channel.
    double peakLevel = 0.0;
    double peakPosition = 0.0;
    double thdNdB = 0.0;
    double thddB = 0.0;
    double inband = 0.0;
    int32_t channels = 0;
    int32_t bandCount = 0;
    double measurementTime = 0.0; // s
    double longTermSamples = 0.0;
    double engineValue = 0.0; // the engine's estimated frequency
    CChannelValues ch[kChannels];
    // Without bars: [0] the fundamental's amplitude, [1..] the harmonics' amplitudes (2nd, 3rd, ...);
    // with bars: the band centres.
    float spectrum[kSpectrum] = {};
    // The harmonics' frequencies ([0] the fundamental's).
    float frequencies[kSpectrum] = {};
    // Band levels of shown channel c at c * 1024 + band.
    float bands[kBands] = {};
};

struct CLiveValueRecord : CValueRecord {
    double marker1[2] = {0.0, 0.0};
    double marker2[2] = {0.0, 0.0};
    double delay = 0.0;      // s
    double phaseDiff = 0.0;  // degrees
    double loadResistance = 0.0;
    double remoteBufferLevel = 0.0;
    int32_t tonalityFlag = 0;
    double tonality = 0.0;
};
