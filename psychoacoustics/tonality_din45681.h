#pragma once
// CTonalityDIN45681: one stored spectrum, the DIN 45681 search tables and the latest results. The live
// display evaluates the stored spectrum on a worker of its own, run after run; the file evaluations
// evaluate synchronously into a CTonalityResult.
//
// Hand-over with the worker: the owner writes the spectrum and the settings only while the state is not
// 1 and reads the results only then. The worker writes the results and then stores the state 2 with
// release order; readers load the state with acquire order.
#include <atomic>

#include "platform/base/win_types.h"
#include "psychoacoustics/tonality_din45681_tables.h"
#include "psychoacoustics/tonality_result.h"

class CTonalityDIN45681 {
public:
    static constexpr int kCapacity = CTonalityDIN45681Tables::kMaxLines;

    CTonalityDIN45681();
    // Waits for a running worker first.
    virtual ~CTonalityDIN45681();
    CTonalityDIN45681(const CTonalityDIN45681&) = delete;
    CTonalityDIN45681& operator=(const CTonalityDIN45681&) = delete;

    // The search with the object's tables (rebuilt when N, the spacing f(2) - f(1) or f(1) changes) and
    // its input kind. Outputs other than the first three may be null.
    void Evaluate(const float* frequencies, int lines, const float* levels, int stride, int spectra, int* kT,
                  double* meanDeltaL, double* uncertainty, int* toneCount, float* toneFrequencies,
                  int* bandCount, float* bandLower, float* bandUpper, float* toneDeltaL, double* totalLevel);
    void PrepareBands(int lines, double spacing, double firstFrequency);
    // Evaluates synchronously into result, after a running worker has ended.
    void AnalyzeSpectrum(const float* frequencies, int lines, const float* levels, int stride, int spectra,
                         CTonalityResult* result);
    // One worker run on the stored spectrum. When no worker can be created, state and results stay.
    void StartThread();

    int m_inputKind = 0; // 0 dB, 2 linear power; any other value is read as dB
    int m_lines = 0;
    int m_capacity = kCapacity;
    float m_frequencies[kCapacity];
    float m_levels[kCapacity];
    int m_stride = 0;
    int m_spectra = 1;
    int m_toneCount = 0;
    float m_toneFrequencies[kCapacity];
    // A second list of tonal lines, frequency (Hz) and level (dB), which the live display marks at their
    // level. The DIN 45681 search does not fill it: it holds what its owner puts there.
    int m_lineCount = 0;
    float m_lineFrequencies[kCapacity];
    float m_lineLevels[kCapacity];
    int m_bandCount = 0;
    float m_bandLower[kCapacity];
    float m_bandUpper[kCapacity];
    int m_kT = 0;
    double m_meanDeltaL = 0.0;
    double m_uncertainty = 0.0;
    double m_lineSpacing = 0.0;
    double m_lowerFrequency = 0.0;
    double m_upperFrequency = 0.0;
    std::atomic<int> m_state{0};   // 0 idle, 1 a worker runs, 2 the last worker has finished
    std::atomic<int> m_enabled{0}; // zero: a worker run only finishes
    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
    CTonalityDIN45681Tables m_tables;

private:
    void WaitForWorker();
};

// The worker of CTonalityDIN45681::StartThread.
DWORD TonalityThreadProc(LPVOID analyser);

// The stand-alone search into result; levels in dB. Fewer than two spectra: stride 0 and one spectrum.
void AnalyzeSpectrumDIN45681(const float* frequencies, int lines, const float* levels, int stride,
                             int spectra, CTonalityResult* result);
