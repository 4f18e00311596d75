#include "dsp/brontab_lowpass.h"

#include "coefficients/brontab.h"
#include "dsp/iir_design.h"

CBrontabLowpass::CBrontabLowpass() {
    m_cutoffs = DLL_LP3_fcenter;
    m_cutoffCount = DLL_LP3_Nbands ? static_cast<int>(*DLL_LP3_Nbands) : 50;
}

void CBrontabLowpass::process(float* samples, int count) {
    m_filtering = false;
    if (m_sampleRate != m_loadedRate || m_cutoffIndex != m_loadedIndex || m_hold != m_loadedHold ||
        m_order != m_loadedOrder) {
        m_loadedRate = m_sampleRate;
        m_loadedIndex = m_cutoffIndex;
        m_loadedHold = m_hold;
        m_loadedOrder = m_order;
        m_section.clearState();
        m_cascade.clearState();
        if (!m_hold) {
            // Reloaded below when the new parameters have a row.
            m_section.release();
            m_cascade.release();
        }
    }
    if (!DLL_LP3_Fs || !DLL_LP3_NFs)
        return;
    if (!m_cutoffs)
        m_cutoffs = DLL_LP3_fcenter;
    const int nfs = static_cast<int>(*DLL_LP3_NFs);
    int rateIndex = -1;
    for (int i = 0; i < nfs; ++i)
        if (DLL_LP3_Fs[i] == static_cast<double>(m_sampleRate))
            rateIndex = i;
    if (rateIndex < 0) {
        m_loadedRate = -1; // try again on the next call
        return;
    }
    double* const tables[9] = {DLL_LP1_a_0_start, DLL_LP2_a_0_start, DLL_LP3_a_0_start,
                               DLL_LP4_a_0_start, DLL_LP5_a_0_start, DLL_LP6_a_0_start,
                               DLL_LP7_a_0_start, DLL_LP8_a_0_start, DLL_LP9_a_0_start};
    if (m_order < 1 || m_order > 9 || !tables[m_order - 1])
        return;
    const int bands = m_cutoffCount > 0 ? m_cutoffCount : 50;
    if (m_cutoffIndex < 0 || m_cutoffIndex >= bands)
        return;
    if (!m_hold && !m_section.hasCoefficients()) {
        const int n = m_order + 1;
        const double* row =
            tables[m_order - 1] + static_cast<long>(n) * (50L * rateIndex + m_cutoffIndex) * 2;
        m_section.m_copyMode = 0;
        m_section.setCoefficients(n, n, row, row + n);
        if (row[n] != 0.0 && m_cutoffs)
            m_cascade.design(iir::Butterworth, iir::Lowpass, m_order, m_sampleRate, 0.0,
                             m_cutoffs[m_cutoffIndex]);
    }
    const double* a = m_section.denominator();
    if (!a || a[0] == 0.0 || m_cascade.empty())
        return;
    m_cascade.process(samples, count);
    m_filtering = true;
}
