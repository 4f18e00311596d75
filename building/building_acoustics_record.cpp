#include "building/building_acoustics_record.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "building/iso717_ratings.h"
#include "texts/lang_string.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const double kStandardCentres[kRatingBands] = {100, 125, 160,  200,  250,  315,  400,  500,
                                               630, 800, 1000, 1250, 1600, 2000, 2500, 3150};
constexpr int kExtendedCandidates = 21;
const double kExtendedCentres[kExtendedCandidates] = {50,   63,   80,   100,  125,  160,  200,
                                                      250,  315,  400,  500,  630,  800,  1000,
                                                      1250, 1600, 2000, 2500, 3150, 4000, 5000};
// ISO 717-1 spectra No. 1 and No. 2 for 100 ... 3150 Hz and for 50 ... 5000 Hz.
const double kSpectrum1[kRatingBands] = {-29, -26, -23, -21, -19, -17, -15, -13,
                                         -12, -11, -10, -9,  -9,  -9,  -9,  -9};
const double kSpectrum2[kRatingBands] = {-20, -20, -18, -16, -15, -14, -13, -12,
                                         -11, -9,  -8,  -9,  -10, -11, -13, -15};
const double kSpectrum1Ext[kExtendedCandidates] = {-41, -37, -34, -30, -27, -24, -22, -20, -18, -16, -14,
                                                   -13, -12, -11, -10, -10, -10, -10, -10, -10, -10};
const double kSpectrum2Ext[kExtendedCandidates] = {-25, -23, -21, -20, -20, -18, -16, -15, -14, -13, -12,
                                                   -11, -9,  -8,  -9,  -10, -11, -13, -15, -16, -18};
// ISO 717-2 reference floor.
const double kReferenceFloor[kRatingBands] = {67, 67.5, 68, 68.5, 69, 69.5, 70, 70.5,
                                              71, 71.5, 72, 72,   72, 72,   72, 72};

double Lg20(double amplitude) {
    return 20 * std::log10(amplitude);
}

// -10 lg sum 10^((s[k] - values[k]) / 10) - rating
double AdaptationTerm(const double* values, const double* spectrum, int count, double rating) {
    double sum = 0;
    for (int k = 0; k < count; k++)
        sum += std::pow(10.0, (spectrum[k] - values[k]) / 10);
    return -10 * std::log10(sum) - rating;
}

// 10 lg sum 10^(r(values[k]) / 10) - 15 - rating
double ImpactAdaptationTerm(const double* values, int count, double rating) {
    double sum = 0;
    for (int k = 0; k < count; k++)
        sum += std::pow(10.0, RoundRatingBand(values[k]) / 10);
    return 10 * std::log10(sum) - 15 - rating;
}

} // namespace

bool IsElementSubMode(int subMode) {
    return subMode == 3 || subMode == 6;
}

CBuildingAcousticsRecord::CBuildingAcousticsRecord() {
    Reset();
}

void CBuildingAcousticsRecord::Reset() {
    m_TXLevel.reset();
    m_RXLevel.reset();
    m_RXNoise.reset();
    m_RXLevelCovered.reset();
    m_RXReverb.Clear();
    m_TXReverb.Clear();
    m_TXNoise.reset();
    m_FrequencyRangeMode = 0;
    m_Temperature = 21;
    m_StaticPressure = 1011;
    ClearLevelArray(m_TXLevelArray);
    ClearLevelArray(m_TXNoiseArray);
    ClearReverbArray(m_TXReverbArray);
    ClearLevelArray(m_RXLevelArray);
    ClearLevelArray(m_RXNoiseArray);
    ClearReverbArray(m_RXReverbArray);
    m_Comment.Empty();
    m_WallArea = 10;
    m_RXVolume = 10;
    m_Radius = 1;
    m_BandCount = kRatingBands;
    for (int i = 0; i < kRatingBands; i++) {
        m_Frequency[i] = kStandardCentres[i];
        m_Result[i] = 0;
    }
    m_RXReverbWideband = -1;
    m_TXReverbWideband = -1;
    m_UsePositions = m_Mode == 2 ? 0 : 1;
}

double CBuildingAcousticsRecord::CorrectForBackgroundNoise(double s, double n) {
    double d = Lg20(s) - Lg20(n);
    if (d >= 6 && d <= 10)
        return std::sqrt(s * s - n * n);
    if (d < 6)
        return s * std::pow(10.0, -0.065);
    return s;
}

double CBuildingAcousticsRecord::GetEffectivePartitionArea(double S, double V) {
    if (S >= 10)
        return S;
    return V / 7.5 >= S ? V / 7.5 : S;
}

