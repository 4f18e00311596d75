#pragma once
// Envelope of a signal: rectified, tracked with a fast attack and a slow release scaled to the rate,
// then smoothed by a first-order Butterworth low-pass at 20/3 Hz.
#include "dsp/iir_filter_chain.h"

class CEnvelopeDetector {
public:
    CEnvelopeDetector();
    virtual ~CEnvelopeDetector() = default;
    CEnvelopeDetector(const CEnvelopeDetector&) = delete;
    CEnvelopeDetector& operator=(const CEnvelopeDetector&) = delete;

    // Replaces the block by its smoothed envelope; set m_dSampleRate first.
    void process(float* values, int count);
    // The first half of process: the block replaced by the tracked envelope, not yet smoothed.
    void track(float* values, int count);
    // The attack and release of the present rate (the state starts again when the rate changed), as
    // track takes them; for an owner that tracks several envelopes side by side.
    void prepareTrack();
    // The smoothing low-pass for the present rate, for an owner that runs it itself on what track
    // gave; null without a rate.
    CIIRfilter* smoothing();

    double m_dSampleRate = 0.0;
    double m_dLastSampleRate = -1.0;
    CIIRfilterChain m_filter;
    double m_dAttackTime = 0.0016;
    double m_dReleaseTime = 0.39;
    double m_dState = 0.0;
    double m_dAttack = 0.0;
    double m_dRelease = 0.0;
};
