#pragma once
// Fixed-coefficient filters looked up by exact sample rate: the 1 kHz notch (A) and the 200 Hz to
// 4 kHz band-pass (B), each run twice. A rate without a row passes the block unchanged.
#include "dsp/iir_section.h"
#include "dsp/section_cascade.h"

// Rows: coefficient count k, then k numerator and k denominator values (a0 = 1).
struct CFixedRows {
    int rateCount = 0;
    const double* rates = nullptr;
    const double* const* rows = nullptr; // one row per rate
};

class CFixedRateFilterA {
public:
    CFixedRateFilterA() = default;
    CFixedRateFilterA(const CFixedRateFilterA&) = delete;
    CFixedRateFilterA& operator=(const CFixedRateFilterA&) = delete;
    virtual ~CFixedRateFilterA() = default;

    void process(float* samples, int count);
    static const CFixedRows& table(); // rows of 5 + 5 at 32000, 44100, 48000, 96000, 192000 Hz

    CIIRSection m_section1, m_section2;
    int m_sampleRate = 0;
    int m_loadedRate = -1;
};

class CFixedRateFilterB {
public:
    CFixedRateFilterB() = default;
    CFixedRateFilterB(const CFixedRateFilterB&) = delete;
    CFixedRateFilterB& operator=(const CFixedRateFilterB&) = delete;
    virtual ~CFixedRateFilterB() = default;

    void process(float* samples, int count);
    static const CFixedRows& table(); // rows of 11 + 11 at 32000, 44100, 48000, 96000 Hz
    // The first (0) or second (1) run of the row.
    const CSectionCascade& cascade(int run) const { return run ? m_cascade2 : m_cascade1; }

    CIIRSection m_section1, m_section2; // the row (copy mode 0)
    int m_sampleRate = 0;
    int m_loadedRate = -1;

private:
    // A tenth-order direct-form section is delicate at the higher rates: the row's design runs as
    // second-order sections.
    CSectionCascade m_cascade1, m_cascade2;
};
