#pragma once
// FM/AM demodulator and wow-and-flutter meter: mixes the input down with a phasor at the carrier,
// low-passes I and Q and derives the relative frequency deviation from the phase step per sample.
#include <vector>

#include "dsp/biquad_bilinear.h"
#include "dsp/brontab_lowpass.h"
#include "dsp/wow_flutter_weighting.h"

class CFMDemodulator {
public:
    static constexpr int kBufferLength = 65536;

    CFMDemodulator();
    CFMDemodulator(const CFMDemodulator&) = delete;
    CFMDemodulator& operator=(const CFMDemodulator&) = delete;
    virtual ~CFMDemodulator() = default;

    // After a change of the settings: phasor, low-passes and smoothers start again.
    void update();
    // "Demodulator": the block becomes the relative deviation (FM output) or the magnitude (AM output);
    // returns count when the magnitude was written, else 0.
    int demodulate(float* samples, int count);
    // Wow and flutter: the block becomes the (weighted) relative deviation, or f0 (1 + deviation) in Hz
    // with absolute output; drift, RMS and peak are updated.
    void wowAndFlutter(float* samples, int count);
    // The two stages under the names the input chain calls them by.
    void processDeviation(float* samples, int count) { wowAndFlutter(samples, count); }
    int processDemodulation(float* samples, int count) { return demodulate(samples, count); }

    double m_sampleRate = 44100;
    int m_lastBlockLength = 1024;
    double m_f0 = 3150;
    int m_weighted = 0;
    int m_absoluteOutput = 0;
    int m_lowpassIndex = 26;
    int m_enable = 0;
    int m_lowpassOrder = 5;
    double m_peakInterval = 2.0;
    double m_T1 = 2.0;
    double m_T2 = 2.0;
    int m_normalise = 1;
    int m_fmOutput = 1;
    int m_amOutput = 0;
    double m_drift = 0.0;
    double m_peak = 0.0;
    double m_rms = 0.0;
    CBrontabLowpass m_lowpassI, m_lowpassQ;
    CWowFlutterWeighting m_weighting;
    std::vector<float> m_I, m_Q;
    double m_cos = 1.0, m_sin = 0.0;
    double m_rotCos = 1.0, m_rotSin = 0.0;
    float m_prevI = 0.0f, m_prevQ = 0.0f;
    CBiquadBilinear m_driftSmoother, m_rmsSmoother;
    int m_peakCounter = 0;
    double m_runningPeak = 0.0;

private:
    // Mixing, low-passes and (when asked) the phase steps of one piece of at most kBufferLength.
    void mixAndFilter(const float* samples, int n);
    void phaseSteps(float* samples, int n);
    int demodulatePiece(float* samples, int n);
    void wowPiece(float* samples, int n);
};
