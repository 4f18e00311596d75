#include "room/stipa_analyzer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/float_array_stats.h"
#include "room/sti_indices.h"
#include "room/sti_rating.h"

namespace {

const double kH = std::pow(2.0, 0.25);

const double kCentres[kSTIBands] = {125, 250, 500, 1000, 2000, 4000, 8000};
const double kCentres2003[6] = {125, 500, 1000, 2000, 4000, 8000};
const double kCentresRasti[2] = {500, 2000};
// Higher and lower modulation frequency of each band.
const double kMods2003[6][2] = {{5.0, 1.0}, {3.15, 0.63}, {10.0, 2.0}, {6.25, 1.25}, {4.0, 0.8}, {12.5, 2.5}};
const double kMods[kSTIBands][2] = {{8.0, 1.6},   {5.0, 1.0}, {3.15, 0.63}, {10.0, 2.0},
                                    {6.25, 1.25}, {4.0, 0.8}, {12.5, 2.5}};
const double kModsRasti[2][5] = {{1.0, 2.0, 4.0, 8.0, 0.0}, {0.7, 1.4, 2.8, 5.6, 11.2}};

// Reception thresholds by the band's position in the version's list.
const double kThresholds[kSTIBands] = {46, 27, 12, 6.5, 7.5, 8, 12};

const double kAlphaMale2003[6] = {0.127, 0.23, 0.233, 0.309, 0.224, 0.173};
const double kBetaMale2003[5] = {0.078, 0.065, 0.011, 0.047, 0.095};
const double kAlphaFemale2003[6] = {0.117, 0.223, 0.216, 0.328, 0.25, 0.194};
const double kBetaFemale2003[5] = {0.099, 0.066, 0.062, 0.025, 0.076};
const double kAlphaMale[kSTIBands] = {0.085, 0.127, 0.23, 0.233, 0.309, 0.224, 0.173};
const double kBetaMale[kSTIBands - 1] = {0.085, 0.078, 0.065, 0.011, 0.047, 0.095};
const double kAlphaNti[5] = {0.127, 0.23, 0.233, 0.309, 0.224};
const double kBetaNti[5] = {0.078, 0.065, 0.011, 0.047, 0.095};

double MaskingLevel(double L, int rule) {
    if (rule == 1) {
        if (L < 63.0)
            return 0.5 * L - 65.0;
        if (L < 67.0)
            return 1.8 * L - 146.9;
        if (L < 100.0)
            return 0.5 * L - 59.8;
        return -10.0;
    }
    if (L < 46.0)
        return -1000.0;
    if (L < 55.5)
        return -40.0;
    if (L < 65.5)
        return -35.0;
    if (L < 75.5)
        return -25.0;
    if (L < 85.5)
        return -20.0;
    if (L <= 95.0)
        return -15.0;
    return -10.0;
}

double SumSquares(const float* y, int n) {
    double e = 0.0;
    for (int i = 0; i < n; ++i)
        e += static_cast<double>(y[i]) * y[i];
    return e;
}

double Sum(const float* y, int n) {
    double e = 0.0;
    for (int i = 0; i < n; ++i)
        e += y[i];
    return e;
}

void SetupBandPass(CIIRfilter& f, double low, double high, int order, int cascade, double rate) {
    f.setEnable(1);
    f.m_frequencyLow = low;
    f.m_frequencyHigh = high;
    f.m_order = order;
    f.m_prototype = 1;
    f.m_bandStop = 0;
    f.m_cascade = cascade;
    f.m_sampleRate = rate;
    f.reset();
}

} // namespace

CSTIPAanalyzer::CSTIPAanalyzer() {
    m_dSampleRate = -1.0;
    m_bMale = 1;
    m_bRun = 0;
    m_bPause = 0;
    m_nMethod = 0;
    m_bMasking = 0;
    m_nEdition = 1;
    m_nNoiseMode = 0;
    m_dNoiseLevel = 0.0;
    m_snr = CSTI_SNR(8);
    Reset();
}

CSTIPAanalyzer::~CSTIPAanalyzer() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_mix.close();
}

CString CSTIPAanalyzer::GetCategoryText(double sti) {
    return GetSTICategory(sti);
}

CString CSTIPAanalyzer::GetRatingText(double sti) {
    return GetSTIRatingText(sti);
}

double CSTIPAanalyzer::GetBandCenter(int k) const {
    if (k < 0 || k >= GetBandCount())
        return 0.0;
    switch (m_nMethod) {
    case 0:
        return k == 0 && !m_bMale ? 250.0 : kCentres2003[k];
    case 1:
        return kCentresRasti[k];
    default:
        return kCentres[k];
    }
}

