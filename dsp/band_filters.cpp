#include "dsp/band_filters.h"

#include "dsp/iir_design.h"
#include "dsp/kernel_cascade.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

const double kBandRates[9] = {8000, 16000, 22050, 32000, 44100, 48000, 56000, 96000, 192000};
const double kOctaveCentres[8] = {63, 125, 250, 500, 1000, 2000, 4000, 8000};
const double kThirdCentres[40] = {10,    12.5,  16,    20,    25,    31.5,  40,    50,    63,    80,
                                  100,   125,   160,   200,   250,   315,   400,   500,   630,   800,
                                  1000,  1250,  1600,  2000,  2500,  3150,  4000,  5000,  6300,  8000,
                                  10000, 12500, 16000, 20000, 25000, 31500, 40000, 50000, 63000, 80000};

double OctaveFactor(int) {
    return std::sqrt(2.0);
}
double ThirdFactor(int band) {
    const double next = band + 1 < 40 ? kThirdCentres[band + 1] : 100000.0;
    return std::sqrt(next / kThirdCentres[band]);
}

struct TablePair {
    std::vector<double> bp, bs;
    CBandTable bpTable, bsTable;
};

// Butterworth band-pass and band-stop rows of prototype order 2 with -3 dB edges fc / r and fc * r;
// zero rows where the upper edge reaches half the rate.
void BuildTables(TablePair& t, const double* centres, int bands, double (*factor)(int)) {
    const size_t rowLen = 10;
    t.bp.assign(9 * static_cast<size_t>(bands) * rowLen, 0.0);
    t.bs.assign(t.bp.size(), 0.0);
    for (int r = 0; r < 9; ++r)
        for (int b = 0; b < bands; ++b) {
            const double fc = centres[b], k = factor(b);
            if (fc * k >= 0.5 * kBandRates[r])
                continue;
            double* rows[2] = {&t.bp[(static_cast<size_t>(r) * bands + b) * rowLen],
                               &t.bs[(static_cast<size_t>(r) * bands + b) * rowLen]};
            const int kinds[2] = {iir::Bandpass, iir::Bandstop};
            for (int i = 0; i < 2; ++i) {
                int m;
                double num[iir::kMaxCoefficients], den[iir::kMaxCoefficients], g;
                iir::Complex roots[2 * iir::kMaxCoefficients];
                if (iir::design(iir::Butterworth, kinds[i], 2, kBandRates[r], fc / k, fc * k, 0.5, -40, &m,
                                num, den, &g, roots) != iir::kDesignOk)
                    continue;
                for (int j = 0; j < 5; ++j) {
                    rows[i][j] = num[j];
                    rows[i][5 + j] = den[j];
                }
            }
        }
    for (CBandTable* tab : {&t.bpTable, &t.bsTable}) {
        tab->bands = bands;
        tab->centres = centres;
        tab->rates = kBandRates;
        tab->rateCount = 9;
    }
    t.bpTable.rows = t.bp.data();
    t.bsTable.rows = t.bs.data();
}

const TablePair& OctaveTables() {
    static TablePair t;
    static std::once_flag once;
    std::call_once(once, [] { BuildTables(t, kOctaveCentres, 8, OctaveFactor); });
    return t;
}

const TablePair& ThirdTables() {
    static TablePair t;
    static std::once_flag once;
    std::call_once(once, [] { BuildTables(t, kThirdCentres, 40, ThirdFactor); });
    return t;
}

// Third-octave series 0.063 Hz .. 1 MHz (73 values) and its octave subset (25 values).
const std::vector<double>& ThirdSeries() {
    static const std::vector<double> s = [] {
        const double mant[10] = {100, 125, 160, 200, 250, 315, 400, 500, 630, 800};
        std::vector<double> v = {0.063, 0.08};
        for (int d = -3; d <= 3; ++d)
            for (double m : mant)
                v.push_back(d < 0 ? m / std::pow(10.0, -d) : m * std::pow(10.0, d));
        v.push_back(1000000.0);
        return v;
    }();
    return s;
}

const std::vector<double>& OctaveSeries() {
    static const std::vector<double> s = {0.063, 0.125, 0.25,  0.5,    1,      2,      4,      8,    16,
                                          31.5,  63,    125,   250,    500,    1000,   2000,   4000, 8000,
                                          16000, 31500, 63000, 125000, 250000, 500000, 1000000};
    return s;
}

} // namespace

CBandFilterBase::CBandFilterBase(const CBandTable& bandpass, const CBandTable& bandstop)
    : m_bandCount(bandpass.bands), m_centres(bandpass.centres), m_bp(bandpass), m_bs(bandstop) {}

