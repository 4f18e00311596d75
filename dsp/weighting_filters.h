#pragma once
// Time-domain frequency weightings: chains of Butterworth stages with a final gain, designed for the
// block's sample rate. A stage the rate cannot hold (at or above half the rate) is handled by the
// filter object itself: a low-pass there passes everything and a high-pass is placed just below half
// the rate, so every weighting stays stable at every rate.
#include "dsp/biquad_bilinear.h"
#include "dsp/iir_filter_chain.h"
#include "dsp/processing_block.h"

// Base of the weightings: the chain, the final gain and the redesign on a rate change.
class CWeightingFilter : public CProcessingBlock {
public:
    void process(float* samples, int count) override;
    // process of each filter on its own block of count samples, with the same results; the chains
    // of up to four filters run in the lanes of one vector (one weighting on several channels).
    static void processSideBySide(CWeightingFilter* const* filters, float* const* samples, int n, int count);
    // Power gain of the designed chain and gain at f (Hz), for checks and displays.
    virtual double powerResponse(double f);

    CIIRfilterChain m_chain;
    double m_gain = 1.0;

protected:
    // Fills the chain's stages for the rate in m_sampleRate.
    virtual void designStages() = 0;
    void setStage(int i, double low, double high, int order = 1, int prototype = 1, double ripple = 0.5);
    void setHighPass(int i, double f, int order = 1) { setStage(i, f, 1e99, order); }
    void setLowPass(int i, double f, int order = 1) { setStage(i, 0.0, f, order); }
    void ensureDesigned();
    virtual void postProcess(float* samples, int count) { (void)samples, (void)count; }
    // Whether postProcess runs between the chain and the gain (else the gain joins the chain's run).
    virtual bool hasPostProcess() const { return false; }
};

class CWeightingA : public CWeightingFilter {
public:
    CWeightingA() { m_gain = 1.25; }

protected:
    void designStages() override;
};

class CWeightingAU : public CWeightingFilter {
public:
    CWeightingAU() { m_gain = 1.25; }

protected:
    void designStages() override;
};

class CWeightingU : public CWeightingFilter {
protected:
    void designStages() override;
};

class CWeightingUS1 : public CWeightingFilter {
protected:
    void designStages() override;
};

class CWeightingC : public CWeightingFilter {
public:
    CWeightingC() { m_gain = 1.0060362; }

protected:
    void designStages() override;
};

// ITU-R 468: a high-pass, five low-passes and a peaking section, chosen by rate on every call.
class CWeightingITU468 : public CWeightingFilter {
public:
    void process(float* samples, int count) override;
    double powerResponse(double f) override;

    CBiquadBilinear m_peak;
    double m_highPass = 0.0;
    double m_lowPass = 0.0;
    double m_peakGain = 0.0;
    double m_peakFrequency = 0.0;
    double m_peakQ = 0.0;
    double m_gainDb = 0.0;

protected:
    void designStages() override;
    void postProcess(float* samples, int count) override;
    bool hasPostProcess() const override { return true; }
};
