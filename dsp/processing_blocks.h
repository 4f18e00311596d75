#pragma once
// Blocks the engine can switch into a channel's path: the dual-range combiner, two peaking cuts,
// the fixed four-band equaliser and the (inactive) moving average. Each does nothing until enabled.
#include "dsp/biquad_bilinear.h"
#include "dsp/iir_section.h"
#include "dsp/processing_block.h"

class CDualRangeBlock : public CProcessingBlock {
public:
    // Replaces overloaded samples of a sensitive channel by the scaled samples of its partner at
    // i + partnerOffset; only when enabled and with two channels.
    virtual void combine(float* samples, int partnerOffset, int count, int channels);

    double m_dThreshold = -4.0; // dB re full scale
    double m_dGain = 40.0;      // dB
    int m_nHold = 30;           // samples
    int m_nMode = 3;            // 0..3
    int m_nHoldCounter = 0;
};

class CPeakingCutBlock : public CProcessingBlock {
public:
    CPeakingCutBlock();
    void process(float* samples, int count) override;

    CBiquadBilinear m_section;
    double m_dOutputGain = 0.0; // dB
};

class CPeakingCutBlockA : public CPeakingCutBlock {};
class CPeakingCutBlockB : public CPeakingCutBlock {};

class CFourBandEQBlock : public CProcessingBlock {
public:
    CFourBandEQBlock();
    void process(float* samples, int count) override { processBands(samples, count); }
    // Runs the four sections in order; returns 4, or 0 when not enabled.
    int processBands(float* samples, int count);

    CBiquadBilinear m_sections[4];
};

// The names the input chain uses for the equaliser and the two peaking cuts.
using CSectionCascadeBlock = CFourBandEQBlock;
using CSectionGainBlockA = CPeakingCutBlockA;
using CSectionGainBlockB = CPeakingCutBlockB;

class CMovingAverageBlock : public CProcessingBlock {
public:
    CIIRSection m_spare;
    int m_nWindow = 2;
};