double CBuildingAcousticsRecord::ReverberationTime(double f) const {
    if (m_RXReverb.thirdOctaveBands > 0)
        return m_RXReverb.GetValueAtFrequency(2, f);
    return m_RXReverbWideband;
}

double CBuildingAcousticsRecord::AbsorptionArea(double T) const {
    return 0.161 * m_RXVolume / T;
}

double CBuildingAcousticsRecord::CorrectedReceivingAmplitude(double L2, double f) const {
    if (m_RXNoise.band3Count > 0)
        return CorrectForBackgroundNoise(L2, m_RXNoise.getBand3Leq(f));
    return L2;
}

double& CBuildingAcousticsRecord::BandResult(int range, int band) {
    return range == 0 ? m_Result[band] : m_ExtResult[band];
}

double& CBuildingAcousticsRecord::BandResultLinear(int range, int band) {
    return range == 0 ? m_ResultLinear[band] : m_ExtResultLinear[band];
}

void CBuildingAcousticsRecord::CalcFieldQuantities(double L2, double L1, double T, int range, int band) {
    if (range < 0 || range >= kRanges || band < 0 || band >= kBands)
        return;
    double A = AbsorptionArea(T);
    double D = Lg20(L1) - Lg20(L2);
    double R = D + 10 * std::log10(GetEffectivePartitionArea(m_WallArea, m_RXVolume) / A);
    double Dn = D - 10 * std::log10(A / 10);
    double DnT = D + 10 * std::log10(T / 0.5);
    m_FieldQuantity[0][range][band] = R;
    m_FieldQuantity[1][range][band] = D;
    m_FieldQuantity[2][range][band] = Dn;
    m_FieldQuantity[3][range][band] = DnT;
    double reported = 0;
    if (m_SubModeReporting >= 0 && m_SubModeReporting < kQuantities)
        reported = m_FieldQuantity[m_SubModeReporting][range][band];
    BandResult(range, band) = reported;
}

void CBuildingAcousticsRecord::ElementOverride(double L2, double L1, double A, int range, int band) {
    if (m_Mode == 1 && (m_SubMode == 1 || m_SubMode == 2 || m_SubMode == 3 || m_SubMode == 6))
        BandResult(range, band) = Lg20(L1) - Lg20(L2) + 10 * std::log10(m_WallArea / A);
}

int CBuildingAcousticsRecord::GetPositionIndex(const CUIntArray& counts, int position, int k) {
    long long index = k;
    for (int q = 0; q < position && q < counts.GetSize(); q++)
        index += counts[q];
    return static_cast<int>(std::min<long long>(index, INT_MAX));
}

double CBuildingAcousticsRecord::MeanPositionAmplitude(const CLevelResultArray& array,
                                                       const CUIntArray& counts, int position,
                                                       long long start, double f) {
    if (position < 0 || position >= counts.GetSize())
        return kNaN;
    const unsigned count = counts[position];
    double sum = 0;
    for (unsigned k = 0; k < count; k++) {
        const long long index = start + k; // GetPositionIndex (counts, position, k)
        if (index >= array.GetSize())
            return kNaN;
        sum += array[static_cast<int>(index)].getBand3Leq(f);
    }
    return sum / count; // 0 / 0 for a position without measurements
}

void CBuildingAcousticsRecord::AveragedBand(double f, int range, int band) {
    double L1 = m_Mode == 1 ? m_TXLevel.getBand3Leq(f) : 0.001;
    double L2 = m_RXLevel.getBand3Leq(f);
    double T = ReverberationTime(f);
    double A = AbsorptionArea(T);
    if (range == 0)
        m_TXLevelDB[band] = Lg20(L1);
    L2 = CorrectedReceivingAmplitude(L2, f);
    if (range == 0)
        m_RXLevelDB[band] = Lg20(L2);
    if (m_Mode == 1)
        CalcFieldQuantities(L2, L1, T, range, band);
    else
        BandResult(range, band) = Lg20(L2) + 10 * std::log10(A / 10);
    ElementOverride(L2, L1, A, range, band);
    BandResultLinear(range, band) = std::pow(10.0, BandResult(range, band) / 20);
}