int CSTIPAanalyzer::GetModFreqCount(int k) const {
    if (k < 0 || k >= GetBandCount())
        return 0;
    if (m_nMethod == 1)
        return k == 0 ? 4 : 5;
    return 2;
}

double CSTIPAanalyzer::GetModFreq(int k, int j) const {
    if (j < 0 || j >= GetModFreqCount(k))
        return 0.0;
    switch (m_nMethod) {
    case 0:
        return kMods2003[k][j];
    case 1:
        return kModsRasti[k][j];
    default:
        return kMods[k][j];
    }
}

CIIRfilter* CSTIPAanalyzer::GetModFilter(int j, int k) {
    if (j < 0 || j >= kMaxModFreqs || k < 0 || k >= kMaxBands)
        return nullptr;
    return &m_modFilter[j][k];
}

double CSTIPAanalyzer::DepthFactor(int k) const {
    switch (m_nMethod) {
    case 1:
        return GetModFreqCount(k);
    case 2:
        return 2.0 / 0.65;
    case 4:
        return 2.0 * 0.95;
    default:
        return 2.0;
    }
}

double CSTIPAanalyzer::SnrFactor(int k) const {
    const double* S = m_snr.value;
    switch (m_nMethod) {
    case 0:
        if (k == 0 && m_bMale)
            return ::SnrFactor(
                10.0 * std::log10((std::pow(10.0, S[0] / 10.0) + 2.0 * std::pow(10.0, S[1] / 10.0)) / 3.0));
        return k >= 0 && k + 1 < CSTI_SNR::kCapacity ? ::SnrFactor(S[k + 1]) : 0.5;
    case 1:
        return ::SnrFactor(k == 0 ? S[2] : k == 1 ? S[4] : 0.0);
    case 2:
    case 3:
    case 4:
        return k >= 0 && k < CSTI_SNR::kCapacity ? ::SnrFactor(S[k]) : 0.5;
    default:
        return 0.5;
    }
}

void CSTIPAanalyzer::WaitIdle() {
    m_bRun = 0;
    // The lock is held for the whole of every block: taking it waits for the one in progress.
    std::lock_guard<std::mutex> guard(m_lock);
}

void CSTIPAanalyzer::Reset() {
    std::lock_guard<std::mutex> guard(m_lock);
    ResetLocked();
}

void CSTIPAanalyzer::SetVersion(int v) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_nMethod = v;
    ResetLocked();
}

void CSTIPAanalyzer::ResetLocked() {
    const double fs = m_dSampleRate;
    m_nDecimation = m_nMethod == 4 ? 170 : 400;
    if (fs > 0.0) {
        m_meter.SetSampleRate(fs);
        m_meter.Reset();
    }
    m_mix.close();
    m_mix.m_loop = 1;
    if (m_nNoiseMode)
        m_mix.open(m_strNoiseFile);
    m_dSTI = -1.0;
    m_dSTI2 = -1.0;
    m_nTotal = 0;
    m_nSamples = 0;
    m_nDecimated = 0;
    m_nSettle = static_cast<long long>(2.0 * fs);
    for (int k = 0; k < kMaxBands; ++k) {
        m_dM1[k] = m_dM2[k] = m_dMSHi[k] = m_dMSLo[k] = 0.0;
        m_dDC[k] = m_dBandPower[k] = m_dMTI[k] = 0.0;
        m_decimator[k].init(m_nDecimation);
        for (int j = 0; j < kMaxModFreqs; ++j)
            m_dMj[j][k] = m_dMSj[j][k] = 0.0;
    }
    for (auto& row : m_dRastiM)
        for (double& v : row)
            v = 0.0;
    m_dBroadbandPower[0] = m_dBroadbandPower[1] = 0.0;
    SetupFilters();
    m_bPause = 0;
}

void CSTIPAanalyzer::SetupFilters() {
    const double fs = m_dSampleRate;
    const double fsDec = fs / m_nDecimation;
    const int bands = GetBandCount();
    for (int k = 0; k < bands; ++k) {
        double low, high;
        const double centre = GetBandCenter(k);
        if (m_nMethod == 0 && k == 0) {
            low = m_bMale ? 125.0 / kH : 250.0 / (kH * 1.2);
            high = m_bMale ? 250.0 * kH : 250.0 * kH * 1.2;
        } else {
            low = centre / kH;
            high = centre * kH;
        }
        m_bandLow[k] = low;
        m_bandHigh[k] = high;
        SetupBandPass(m_bandFilter[k], low, high, 3, 1, fs);
        SetupBandPass(m_envelopeFilter[k], 0.0, m_nMethod == 4 ? 100.0 : 20.0, 2, 0, fs);
        const double r = m_nMethod == 1 || m_nMethod == 2 || m_nMethod == 4 ? 0.07 : 0.2;
        for (int j = 0; j < GetModFreqCount(k); ++j) {
            const double fm = GetModFreq(k, j);
            SetupBandPass(m_modFilter[j][k], fm - r, fm + r, 2, 0, fsDec);
        }
    }
    for (int i = 0; i < 2; ++i)
        SetupBandPass(m_refFilter[i], kCentres[i] / kH, kCentres[i] * kH, 3, 1, fs);
}

