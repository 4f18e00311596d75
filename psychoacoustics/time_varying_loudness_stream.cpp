#include "psychoacoustics/time_varying_loudness_stream.h"

#include <cstdio>
#include <cstring>

#include "common/number_files.h"

CTimeVaryingLoudnessStream::CTimeVaryingLoudnessStream() {
    m_blockCapacity = kBlockCapacity;
    Init();
}

CTimeVaryingLoudnessStream::~CTimeVaryingLoudnessStream() {
    FreeBlockSeries();
    FreeAccumulated();
}

void CTimeVaryingLoudnessStream::FreeAccumulated() {
    FreeFloatArrays(m_accPattern, kPatternPoints);
    FreeFloatArrays(&m_accLoudness, 1);
    FreeFloatArrays(m_accBandLevels, kLoudnessBands);
    m_accCapacity = 0;
    m_accCount = 0;
}

void CTimeVaryingLoudnessStream::FreeBlockSeries() {
    FreeFloatArrays(m_core, kCriticalBands);
    FreeFloatArrays(m_intensities, kLowBands);
    FreeFloatArrays(m_criticalLevels, kLowCriticalBands);
}

int CTimeVaryingLoudnessStream::Init() {
    FreeBlockSeries();
    m_filterBank.Free();
    m_weighting.Free();
    m_initResult = kLoudnessRate;
    if (m_inputRate != kLoudnessInputRate || !(m_outputRate > 0.0) || m_outputRate > m_inputRate)
        return m_initResult;
    m_decimation = static_cast<int>(m_inputRate / m_outputRate);
    m_initResult = kLoudnessAllocation;
    if (Reserve(kBlockCapacity) < 0)
        return m_initResult;
    m_blockValueCapacity = static_cast<int>(static_cast<double>(kBlockCapacity) / m_decimation * 1.1);
    m_filterBank.m_inputRate = m_inputRate;
    m_filterBank.m_decimation = m_decimation;
    m_filterBank.m_timeVarying = m_timeVarying;
    if (m_filterBank.Setup(kBlockCapacity) < 0)
        return m_initResult;
    m_weighting.m_rate = m_outputRate;
    if (m_weighting.Setup(m_blockValueCapacity) < 0)
        return m_initResult;
    if (AllocFloatArrays(m_core, kCriticalBands, m_blockValueCapacity) < 0 ||
        AllocFloatArrays(m_intensities, kLowBands, m_blockValueCapacity) < 0 ||
        AllocFloatArrays(m_criticalLevels, kLowCriticalBands, m_blockValueCapacity) < 0) {
        FreeBlockSeries();
        return m_initResult;
    }
    for (int i = 0; i < kCriticalBands; ++i) {
        InitNonlinearDecay(m_decay[i], 24.0 * m_outputRate);
        m_lastCore[i] = 0.0;
    }
    m_decayInitialised = 0;
    m_initResult = 0;
    return 0;
}

int CTimeVaryingLoudnessStream::ReserveTotal(long long total) {
    const double capacity = static_cast<double>(total) * m_outputRate * 1.1 / m_inputRate;
    if (!(capacity < 2147483647.0))
        return -2;
    const int n = capacity > 0.0 ? static_cast<int>(capacity) : 0;
    if (n > m_accCapacity) {
        FreeAccumulated();
        if (AllocFloatArrays(&m_accLoudness, 1, n) < 0 ||
            AllocFloatArrays(m_accPattern, kPatternPoints, n) < 0 ||
            AllocFloatArrays(m_accBandLevels, kLoudnessBands, n) < 0) {
            FreeAccumulated();
            return -2;
        }
        m_accCapacity = n;
        m_accCount = 0;
    }
    return 0;
}

int CTimeVaryingLoudnessStream::ProcessStreamBlock(const float* samples, int count) {
    m_count = 0;
    if (m_initResult < 0)
        return m_initResult;
    if (count < 0 || count > m_blockCapacity || (count > 0 && !samples))
        return -1;
    const int values = m_timeVarying ? count / m_decimation : 1;
    if (!m_accLoudness || values > m_accCapacity - m_accCount)
        return -1;
    const int filtered = m_filterBank.Process(samples, count);
    if (filtered < 0)
        return filtered;
    m_count = CalcStreamCore(values);
    if (m_count < 0)
        return m_count;
    AppendBlockResults(m_count);
    return m_count;
}

