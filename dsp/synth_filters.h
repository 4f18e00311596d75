#pragma once
// The signal generator's shaping filters: fixed rows per sample rate (32000, 44100, 88200, 48000,
// 96000, 192000 Hz, in this order), taken when the rate lies within 1e-6 Hz of a row's rate.
#include "dsp/iir_section.h"
#include "dsp/processing_block.h"
#include "dsp/section_cascade.h"

struct CSynthTable {
    int rowCount = 6;
    int numeratorLength = 0;
    int denominatorLength = 0;
    const double* rates = nullptr;
    const double* const* rows = nullptr; // numerator then denominator values per row
};

// The behaviour of the three filters: rows held as a table, run as second-order sections built from
// the row's roots.
class CSynthFilterCore {
public:
    bool load(const CSynthTable& t, double rate, CIIRSection& section);
    void process(float* samples, int count) { m_cascade.process(samples, count); }
    void clear() { m_cascade.release(); }
    // Loads the row when the rate changed (loadedRate -1 when there is none: the block passes
    // unchanged), then filters the block. Rate is the owner's type of rate (int or double).
    template <typename Rate>
    void run(const CSynthTable& t, Rate rate, Rate& loadedRate, CIIRSection& section, float* samples,
             int count) {
        if (rate != loadedRate) {
            loadedRate = rate;
            if (!load(t, rate, section)) {
                loadedRate = -1;
                return;
            }
        }
        if (loadedRate >= 0)
            process(samples, count);
    }
    const CSectionCascade& cascade() const { return m_cascade; }

private:
    CSectionCascade m_cascade;
};

class CSynthFilter1 {
public:
    virtual ~CSynthFilter1() = default;
    void process(float* samples, int count);
    static const CSynthTable& table();
    const CSectionCascade& cascade() const { return m_core.cascade(); }

    CIIRSection m_section;
    int m_sampleRate = 0;
    int m_loadedRate = -1;

private:
    CSynthFilterCore m_core;
};

class CSynthFilter2 {
public:
    virtual ~CSynthFilter2() = default;
    void process(float* samples, int count);
    static const CSynthTable& table();
    const CSectionCascade& cascade() const { return m_core.cascade(); }

    CIIRSection m_section;
    int m_sampleRate = 0;
    int m_loadedRate = -1;

private:
    CSynthFilterCore m_core;
};

class CSynthFilter3 : public CProcessingBlock {
public:
    CSynthFilter3() { m_sampleRate = 0.0; }
    void process(float* samples, int count) override;
    static const CSynthTable& table();
    const CSectionCascade& cascade() const { return m_core.cascade(); }

    CIIRSection m_section;
    double m_loadedRate = -1.0;

private:
    CSynthFilterCore m_core;
};