void CSTIPAanalyzer::ProcessBlock(float* samples, int count) {
    if (!m_bRun || m_bPause == 1 || count <= 0 || !samples)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bRun || m_bPause == 1)
        return; // switched off while this block waited
    const double fs = m_dSampleRate;
    if (!(fs > 0.0))
        return; // nothing can be filtered without a rate
    if (!(m_meter.m_dSampleRate > 0.0)) {
        m_meter.SetSampleRate(fs);
        m_meter.Reset();
    }
    m_meter.Process(samples, count);
    for (int done = 0; done < count; done += kPiece)
        ProcessPiece(samples + done, std::min(kPiece, count - done));
}

void CSTIPAanalyzer::ProcessPiece(float* x, int count) {
    m_bBusy = 1;
    const double fs = m_dSampleRate;
    const double fsDec = fs / m_nDecimation;
    const int bands = GetBandCount();
    for (int k = 0; k < bands; ++k) {
        m_bandFilter[k].m_sampleRate = fs;
        m_envelopeFilter[k].m_sampleRate = fs;
        for (int j = 0; j < kMaxModFreqs; ++j)
            m_modFilter[j][k].m_sampleRate = fsDec;
        m_decimator[k].m_factor = m_nDecimation;
    }
    for (CIIRfilter& f : m_refFilter)
        f.m_sampleRate = fs;

    if (m_nNoiseMode && m_mix.isOpen()) {
        const double g = std::pow(10.0, m_dNoiseLevel / 20.0);
        float mix[kPiece];
        if (m_mix.readChannel(mix, count, 0) == count)
            for (int i = 0; i < count; ++i)
                x[i] += static_cast<float>(g * mix[i]);
    }

    const double nIn = static_cast<double>(m_nSamples);
    float y[kMaxBands][kPiece];
    float* out[kMaxBands];
    for (int k = 0; k < kMaxBands; ++k)
        out[k] = y[k];

    {
        CIIRfilter* refs[2] = {&m_refFilter[0], &m_refFilter[1]};
        CIIRfilter::processSideBySide(refs, 2, x, out, count);
        for (int i = 0; i < 2; ++i)
            m_dBroadbandPower[i] = (nIn * m_dBroadbandPower[i] + SumSquares(y[i], count)) / (nIn + count);
    }

    CIIRfilter* bandFilters[kMaxBands];
    for (int k = 0; k < bands; ++k)
        bandFilters[k] = &m_bandFilter[k];
    CIIRfilter::processSideBySide(bandFilters, bands, x, out, count);

    int n = 0;
    const double nDec = static_cast<double>(m_nDecimated);
    for (int k = 0; k < bands; ++k) {
        float* e = y[k];
        m_dBandPower[k] = (nIn * m_dBandPower[k] + SumSquares(e, count)) / (nIn + count);
        if (m_nMethod == 4)
            SquareFloatArray(e, count);
        else
            AbsFloatArray(e, count);
        m_envelopeFilter[k].process(e, count);
        n = m_decimator[k].process(e, count);
        if (n <= 0)
            continue; // no kept sample in this piece: every mean stays as it is
        m_dDC[k] = (nDec * m_dDC[k] + Sum(e, n)) / (nDec + n);
        float z[kPiece];
        for (int j = 0; j < GetModFreqCount(k); ++j) {
            std::memcpy(z, e, sizeof(float) * static_cast<size_t>(n));
            m_modFilter[j][k].process(z, n);
            const double ms = SumSquares(z, n);
            if (m_nMethod == 1 || m_nMethod == 2)
                m_dMSj[j][k] = (nDec * m_dMSj[j][k] + ms) / (nDec + n);
            else if (j == 0)
                m_dMSHi[k] = (nDec * m_dMSHi[k] + ms) / (nDec + n);
            else
                m_dMSLo[k] = (nDec * m_dMSLo[k] + ms) / (nDec + n);
        }
    }
    UpdateDepths();

    m_nTotal += count;
    if (m_nTotal > m_nSettle) {
        m_nSamples += count;
        m_nDecimated += n;
        // Samples that are not numbers (or infinite) leave no band mean finite: no index from them.
        bool finite = true;
        for (int k = 0; k < bands; ++k)
            finite = finite && std::isfinite(m_dBandPower[k]);
        if (m_nMethod == 0 || m_nMethod == 3 || m_nMethod == 4)
            m_dSTI = finite ? ComputeSTI() : std::nan("");
        else if (m_nMethod == 1 || m_nMethod == 2)
            m_dSTI2 = finite ? ComputeSTIMulti() : std::nan("");
    } else {
        m_nSamples = 0;
        m_nDecimated = 0;
        for (int k = 0; k < kMaxBands; ++k)
            m_dM1[k] = m_dM2[k] = m_dMSHi[k] = m_dMSLo[k] = 0.0;
        for (int k = 0; k < bands; ++k) {
            m_dDC[k] = 0.0;
            if (m_nMethod == 1 || m_nMethod == 2)
                for (int j = 0; j < kMaxModFreqs; ++j)
                    m_dMj[j][k] = m_dMSj[j][k] = 0.0;
        }
        PublishMultiDepths();
    }
    m_bBusy = 0;
}