void CTimeVaryingLoudnessStream::DumpCore(const char* name, int values) {
    if (m_dumpFlag <= 0)
        return;
    FILE* f = std::fopen(name, "w");
    if (!f)
        return;
    for (int i = 0; i < kCriticalBands; ++i)
        std::fprintf(f, "%i\t", i);
    std::fprintf(f, "\n");
    for (int m = 0; m < values; ++m) {
        for (int i = 0; i < kCriticalBands; ++i)
            std::fprintf(f, "%e\t", static_cast<double>(m_core[i][m]));
        std::fprintf(f, "\n");
    }
    std::fclose(f);
}

int CTimeVaryingLoudnessStream::CalcStreamCore(int values) {
    float* const* levels = m_filterBank.m_bandLevels;
    for (int m = 0; m < values; ++m) {
        CorrectLowBandsAt(levels, m, m_intensities);
        CalcCriticalBandLevelsAt(m_intensities, m, m_criticalLevels);
        CalcCoreLoudnessAt(levels, m_criticalLevels, m, m_diffuseField, m_core);
    }
    DumpCore("CoreLoudness_before_corr_loudness.txt", values);
    for (int m = 0; m < values; ++m)
        CorrectLowestCoreLoudnessAt(m_core, m);
    DumpCore("CoreLoudness_before_calc_NL.txt", values);
    if (m_timeVarying)
        ApplyStreamNonlinearDecay(values);
    DumpCore("CoreLoudness_after_calc_NL.txt", values);
    for (int m = 0; m < values; ++m)
        CalcSlopesAt(m_core, m, m_loudness, m_pattern);
    DumpFloatIf(m_dumpFlag > 0, "Loudness_before_temporal_weight.txt", m_loudness, values);
    if (m_timeVarying) {
        const int weighted = m_weighting.Apply(m_loudness, values);
        if (weighted < 0)
            return weighted;
    }
    return values;
}

void CTimeVaryingLoudnessStream::ApplyStreamNonlinearDecay(int values) {
    if (!m_decayInitialised) {
        for (int i = 0; i < kCriticalBands; ++i) {
            InitNonlinearDecay(m_decay[i], 24.0 * m_outputRate);
            m_lastCore[i] = 0.0;
        }
        m_decayInitialised = 1;
    }
    const int dump = m_dumpFlag > 0;
    for (int i = 0; i < kCriticalBands; ++i) {
        float* v = m_core[i];
        CString name;
        name.Format("Stream_calc_NL_input_%i.txt", i);
        DumpFloatIf(dump, name.GetString(), v, values);
        double p = m_lastCore[i];
        for (int m = 0; m < values; ++m) {
            const double x = v[m];
            v[m] = static_cast<float>(StepNonlinearDecay(p, m_decay[i]));
            for (int k = 1; k < 24; ++k)
                StepNonlinearDecay(p + k * (x - p) / 24, m_decay[i]);
            p = x;
        }
        m_lastCore[i] = p;
        name.Format("Stream_calc_NL_output_%i.txt", i);
        DumpFloatIf(dump, name.GetString(), v, values);
    }
}

void CTimeVaryingLoudnessStream::AppendBlockResults(int values) {
    if (values <= 0 || values > m_accCapacity - m_accCount)
        return;
    const size_t bytes = static_cast<size_t>(values) * sizeof(float);
    std::memcpy(m_accLoudness + m_accCount, m_loudness, bytes);
    for (int k = 0; k < kPatternPoints; ++k)
        std::memcpy(m_accPattern[k] + m_accCount, m_pattern[k], bytes);
    for (int b = 0; b < kLoudnessBands; ++b)
        std::memcpy(m_accBandLevels[b] + m_accCount, m_filterBank.m_bandLevels[b], bytes);
    m_accCount += values;
}

int CTimeVaryingLoudnessStream::WriteBandLevels(const CString& path) {
    return WriteBandLevelsOf(path, m_accBandLevels, m_accCount);
}

int CTimeVaryingLoudnessStream::WritePattern(const CString& path) {
    return WritePatternOf(path, m_accPattern, m_accCount);
}

int CTimeVaryingLoudnessStream::WriteAveragePattern(const CString& path) {
    return WriteAveragePatternOf(path, m_accPattern, m_accCount);
}

void CTimeVaryingLoudnessStream::GetAveragePattern(float* z, float* mean) {
    AveragePatternOf(m_accPattern, m_accCount, z, mean);
}
