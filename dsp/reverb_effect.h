#pragma once
// The engine's artificial reverberation of one channel: kind 1 decays in 7 s, kind 2 in 2 s; kind 0
// (the start) is none.

struct Reverberator;

class CReverbEffect {
public:
    CReverbEffect() = default;
    ~CReverbEffect();
    CReverbEffect(const CReverbEffect&) = delete;
    CReverbEffect& operator=(const CReverbEffect&) = delete;

    // Builds the reverberator for the held kind and sample rate; other kinds leave none.
    void create();
    // The set-up for the sample rate held in the object (rebuilds the reverberator).
    void setup() { create(); }
    // Replaces every sample by the left output while the effect is on.
    void process(float* block, int count);

    double m_dSampleRate = 48000.0;
    int m_nKind = 0;
    int m_bOn = 0;
    Reverberator* m_pReverb = nullptr;
};
