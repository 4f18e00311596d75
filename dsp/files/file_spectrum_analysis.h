#pragma once
// The averaged (or maximum-hold) power spectrum in dB of the first channel of a wave file, with window,
// overlap, frequency weighting and optional fractional-octave smoothing.
#include "dsp/analysis_block_settings.h"
#include "platform/base/cstring.h"

class CFloatMatrix;

// Carries the parameter record of one file spectrum analysis.
class CFileSpectrumAnalysis {
public:
    virtual ~CFileSpectrumAnalysis() = default;

    CAnalysisBlock_settings m_settings;
};

// The levels of bins 0 .. N/2-1 (x = i * rate / N) as the result's one row. The gain is the calibration
// factor, or the file's own scale factor of its first channel when that is not 1. K = frames / (N - L)
// blocks with the overlap L = N * overlap (0 .. N - 1); no block gives minus infinity everywhere.
// 0, or -1 when the file has no channels or no samples or N is no power of two.
int AnalyseFileSpectrum(const CAnalysisBlock_settings& settings, const CString& path, CFloatMatrix& result,
                        double calibration);

// The averaged spectrum of a wave file with the settings it carries.
class CWaveFileSpectrum : public CFileSpectrumAnalysis {
public:
    int compute(const CString& path, CFloatMatrix& result, double gain) {
        return AnalyseFileSpectrum(m_settings, path, result, gain);
    }
};
