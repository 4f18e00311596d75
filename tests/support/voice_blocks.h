#pragma once
// Blocks for the tone analyser as the display path hands them over: a sine of amplitude a (0: only
// noise of amplitude 1e-4) at 8 kHz in blocks of 4096 samples (0.512 s), with its power spectrum.
#include <cmath>
#include <vector>

#include "dsp/fft.h"
#include "engine/tone_analyzer.h"

class VoiceBlocks {
public:
    static constexpr double kRate = 8000.0;
    static constexpr int kLength = 4096;

    explicit VoiceBlocks(CToneAnalyzer& analyzer) : m_analyzer(analyzer) {}

    void Block(double f, double a) {
        constexpr double kPi = 3.14159265358979323846;
        std::vector<float> x(kLength), s(kLength);
        for (int j = 0; j < kLength; ++j) {
            m_seed = m_seed * 1103515245u + 12345u;
            const double noise = 1e-4 * (static_cast<double>((m_seed >> 16) & 0x7fff) / 16384.0 - 1.0);
            x[j] = static_cast<float>(a * std::sin(2 * kPi * f * (m_sample + j) / kRate) + noise);
        }
        m_sample += kLength;
        s = x;
        FFTPowerSpectrum(s.data(), kLength);
        m_analyzer.Analyse(s.data(), kLength / 2, kRate, x.data(), kLength);
    }
    // The noise floor over the analyser's calibration time.
    void Calibrate() {
        while (m_analyzer.m_nCalibrationState == -1)
            Block(0.0, 0.0);
    }

private:
    CToneAnalyzer& m_analyzer;
    unsigned m_seed = 1;
    long long m_sample = 0;
};
