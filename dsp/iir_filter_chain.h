#pragma once
// Up to 64 IIR filters in series, each stage with its own edges, prototype, order and ripple.
#include "dsp/iir_filter.h"

class CKernelCascade;

class CIIRfilterChain {
public:
    static constexpr int kMaxStages = 64;

    CIIRfilterChain();
    CIIRfilterChain(const CIIRfilterChain&) = delete;
    CIIRfilterChain& operator=(const CIIRfilterChain&) = delete;
    ~CIIRfilterChain() { destroy(); }

    // Creates the missing filters of stages 0 .. count - 1 and hands them the chain's rate and the
    // stage parameters (band-stop flag, cascade and stop parameter stay the filter's own).
    void build();
    // When enabled: enables and runs every stage in order; returns the stage count (0 when off).
    int process(float* samples, int count) { return processScaled(samples, count, 1.0); }
    // process, then every sample times gain (also when the chain is off), in one pass: the stages run
    // as one cascade of sections with their gains and this one applied at the end.
    int processScaled(float* samples, int count, double gain);
    // The sections processScaled runs, with its gain, when they make one kernel cascade of at most
    // maxSections: true and k holds them (reading and storing the stages' histories is k's); false
    // and k empty otherwise.
    bool gather(CKernelCascade& k, double gain, int maxSections);
    void destroy();

    int m_stageCount = 0;
    double m_frequencyLow[kMaxStages];
    double m_frequencyHigh[kMaxStages];
    int m_prototype[kMaxStages];
    int m_order[kMaxStages];
    double m_ripple[kMaxStages];
    double m_sampleRate = 0.0;
    int m_enable = 0;
    CIIRfilter* m_filters[kMaxStages];

private:
    // The stages that run (none while the chain is off).
    int stages() const;
    // Stage i enabled and prepared; null when it is missing or leaves the block as it is.
    CIIRfilter* filteringStage(int i);
};
