#include "dsp/wow_flutter_weighting.h"

#include "dsp/iir_design.h"

#include <mutex>

namespace {

const double kWowRates[CWowFlutterWeighting::kRates] = {8000,  10000, 16000, 32000, 44100,
                                                        48000, 56000, 96000, 192000};

struct Tables {
    double lp[CWowFlutterWeighting::kRates][4];
    double hp[CWowFlutterWeighting::kRates][6];
};

// Bilinear (pre-warped) Butterworth designs, computed once.
const Tables& GetTables() {
    static Tables t;
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < CWowFlutterWeighting::kRates; ++i) {
            int m;
            double b[iir::kMaxCoefficients], a[iir::kMaxCoefficients], g;
            iir::Complex r[2 * iir::kMaxCoefficients];
            iir::design(iir::Butterworth, iir::Lowpass, 1, kWowRates[i], 0, 12.0, 0.5, -40, &m, b, a, &g, r);
            t.lp[i][0] = b[0];
            t.lp[i][1] = b[1];
            t.lp[i][2] = a[0];
            t.lp[i][3] = a[1];
            iir::design(iir::Butterworth, iir::Highpass, 2, kWowRates[i], 0, 1.1, 0.5, -40, &m, b, a, &g, r);
            for (int j = 0; j < 3; ++j) {
                t.hp[i][j] = b[j];
                t.hp[i][3 + j] = a[j];
            }
        }
    });
    return t;
}

} // namespace

CWowFlutterWeighting::CWowFlutterWeighting() : m_rates(kWowRates) {}

const double* CWowFlutterWeighting::lowpassRow(int i) {
    return GetTables().lp[i];
}
const double* CWowFlutterWeighting::highpassRow(int i) {
    return GetTables().hp[i];
}

void CWowFlutterWeighting::process(float* samples, int count) {
    if (m_sampleRate != m_loadedRate) {
        m_loadedRate = m_sampleRate;
        m_section1.release();
        m_section2.release();
        m_on = false;
        for (int i = 0; i < m_rateCount; ++i)
            if (m_rates[i] == static_cast<double>(m_sampleRate)) {
                m_rowIndex = i;
                m_on = true;
            }
        if (m_on) {
            const double* lp = lowpassRow(m_rowIndex);
            const double* hp = highpassRow(m_rowIndex);
            m_section1.setCoefficients(2, 2, lp, lp + 2);
            m_section2.setCoefficients(3, 3, hp, hp + 3);
        }
    }
    if (!m_on)
        return;
    m_section1.process(samples, count);
    m_section2.process(samples, count);
}
