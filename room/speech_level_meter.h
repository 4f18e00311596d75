#pragma once
// CSpeechLevelMeter: A-weighted level of a live signal and its speech level, the energy mean of the
// 20 ms blocks that lie within 14 dB of it (pauses and quiet blocks left out), from a histogram of block
// levels in steps of 0.25 dB between -200 and +200 dB.
#include "dsp/weighting_filters.h"

class CSpeechLevelMeter {
public:
    static constexpr int kBins = 1600;
    static constexpr double kMinLevel = -200.0;
    static constexpr double kMaxLevel = 200.0;
    static constexpr int kChunk = 2048;

    CSpeechLevelMeter();
    virtual ~CSpeechLevelMeter() = default;

    // Takes the rate; the meter keeps its counts until Reset.
    void SetSampleRate(double fs) { m_dSampleRate = fs; }
    void Reset();
    void Process(const float* x, int count);
    // dB, A-weighted, over everything since Reset; the bottom of the range, -200 dB, before the first
    // sample.
    double GetLeq() const;
    double GetSpeechLevel() const;
    // The bin of a level; levels outside the range (also minus infinity, digital silence) land in the
    // first or the last bin, a level that is not a number in the first.
    int BinIndex(double level) const;

    double m_dBlockDuration = 0.02;
    double m_dSampleRate = -1.0;
    int m_nBlockLength = 0;
    int m_nLeft = 0;
    double m_dBlockEnergy = 0.0;
    double m_dTotalEnergy = 0.0;
    long long m_nTotalSamples = 0;
    int m_nBlocks = 0;
    double m_dBinWidth = 0.25;
    int m_bins[kBins] = {};
    int m_bEnable = 1;

private:
    float m_buffer[kChunk] = {};
    CWeightingA m_weighting;
};
