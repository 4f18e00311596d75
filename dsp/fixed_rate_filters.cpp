#include "dsp/fixed_rate_filters.h"

#include "dsp/iir_design.h"

#include <cmath>
#include <mutex>
#include <vector>

namespace {

const double kRatesA[5] = {32000, 44100, 48000, 96000, 192000};
const double kRatesB[4] = {32000, 44100, 48000, 96000};

// Notch: Butterworth band-stop of prototype order 2 around 1000 Hz, -3 dB at 1000 / sqrt(1.5) and
// 1000 sqrt(1.5). Band-pass: Butterworth of prototype order 5, -3 dB at 200 and 4000 Hz.
struct Spec {
    int kind, order;
    double f1, f2;
};
const Spec kSpecA = {iir::Bandstop, 2, 1000.0 / std::sqrt(1.5), 1000.0 * std::sqrt(1.5)};
const Spec kSpecB = {iir::Bandpass, 5, 200.0, 4000.0};

struct Built {
    std::vector<std::vector<double>> rows;
    std::vector<const double*> ptrs;
    CFixedRows table;
};

void Build(Built& b, const Spec& s, const double* rates, int count) {
    for (int r = 0; r < count; ++r) {
        int m = 0;
        double num[iir::kMaxCoefficients], den[iir::kMaxCoefficients], g;
        iir::Complex roots[2 * iir::kMaxCoefficients];
        iir::design(iir::Butterworth, s.kind, s.order, rates[r], s.f1, s.f2, 0.5, -40, &m, num, den, &g,
                    roots);
        std::vector<double> row;
        row.push_back(m + 1);
        row.insert(row.end(), num, num + m + 1);
        row.insert(row.end(), den, den + m + 1);
        b.rows.push_back(row);
    }
    for (const auto& r : b.rows)
        b.ptrs.push_back(r.data());
    b.table.rateCount = count;
    b.table.rates = rates;
    b.table.rows = b.ptrs.data();
}

int FindRate(const CFixedRows& t, int rate) {
    for (int i = 0; i < t.rateCount; ++i)
        if (t.rates[i] == static_cast<double>(rate))
            return i;
    return -1;
}

} // namespace

const CFixedRows& CFixedRateFilterA::table() {
    static Built b;
    static std::once_flag once;
    std::call_once(once, [] { Build(b, kSpecA, kRatesA, 5); });
    return b.table;
}

const CFixedRows& CFixedRateFilterB::table() {
    static Built b;
    static std::once_flag once;
    std::call_once(once, [] { Build(b, kSpecB, kRatesB, 4); });
    return b.table;
}

void CFixedRateFilterA::process(float* samples, int count) {
    if (m_sampleRate != m_loadedRate) {
        const CFixedRows& t = table();
        const int r = FindRate(t, m_sampleRate);
        m_section1.clearState();
        m_section2.clearState();
        if (r < 0) {
            m_loadedRate = 0;
            m_section1.release();
            m_section2.release();
            return;
        }
        m_loadedRate = m_sampleRate;
        const double* row = t.rows[r];
        const int k = static_cast<int>(row[0]);
        m_section1.m_copyMode = m_section2.m_copyMode = 0;
        m_section1.setCoefficients(k, k, row + 1, row + 1 + k);
        m_section2.setCoefficients(k, k, row + 1, row + 1 + k);
    }
    if (m_loadedRate <= 0)
        return;
    m_section1.process(samples, count);
    m_section2.process(samples, count);
}

void CFixedRateFilterB::process(float* samples, int count) {
    if (m_sampleRate != m_loadedRate) {
        const CFixedRows& t = table();
        const int r = FindRate(t, m_sampleRate);
        m_section1.release();
        m_section2.release();
        m_cascade1.release();
        m_cascade2.release();
        if (r < 0) {
            m_loadedRate = -1;
            return;
        }
        m_loadedRate = m_sampleRate;
        const double* row = t.rows[r];
        const int k = static_cast<int>(row[0]);
        m_section1.m_copyMode = m_section2.m_copyMode = 0;
        m_section1.setCoefficients(k, k, row + 1, row + 1 + k);
        m_section2.setCoefficients(k, k, row + 1, row + 1 + k);
        m_cascade1.design(iir::Butterworth, kSpecB.kind, kSpecB.order, m_sampleRate, kSpecB.f1, kSpecB.f2);
        m_cascade2.design(iir::Butterworth, kSpecB.kind, kSpecB.order, m_sampleRate, kSpecB.f1, kSpecB.f2);
    }
    if (m_loadedRate < 0)
        return;
    m_cascade1.process(samples, count);
    m_cascade2.process(samples, count);
}
