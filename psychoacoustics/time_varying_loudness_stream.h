#pragma once
// Loudness of a long signal block by block: filters, smoothers, nonlinear decay and temporal weighting
// carry their state from block to block, and each block's results are appended to series of the whole
// signal. The decay and the weighting each lag the block analyser by one value.
#include "psychoacoustics/stream_filter_bank.h"
#include "psychoacoustics/temporal_weighting.h"
#include "psychoacoustics/time_varying_loudness.h"
#include "psychoacoustics/time_varying_loudness_core.h"

class CTimeVaryingLoudnessStream : public CTimeVaryingLoudness {
public:
    static constexpr int kBlockCapacity = 65536;

    CTimeVaryingLoudnessStream();
    ~CTimeVaryingLoudnessStream() override;

    int WriteBandLevels(const CString& path) override;
    int WritePattern(const CString& path) override;
    int WriteAveragePattern(const CString& path) override;
    void GetAveragePattern(float* z, float* mean) override;
    float* GetLoudness() override { return m_accLoudness; }
    int GetCount() override { return m_accCount; }

    // Takes the rates and flags into the bank, the weighting and the decay: 0; -2 when a buffer cannot
    // be allocated; -5 for an input rate the filters do not exist for.
    int Init();
    // Accumulated series for a signal of total samples: 0, or -2 with none and capacity 0.
    int ReserveTotal(long long total);
    // The number of values of this block; -1 with nothing appended for a block beyond kBlockCapacity
    // samples or values beyond the reserved total; the bank's or the core's negative code.
    int ProcessStreamBlock(const float* samples, int count);
    int CalcStreamCore(int values);
    void ApplyStreamNonlinearDecay(int values);
    void AppendBlockResults(int values);

    float* m_accPattern[kPatternPoints] = {};
    float* m_accLoudness = nullptr;
    int m_accCount = 0;
    int m_accCapacity = 0;
    float* m_accBandLevels[kLoudnessBands] = {};
    CTemporalWeighting m_weighting;
    int m_blockCapacity = kBlockCapacity;
    int m_blockValueCapacity = 0;
    CStreamFilterBank m_filterBank;
    float* m_core[kCriticalBands] = {};
    float* m_intensities[kLowBands] = {};
    float* m_criticalLevels[kLowCriticalBands] = {};
    double m_lastCore[kCriticalBands] = {};
    NonlinearDecayState m_decay[kCriticalBands];
    int m_decayInitialised = 0;

private:
    void FreeAccumulated();
    void FreeBlockSeries();
    void DumpCore(const char* name, int values);
    int m_initResult = 0;
};