void CSTIPAanalyzer::UpdateDepths() {
    const int bands = GetBandCount();
    for (int k = 0; k < bands; ++k) {
        const double c = DepthFactor(k) * std::sqrt(2.0);
        if (m_nMethod == 1 || m_nMethod == 2) {
            for (int j = 0; j < GetModFreqCount(k); ++j)
                m_dMj[j][k] = c * std::sqrt(m_dMSj[j][k]) / m_dDC[k];
        } else {
            m_dM1[k] = c * std::sqrt(m_dMSHi[k]) / m_dDC[k];
            m_dM2[k] = c * std::sqrt(m_dMSLo[k]) / m_dDC[k];
        }
    }
    PublishMultiDepths();
}

void CSTIPAanalyzer::PublishMultiDepths() {
    if (m_nMethod == 1) {
        for (int j = 0; j < kMaxModFreqs; ++j)
            for (int k = 0; k < kRastiBands; ++k)
                m_dRastiM[j][k] = m_dMj[j][k];
    } else if (m_nMethod == 2) {
        for (int k = 0; k < kMaxBands; ++k) {
            m_dM1[k] = m_dMj[0][k];
            m_dM2[k] = m_dMj[1][k];
        }
    }
}

double CSTIPAanalyzer::ComputeSTI() {
    const int bands = GetBandCount();
    if (m_bMasking) {
        for (int r = 1; r < bands; ++r) {
            const double I = m_dBandPower[r];
            const double a = MaskingLevel(10.0 * std::log10(I), m_nEdition);
            const double Iam = m_dBandPower[r - 1] * std::pow(10.0, a / 10.0);
            const double Irt = std::pow(10.0, kThresholds[r] / 10.0);
            const double factor = I / (I + Iam + Irt);
            m_dM1[r] *= factor;
            m_dM2[r] *= factor;
        }
    }
    for (int k = 0; k < bands; ++k) {
        const double f = SnrFactor(k);
        m_dMTI[k] = 0.5 * STITransmissionIndex(f * m_dM1[k]) + 0.5 * STITransmissionIndex(f * m_dM2[k]);
    }
    const double* alpha;
    const double* beta;
    if (m_nMethod == 0) {
        alpha = m_bMale ? kAlphaMale2003 : kAlphaFemale2003;
        beta = m_bMale ? kBetaMale2003 : kBetaFemale2003;
    } else if (m_nMethod == 3 || m_nMethod == 4) {
        alpha = kAlphaMale;
        beta = kBetaMale;
    } else {
        return -1.0;
    }
    double sti = 0.0;
    for (int k = 0; k < bands; ++k)
        sti += alpha[k] * m_dMTI[k];
    for (int k = 0; k + 1 < bands; ++k)
        sti -= beta[k] * std::sqrt(m_dMTI[k] * m_dMTI[k + 1]);
    return sti;
}

double CSTIPAanalyzer::ComputeSTIMulti() {
    const int bands = GetBandCount();
    if (m_nMethod != 1 && m_nMethod != 2)
        return -1.0;
    for (int k = 0; k < bands; ++k) {
        const double f = SnrFactor(k);
        const int n = GetModFreqCount(k);
        double sum = 0.0;
        for (int j = 0; j < n; ++j)
            sum += STITransmissionIndex(f * m_dMj[j][k]);
        m_dMTI[k] = sum / n;
    }
    PublishMultiDepths();
    if (m_nMethod == 1)
        return (4.0 * m_dMTI[0] + 5.0 * m_dMTI[1]) / 9.0;
    const double mean = 0.5 * (m_dMTI[0] + m_dMTI[1]);
    m_dMTI[0] = m_dMTI[1] = mean;
    double sti = 0.173 * m_dMTI[6];
    for (int r = 0; r < 5; ++r)
        sti += kAlphaNti[r] * m_dMTI[r + 1] - kBetaNti[r] * std::sqrt(m_dMTI[r + 1] * m_dMTI[r + 2]);
    return sti;
}
