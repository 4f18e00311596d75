#pragma once
// CEngineGeneratorMatrix: the generator matrix of the built-in generator: which generators feed which
// output channel at what level.
#include <cstdint>

class CArchive;
class CEngineGeneratorWindow;
class CSynth;

class CEngineGeneratorMatrix {
public:
    static constexpr int kMaxGenerators = 256;

    // One output channel.
    struct Channel {
        double scale = 1.0;
        double scaleDb = 0.0;
        int32_t factorsOn = 0;
        double factors[2] = {1.0, 1.0};
        int32_t testSignal = 0;
        int32_t count1 = 0;
        int32_t generators1[kMaxGenerators] = {};
        int32_t count2 = 0;
        int32_t generators2[kMaxGenerators] = {};
        int32_t active = 0;
    };

    virtual ~CEngineGeneratorMatrix() = default;
    // Records a synthesizer and its window in the link tables.
    virtual void Link(int slot, CSynth* synth, CEngineGeneratorWindow* window) = 0;
    virtual void SetSampleRate(double sampleRate) = 0;
    virtual Channel* GetChannel(int channel) = 0;
    // The output level statistics of a channel get the samples the channel played.
    virtual void FeedStatistics(int channel, const int32_t* samples, int count) = 0;
    virtual void Serialize(CArchive& ar) = 0;

    int32_t m_nGenerators = 0;
    int32_t m_nOutputChannels = 0;
    double m_dMasterLevel_dB = 0.0;
};
