#include "psychoacoustics/time_varying_loudness.h"


#include "common/table_file.h"
#include "psychoacoustics/time_varying_loudness_core.h"

namespace {

constexpr int kLoudnessRowLimit = 100000000;
constexpr int kBandLevelRowLimit = 10000;

CString Cell(const char* format, double value) {
    CString s;
    s.Format(format, value);
    return s;
}

} // namespace

CTimeVaryingLoudness::CTimeVaryingLoudness() {
    m_decimation = static_cast<int>(m_inputRate / m_outputRate);
}

CTimeVaryingLoudness::~CTimeVaryingLoudness() {
    FreeResults();
}

void CTimeVaryingLoudness::FreeResults() {
    FreeFloatArrays(m_pattern, kPatternPoints);
    FreeFloatArrays(&m_loudness, 1);
    FreeFloatArrays(&m_sharpness, 1);
    FreeFloatArrays(&m_impulsiveness, 1);
    FreeFloatArrays(m_bandLevels, kLoudnessBands);
    m_capacity = 0;
    m_count = 0;
}

int CTimeVaryingLoudness::Reserve(int sampleCount) {
    int capacity = static_cast<int>(sampleCount * m_outputRate * 1.1 / m_inputRate);
    // A stationary run always stores one value.
    if (capacity < 1)
        capacity = 1;
    if (capacity > m_capacity) {
        FreeResults();
        if (AllocFloatArrays(&m_loudness, 1, capacity) < 0 ||
            AllocFloatArrays(&m_sharpness, 1, capacity) < 0 ||
            AllocFloatArrays(&m_impulsiveness, 1, capacity) < 0 ||
            AllocFloatArrays(m_pattern, kPatternPoints, capacity) < 0) {
            FreeResults();
            return -2;
        }
        m_capacity = capacity;
        m_count = 0;
    }
    FreeFloatArrays(m_bandLevels, kLoudnessBands);
    if (AllocFloatArrays(m_bandLevels, kLoudnessBands, m_timeVarying ? m_capacity : 1) < 0) {
        FreeResults();
        return -2;
    }
    return 0;
}

void CTimeVaryingLoudness::CalcImpulsiveness() {
    if (m_impulsiveness)
        for (int i = 0; i < m_count; ++i)
            m_impulsiveness[i] = 0.0f;
    if (m_impulsivenessFlag >= 1 && m_impulsiveness && m_loudness && m_count > 0)
        m_impulsivenessCalculator.CalcImpulsivenessSeries(m_loudness, m_impulsiveness, m_count, m_outputRate);
}

void CTimeVaryingLoudness::CalcSharpnessSeries() {
    if (!m_sharpness)
        return;
    float pattern[kPatternPoints];
    for (int t = 0; t < m_count; ++t) {
        for (int k = 0; k < kPatternPoints; ++k)
            pattern[k] = m_pattern[k][t];
        m_sharpness[t] = CalcSharpnessOfPattern(pattern);
    }
}

int CTimeVaryingLoudness::WriteLoudness(const CString& path) {
    CTableFile f(path);
    if (!f.ok())
        return -1;
    f.header("Zeit [s];Loudness [sone]");
    const float* loudness = GetLoudness();
    const int count = GetCount();
    for (int i = 0; loudness && i < count && i < kLoudnessRowLimit; ++i)
        f.row(Cell("%.4f", i / m_outputRate) + ";" + Cell("%.3f", loudness[i]));
    return 1;
}

int CTimeVaryingLoudness::WriteImpulsiveness(const CString& path) {
    CTableFile f(path);
    if (!f.ok())
        return -1;
    f.header("Zeit [s];Impulsiveness");
    const int count = m_impulsivenessCalculator.m_nResults;
    const double step = m_impulsivenessCalculator.getHop();
    for (int i = 0; m_impulsiveness && i < count && i < kLoudnessRowLimit && i < m_capacity; ++i)
        f.row(Cell("%.4f", i * step) + ";" + Cell("%.3f", m_impulsiveness[i]));
    return 1;
}

int CTimeVaryingLoudness::WriteBandLevels(const CString& path) {
    return WriteBandLevelsOf(path, m_bandLevels, m_count);
}

int CTimeVaryingLoudness::WritePattern(const CString& path) {
    return WritePatternOf(path, m_pattern, m_count);
}

int CTimeVaryingLoudness::WriteAveragePattern(const CString& path) {
    return WriteAveragePatternOf(path, m_pattern, m_count);
}

void CTimeVaryingLoudness::GetAveragePattern(float* z, float* mean) {
    AveragePatternOf(m_pattern, m_count, z, mean);
}

int CTimeVaryingLoudness::WriteBandLevelsOf(const CString& path, float* const* bandLevels, int count) {
    CTableFile f(path);
    if (!f.ok())
        return -1;
    CString head = "Zeit [s]";
    for (int b = 0; b < kLoudnessBands; ++b)
        head += ";" + Cell("%.1f Hz", GetBandCentre(b));
    f.header(head);
    for (int i = 0; bandLevels[0] && i < count && i < kBandLevelRowLimit; ++i) {
        CString row = Cell("%.4f", i / m_outputRate);
        for (int b = 0; b < kLoudnessBands; ++b)
            row += ";" + Cell("%.3f", bandLevels[b][i] + m_bandLevelOffset);
        f.row(row);
    }
    return 1;
}

int CTimeVaryingLoudness::WritePatternOf(const CString& path, float* const* pattern, int count) {
    CTableFile f(path);
    if (!f.ok())
        return -1;
    CString head = "Zeit [s]";
    for (int k = 0; k < kPatternPoints; ++k)
        head += ";" + Cell("%.1f Bark [Sone/Bark]", GetPatternZ(k));
    f.header(head);
    for (int i = 0; pattern[0] && i < count; ++i) {
        CString row = Cell("%.4f", i / m_outputRate);
        for (int k = 0; k < kPatternPoints; ++k)
            row += ";" + Cell("%.3f", pattern[k][i]);
        f.row(row);
    }
    return 1;
}

int CTimeVaryingLoudness::WriteAveragePatternOf(const CString& path, float* const* pattern, int count) {
    CTableFile f(path);
    if (!f.ok())
        return -1;
    float z[kPatternPoints], mean[kPatternPoints];
    AveragePatternOf(pattern, count, z, mean);
    CString head, row;
    for (int k = 0; k < kPatternPoints; ++k) {
        head += ";" + Cell("%.1f Bark [Sone/Bark]", GetPatternZ(k));
        row += ";" + Cell("%.3f", mean[k]);
    }
    f.header(head);
    f.row(row);
    return 1;
}

void CTimeVaryingLoudness::AveragePatternOf(float* const* pattern, int count, float* z, float* mean) {
    for (int k = 0; k < kPatternPoints; ++k) {
        z[k] = static_cast<float>(GetPatternZ(k));
        double sum = 0.0;
        for (int i = 0; pattern[k] && i < count; ++i)
            sum += pattern[k][i];
        mean[k] = count > 0 && pattern[k] ? static_cast<float>(sum / count) : 0.0f;
    }
}