void CBuildingAcousticsRecord::AirbornePositionsBand(double f, int range, int band) {
    BandResultLinear(range, band) = 0;
    double T = ReverberationTime(f);
    double A = AbsorptionArea(T);
    double sum = 0;
    long long txStart = 0, rxStart = 0; // array index of the position's first measurement
    for (int p = 0; p < m_TXPositionCount; p++) {
        double L1 = MeanPositionAmplitude(m_TXLevelArray, m_TXMicCounts, p, txStart, f);
        double L2 = CorrectedReceivingAmplitude(
            MeanPositionAmplitude(m_RXLevelArray, m_RXMicCounts, p, rxStart, f), f);
        if (p < m_TXMicCounts.GetSize())
            txStart += m_TXMicCounts[p];
        if (p < m_RXMicCounts.GetSize())
            rxStart += m_RXMicCounts[p];
        CalcFieldQuantities(L2, L1, T, range, band);
        ElementOverride(L2, L1, A, range, band);
        sum += std::pow(10.0, BandResult(range, band) / 10);
        if (std::isnan(sum))
            break; // the band stays undefined whatever the other positions give
    }
    double linear = m_TXPositionCount > 0 ? std::sqrt(sum / m_TXPositionCount) : kNaN;
    BandResultLinear(range, band) = linear;
    BandResult(range, band) = Lg20(linear);
}

void CBuildingAcousticsRecord::ImpactPositionsBand(double f, int range, int band) {
    double T = ReverberationTime(f);
    double A = AbsorptionArea(T);
    double sum = 0;
    long long start = 0;
    for (int p = 0; p < m_RXPositionCount; p++) {
        double L2 =
            CorrectedReceivingAmplitude(MeanPositionAmplitude(m_RXLevelArray, m_RXMicCounts, p, start, f), f);
        if (p < m_RXMicCounts.GetSize())
            start += m_RXMicCounts[p];
        double level = Lg20(L2) + 10 * std::log10(A / 10);
        sum += std::pow(10.0, level / 10);
        if (std::isnan(sum))
            break;
    }
    double result = m_RXPositionCount > 0 ? 10 * std::log10(sum / m_RXPositionCount) : kNaN;
    BandResult(range, band) = result;
    BandResultLinear(range, band) = std::pow(10.0, result / 20);
}

void CBuildingAcousticsRecord::EvaluateBand(Evaluation evaluation, double f, int range, int band) {
    switch (evaluation) {
    case Evaluation::Averaged:
        AveragedBand(f, range, band);
        break;
    case Evaluation::AirbornePositions:
        AirbornePositionsBand(f, range, band);
        break;
    case Evaluation::ImpactPositions:
        ImpactPositionsBand(f, range, band);
        break;
    }
}

void CBuildingAcousticsRecord::CalcAirborneFromPositions() {
    int bands = std::clamp(m_BandCount, 0, kBands);
    for (int i = 0; i < bands; i++)
        AirbornePositionsBand(m_Frequency[i], 0, i);
}

void CBuildingAcousticsRecord::CalcImpactFromPositions() {
    int bands = std::clamp(m_BandCount, 0, kBands);
    for (int i = 0; i < bands; i++)
        ImpactPositionsBand(m_Frequency[i], 0, i);
}

void CBuildingAcousticsRecord::CalcFloorCovering() {
    int bands = std::clamp(m_BandCount, 0, kBands);
    for (int i = 0; i < bands; i++) {
        double f = m_Frequency[i];
        double L0 = m_RXLevel.getBand3Leq(f);
        double L = m_RXLevelCovered.getBand3Leq(f);
        m_RXLevelDB[i] = Lg20(L0);
        double deltaL = Lg20(L0) - Lg20(L);
        m_Result[i] = deltaL;
        m_ResultLinear[i] = std::pow(10.0, deltaL / 20);
        m_TXLevelDB[i] = i < kRatingBands ? kReferenceFloor[i] - deltaL : kNaN;
    }
    double lnrw = RateImpactSpectrum(m_TXLevelDB, 1);
    m_Rating = 78 - lnrw;
    if (m_SubMode == 5)
        m_DeltaIIC = RateImpactIIC(m_TXLevelDB) - 28;
}

void CBuildingAcousticsRecord::Calculate() {
    if (m_Mode == 3) {
        CalcFloorCovering();
        return;
    }
    Evaluation evaluation = Evaluation::Averaged;
    // Without the position arrays (a record stored with the per-position choice but no positions) every
    // band of a per-position evaluation is undefined, and so are the rating's terms: the averaged
    // records are what the record holds.
    const bool airbornePositions =
        m_TXPositionCount > 0 && m_TXLevelArray.GetSize() > 0 && m_RXLevelArray.GetSize() > 0;
    const bool impactPositions = m_RXPositionCount > 0 && m_RXLevelArray.GetSize() > 0;
    if (m_Mode == 1 && m_UsePositions == 1 && airbornePositions) {
        evaluation = Evaluation::AirbornePositions;
        CalcAirborneFromPositions();
    } else if (m_Mode == 2 && m_UsePositions == 1 && impactPositions) {
        evaluation = Evaluation::ImpactPositions;
        CalcImpactFromPositions();
    } else {
        int bands = std::clamp(m_BandCount, 0, kBands);
        for (int i = 0; i < bands; i++)
            AveragedBand(m_Frequency[i], 0, i);
    }
    ClosingSteps(evaluation);
}

