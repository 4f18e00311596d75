#pragma once
// Butterworth low-pass whose coefficients come from the Brontab tables (orders 1..9, nine rates,
// fifty cut-offs). A rate without a table row, an order without a table or an all-zero row passes the
// block unchanged.
#include "dsp/iir_section.h"
#include "dsp/section_cascade.h"

class CBrontabLowpass {
public:
    CBrontabLowpass();
    CBrontabLowpass(const CBrontabLowpass&) = delete;
    CBrontabLowpass& operator=(const CBrontabLowpass&) = delete;
    virtual ~CBrontabLowpass() = default;

    void process(float* samples, int count);
    // True when the last call found a filter row (the block was filtered).
    bool isFiltering() const { return m_filtering; }
    const CSectionCascade& cascade() const { return m_cascade; }

    CIIRSection m_section; // the table row (copy mode 0)
    CIIRSection m_spare;
    int m_cutoffIndex = 26;
    int m_hold = 0;
    int m_sampleRate = 0;
    int m_order = 3;
    const double* m_cutoffs = nullptr;
    int m_cutoffCount = 50;
    int m_loadedRate = -1, m_loadedIndex = -1, m_loadedHold = -1, m_loadedOrder = 3;

private:
    // The row's transfer function run as second-order sections: a single direct-form section of a high
    // order at a low cut-off is numerically unstable.
    CSectionCascade m_cascade;
    bool m_filtering = false;
};
