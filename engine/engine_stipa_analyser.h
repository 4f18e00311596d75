#pragma once
// CEngineSTIPAAnalyser: the STIPA analysis of the room acoustics, fed with channel 0 while it runs, and
// the results and switches the STIPA results window reads and sets (their rating and category words are
// room/sti_rating.h's).
#include "platform/base/cstring.h"

class CEngineSTIPAAnalyser {
public:
    static constexpr int kBands = 7;      // octaves 125 Hz ... 8 kHz
    static constexpr int kRastiBands = 2; // 500 Hz and 2 kHz
    static constexpr int kRastiDepths = 5;

    virtual ~CEngineSTIPAAnalyser() = default;
    virtual void Process(float* channel0, int count) = 0;
    // Evaluates the recorded signal with the current settings (waits while the analysis is busy).
    virtual void Evaluate() = 0;
    // Sets the method code (0 to 4) and evaluates again.
    virtual void SetMethod(int method) {
        m_nMethod = method;
        Evaluate();
    }
    // RMS level and speech level of the analysed signal in dB.
    virtual double GetRmsLevel() const = 0;
    virtual double GetSpeechLevel() const = 0;

    // Bands of a method: 6 for method 0, 2 for 1, 7 for 2 to 4, 0 otherwise.
    static int GetBandCount(int method) {
        return method == 0 ? 6 : method == 1 ? 2 : method >= 2 && method <= 4 ? 7 : 0;
    }
    int GetBandCount() const { return GetBandCount(m_nMethod); }

    int m_bRun = 0;
    double m_dSampleRate = 44100.0;
    int m_nMethod = 3;
    double m_dSTI = 0.0;  // methods 0, 3 and 4
    double m_dSTI2 = 0.0; // methods 1 and 2
    long long m_nSamples = 0;
    int m_bMale = 1;
    int m_bPause = 0;
    int m_bMasking = 0;
    int m_nEdition = 1; // 0 edition 3 (2003), 1 edition 4 (2011)
    double m_dBandPower[kBands] = {};
    double m_dMTI[kBands] = {};
    double m_dM1[kBands] = {};
    double m_dM2[kBands] = {};
    double m_dRastiM[kRastiDepths][kRastiBands] = {};
    double m_dBroadbandPower[2] = {};
    // Background-noise settings of the evaluation.
    int m_nNoiseMode = 0;
    CString m_strNoiseFile;
    double m_dNoiseLevel = 0.0;
};