void CBuildingAcousticsRecord::ClosingSteps(Evaluation evaluation) {
    m_Rating = m_Mode == 2 ? RateImpactSpectrum(m_Result, 1) : RateAirborneSpectrum(m_Result, 1);

    if (m_FrequencyRangeMode > 0) {
        double low = GetLowerFrequency() - 0.001, high = GetUpperFrequency() + 0.001;
        int used = 0;
        for (double f : kExtendedCentres) {
            if (f < low || f > high)
                continue;
            m_ExtFrequency[used] = f;
            EvaluateBand(evaluation, f, 1, used);
            used++;
        }
        m_ExtBandCount = used;
    }

    m_C = AdaptationTerm(m_Result, kSpectrum1, kRatingBands, m_Rating);
    m_Ctr = AdaptationTerm(m_Result, kSpectrum2, kRatingBands, m_Rating);
    if (m_FrequencyRangeMode == 1) {
        m_CExt = AdaptationTerm(m_ExtResult, kSpectrum1Ext, kExtendedCandidates, m_Rating);
        m_CtrExt = AdaptationTerm(m_ExtResult, kSpectrum2Ext, kExtendedCandidates, m_Rating);
    }
    if (m_Mode == 2) {
        m_C = ImpactAdaptationTerm(m_Result, 15, m_Rating);
        if (m_FrequencyRangeMode == 1)
            m_CExt = ImpactAdaptationTerm(m_ExtResult, 18, m_Rating);
    }
}

double CBuildingAcousticsRecord::GetLowerFrequency() const {
    switch (m_FrequencyRangeMode) {
    case 0:
    case 3:
        return 100;
    case 1:
    case 2:
        return 50;
    default:
        return 0;
    }
}

double CBuildingAcousticsRecord::GetUpperFrequency() const {
    switch (m_FrequencyRangeMode) {
    case 0:
    case 2:
        return 3150;
    case 1:
    case 3:
        return 5000;
    default:
        return 0;
    }
}

double CBuildingAcousticsRecord::GetQuantityBand(int quantity, int range, int band) const {
    if (quantity < 0 || quantity >= kQuantities || range < 0 || range >= kRanges || band < 0 ||
        band >= kBands)
        return 0;
    return m_FieldQuantity[quantity][range][band];
}

CString CBuildingAcousticsRecord::GetQuantitySymbol(int quantity) {
    switch (quantity) {
    case 0:
        return "R";
    case 1:
        return "D";
    case 2:
        return "Dn";
    case 3:
        return "DnT";
    default:
        return "";
    }
}

CString CBuildingAcousticsRecord::GetQuantityLabel(int quantity, int fieldFlag, int subMode) {
    CString label = GetQuantitySymbol(quantity);
    if (quantity == 0 && fieldFlag != 0 && subMode != 6)
        label += "'";
    return label;
}

CString CBuildingAcousticsRecord::GetQuantityName(int quantity, int subMode) {
    bool german = GetDefaultLanguageCode() == 1;
    switch (quantity) {
    case 0:
        if (german)
            return subMode == 6 ? "Schalldämmmaß" : "Bau-Schalldämmmaß";
        return "Sound reduction index";
    case 1:
        return german ? "Pegeldifferenz" : "Sound level difference";
    case 2:
        return german ? "Norm-Schallpegeldifferenz" : "Normalized sound level difference";
    case 3:
        return german ? "Standard-Schallpegeldifferenz" : "Standardized sound level difference";
    default:
        return "";
    }
}

CString CBuildingAcousticsRecord::GetImpactQuantitySymbol(int kind) {
    switch (kind) {
    case 0:
        return "L'n";
    case 1:
        return "L'nT";
    default:
        return "";
    }
}

int CBuildingAcousticsRecord::ImportMeterFile(CString) {
    return 1;
}

void CBuildingAcousticsRecord::ClearLevelArray(CLevelResultArray& array) {
    array.SetSize(0);
}

void CBuildingAcousticsRecord::ClearReverbArray(CReverb_resultsArray& array) {
    array.SetSize(0);
}
