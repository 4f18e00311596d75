#pragma once
// Short-term mean-square values of a channel: optional band filter, a frequency weighting, squaring
// and averaging over bins of a fixed duration (1 ms by default) into a ring the owner reads.
#include <cstdint>

#include "common/ring_buffer_multi.h"
#include "dsp/iir_filter.h"
#include "dsp/weighting_filters.h"

class CLevelChannel {
public:
    static constexpr int kRingCapacity = 8192;

    CLevelChannel();
    CLevelChannel(const CLevelChannel&) = delete;
    CLevelChannel& operator=(const CLevelChannel&) = delete;

    // After setting the rate, band edges, bypass flag and weighting kind: fixes the bin length,
    // designs the band filter, passes the rate to the weightings and resets.
    void init();
    void reset();
    // Weights (in place) and bins the block.
    void process(float* samples, int count);
    // process of each of n channels on its own run of pieces that follow each other in its block, each
    // piece binned as a call of process bins it, with the same results; the channels' weightings run
    // side by side over the whole run.
    static void processSideBySide(CLevelChannel* const* channels, float* const* samples, int n,
                                  const int* pieces, int pieceCount);

    int m_nReserved = 0;
    int m_bEnabled = 1;
    double m_dSampleRate = -1.0;
    double m_dBandLow = 20.0;
    double m_dBandHigh = 20000.0;
    int m_bBandBypass = 1;
    int m_nWeighting = 0;
    double m_dBinDuration = 0.001;
    double m_dSpare = 0.0;
    int m_nSamplesPerBin = 0;
    double m_dBinRemainder = 0.0;
    double m_dRemainderAccu = 0.0;
    double m_dActualBinDuration = 0.0;
    int m_nRingCapacity = kRingCapacity;
    int64_t m_nSampleCounter = 0;
    CRingBufferMulti m_ring; // mean squares, one float per bin
    CIIRfilter m_bandFilter;
    CWeightingC m_weightC;
    CWeightingA m_weightA;
    CWeightingAU m_weightAU;
    CWeightingU m_weightU;
    CWeightingUS1 m_weightUS1;
    CWeightingITU468 m_weightITU468;
    double m_dBinSum = 0.0;
    int m_nBinLeft = 0;
    int m_nBinCounted = 0;

private:
    // The weighting of m_nWeighting; null for none.
    CWeightingFilter* weighting();
    void bin(const float* samples, int count);

    float m_storage[kRingCapacity] = {};
};

// Head of the level-monitor settings; its meaning belongs to the level monitor.
struct CLevelChannelRecord {
    void reset();

    int m_head[4] = {};
    int m_nKept = 0;
    int m_nCount = 16;
    int m_nStep = 1;
    double m_dValue = 0.0;
    int m_flags[4] = {};
    double m_dFloor = -100.0;
    int m_nLast = 0;
};
