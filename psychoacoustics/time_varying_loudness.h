#pragma once
// CTimeVaryingLoudness: the settings, result series and result tables of a loudness analysis after
// DIN 45631/A1, with impulsiveness and sharpness series derived from them. The block and stream
// analysers derive from it.
#include "dsp/percentile.h"
#include "platform/base/cstring.h"
#include "psychoacoustics/loudness_tables.h"

class CTimeVaryingLoudness {
public:
    CTimeVaryingLoudness();
    virtual ~CTimeVaryingLoudness();
    CTimeVaryingLoudness(const CTimeVaryingLoudness&) = delete;
    CTimeVaryingLoudness& operator=(const CTimeVaryingLoudness&) = delete;

    // The tables: 1, or -1 when the file cannot be opened. Data rows follow the decimal-comma option.
    virtual int WriteBandLevels(const CString& path);
    virtual int WritePattern(const CString& path);
    virtual int WriteAveragePattern(const CString& path);
    virtual int WriteImpulsiveness(const CString& path);
    virtual int WriteLoudness(const CString& path);
    // z[240] Bark and the mean of each pattern series over the values (0 without values).
    virtual void GetAveragePattern(float* z, float* mean);
    virtual float* GetLoudness() { return m_loudness; }
    virtual int GetCount() { return m_count; }

    // Series for sampleCount input samples: 0, or -2 with every series freed and capacity 0.
    int Reserve(int sampleCount);
    void FreeResults();
    void CalcImpulsiveness();
    void CalcSharpnessSeries();

    static double GetBandCentre(int i) { return LoudnessBandCentre(i); }
    static int GetBandCount() { return kLoudnessBands; }
    static int GetPatternSize() { return kPatternPoints; }
    static double GetPatternZ(int i) { return 0.1 * (i + 1); }
    double GetTimeStep() const { return 1.0 / m_outputRate; }

    int m_dumpFlag = 0;
    double m_inputRate = kLoudnessInputRate;
    double m_outputRate = 2000.0;
    int m_decimation = 24;
    int m_timeVarying = 1;
    int m_diffuseField = 0;
    double m_bandLevelOffset = 0.0; // dB added to the levels of WriteBandLevels only
    int m_impulsivenessFlag = 0;
    int m_sharpnessFlag = 0;
    float* m_pattern[kPatternPoints] = {};
    float* m_loudness = nullptr;
    int m_count = 0;
    int m_capacity = 0;
    float* m_sharpness = nullptr;
    float* m_impulsiveness = nullptr;
    float* m_bandLevels[kLoudnessBands] = {};
    CPercentile m_impulsivenessCalculator;

protected:
    int WriteBandLevelsOf(const CString& path, float* const* bandLevels, int count);
    int WritePatternOf(const CString& path, float* const* pattern, int count);
    int WriteAveragePatternOf(const CString& path, float* const* pattern, int count);
    static void AveragePatternOf(float* const* pattern, int count, float* z, float* mean);
};