bool CBandFilterBase::load() {
    m_filtering = false;
    if (m_sampleRate != m_loadedRate || m_band != m_loadedBand || m_bandStop != m_loadedStop) {
        m_loadedRate = m_sampleRate;
        m_loadedBand = m_band;
        m_loadedStop = m_bandStop;
        m_section.release();
        m_cascade.release();
        int rateIndex = -1;
        for (int i = 0; i < m_bp.rateCount; ++i)
            if (m_bp.rates[i] == static_cast<double>(m_sampleRate))
                rateIndex = i;
        if (rateIndex < 0) {
            m_loadedRate = -1;
            return false;
        }
        if (m_band < 0 || m_band >= m_bandCount)
            return false;
        const CBandTable& t = m_bandStop ? m_bs : m_bp;
        const double* row = t.row(rateIndex, m_band);
        m_section.m_copyMode = 0;
        m_section.setCoefficients(5, 5, row, row + 5);
        if (row[5] != 0.0) {
            const double fc = m_centres[m_band], k = edgeFactor(m_band);
            m_cascade.design(iir::Butterworth, m_bandStop ? iir::Bandstop : iir::Bandpass, 2, m_sampleRate,
                             fc / k, fc * k);
        }
    }
    if (m_loadedRate < 0 || m_cascade.empty())
        return false;
    const double* a = m_section.denominator();
    return a && a[0] != 0.0;
}

void CBandFilterBase::process(float* samples, int count) {
    if (!load())
        return;
    m_cascade.process(samples, count);
    m_filtering = true;
}

void CBandFilterBase::processSideBySide(CBandFilterBase* const* filters, int n, const float* input,
                                        float* const* outputs, int count) {
    if (!filters || !outputs || !input || count <= 0)
        return;
    CKernelCascade::RunSideBySide(
        n, input, outputs, count,
        [&](int i, CKernelCascade& k) {
            CBandFilterBase* f = filters[i];
            return f && f->load() && f->m_cascade.addSections(k);
        },
        [&](int i) { filters[i]->m_filtering = true; });
}

COctaveBandFilter::COctaveBandFilter() : CBandFilterBase(bandpassTable(), bandstopTable()) {}
const CBandTable& COctaveBandFilter::bandpassTable() {
    return OctaveTables().bpTable;
}
const CBandTable& COctaveBandFilter::bandstopTable() {
    return OctaveTables().bsTable;
}
double COctaveBandFilter::edgeFactor(int band) const {
    return OctaveFactor(band);
}

CThirdOctaveBandFilter::CThirdOctaveBandFilter() : CBandFilterBase(bandpassTable(), bandstopTable()) {}
const CBandTable& CThirdOctaveBandFilter::bandpassTable() {
    return ThirdTables().bpTable;
}
const CBandTable& CThirdOctaveBandFilter::bandstopTable() {
    return ThirdTables().bsTable;
}
double CThirdOctaveBandFilter::edgeFactor(int band) const {
    return ThirdFactor(band);
}

double GetHalfBandFactor(int n) {
    return std::pow(2.0, 0.5 / n);
}

double GetNominalBandCenter(double f, int n) {
    if (n == 0)
        return -1.0;
    const std::vector<double>& s = n == 1 ? OctaveSeries() : ThirdSeries();
    const double c = GetHalfBandFactor(n);
    for (size_t i = s.size(); i-- > 0;)
        if (s[i] / c <= f && f <= s[i] * c)
            return s[i];
    return -1.0;
}

double GetBandBelow(double f, int n, double* upperEdge) {
    if (n == 0)
        return -1.0;
    const std::vector<double>& s = ThirdSeries();
    const double c = GetHalfBandFactor(n);
    const int step = n == 1 ? 3 : 1;
    for (int i = static_cast<int>(s.size()) - 1; i >= 0; i -= step) {
        const double edge = GetExactBandCenter(s[static_cast<size_t>(i)]) * c;
        if (edge <= f) {
            if (upperEdge)
                *upperEdge = edge;
            return s[static_cast<size_t>(i)];
        }
    }
    return -1.0;
}

double GetExactBandCenter(double nominal) {
    if (!(nominal > 0.0))
        return 0.0;
    return 1000.0 * std::pow(10.0, std::round(10.0 * std::log10(nominal / 1000.0)) / 10.0);
}

void CThirdOctaveSeries::build() {
    const double mant[10] = {1, 1.25, 1.6, 2, 2.5, 3.15, 4, 5, 6.3, 8};
    int k = 0;
    double scale = 1.0;
    for (int d = 0; d < 5; ++d, scale *= 10)
        for (double m : mant)
            m_values[k++] = m * scale;
    m_values[k++] = 100000.0;
    m_count = k;
}

int CThirdOctaveSeries::bandIndex(double f) const {
    if (m_count <= 0 || f < 0.9 * m_values[0] || f > 1.1 * m_values[m_count - 1])
        return 0;
    // Band edges of the third-octave series, so that a nominal frequency maps onto its own band.
    const double c = GetHalfBandFactor(3);
    for (int i = 0; i < m_count; ++i)
        if (f < c * m_values[i])
            return i;
    return m_count - 1;
}
