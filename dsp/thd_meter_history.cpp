#include "dsp/thd_meter_history.h"

#include <algorithm>
#include <cstdint>

#include "common/bit_fields.h"
#include "dsp/thd_meter_result.h"
#include "platform/framework/archive.h"
#include "texts/lang_string.h"

namespace {

constexpr int kItemCount = 19;
const int kItemTypes[kItemCount] = {0,   1,   7,   2,   3,   4,   5,   256, 257, 258,
                                    259, 260, 261, 262, 263, 264, 265, 266, 267};

bool IsHarmonic(int type) {
    return type >= THD_ITEM_HARMONIC_FIRST && type <= THD_ITEM_HARMONIC_LAST;
}

size_t Count(int n) {
    return n > 0 ? static_cast<size_t>(n) : 0;
}

// a * b, false when it leaves 64 bits.
bool Mul(uint64_t a, uint64_t b, uint64_t& out) {
    return !__builtin_mul_overflow(a, b, &out);
}

void SerializeArray(CArchive& ar, std::vector<double>& values) {
    if (ar.IsStoring()) {
        for (double v : values)
            ar << v;
    } else {
        for (double& v : values)
            ar >> v;
    }
}

} // namespace

int GetTHDmeterItemCount() {
    return kItemCount;
}

int GetTHDmeterItemType(int index) {
    return index >= 0 && index < kItemCount ? kItemTypes[index] : THD_ITEM_OFF;
}

CString GetTHDmeterItemName(int type) {
    switch (type) {
    case THD_ITEM_OFF:
        return "Off";
    case THD_ITEM_RMS:
        return "RMS";
    case THD_ITEM_RMS_WATT:
        return "RMS Watt";
    case THD_ITEM_THDN:
        return "THD+N";
    case THD_ITEM_THD:
        return "THD";
    case THD_ITEM_PHASE:
        return GetLangString(1000184);
    case THD_ITEM_RMS_TRACK:
        return GetLangString(1000185);
    case THD_ITEM_PEAK_LEVEL:
        return GetLangString(1000182);
    case THD_ITEM_INBAND_LEVEL:
        return GetLangString(1000043);
    case THD_ITEM_PEAK_POSITION:
        return GetLangString(1000183);
    default:
        break;
    }
    if (IsHarmonic(type)) {
        CString s;
        s.Format("%s #%i", GetLangString(1000186).GetString(), type - 255);
        return s;
    }
    return GetLangString(1000028);
}

void CTHDmeterHistory::alloc() {
    const size_t S = Count(m_nSteps), C = Count(m_nChannels), H = Count(m_nHarmonics),
                 M = Count(m_nSpectrumLength);
    m_spectrumFrequency.assign(M, 0.0);
    m_trackingFrequency.assign(S, 0.0);
    m_trackingLevel.assign(S, 0.0);
    m_phaseDifference.assign(S, 0.0);
    m_spectra.assign(S * C * M, 0.0);
    m_harmonics.assign(S * C * H, 0.0);
    for (std::vector<double>* a :
         {&m_THD, &m_THDN, &m_peakLevel, &m_peakPosition, &m_inbandLevel, &m_RMS, &m_further, &m_RMStrack})
        a->assign(S * C, 0.0);
}

void CTHDmeterHistory::clear() {
    for (std::vector<double>* a :
         {&m_spectrumFrequency, &m_trackingFrequency, &m_trackingLevel, &m_phaseDifference, &m_spectra,
          &m_harmonics, &m_THD, &m_THDN, &m_peakLevel, &m_peakPosition, &m_inbandLevel, &m_RMS, &m_further,
          &m_RMStrack})
        std::fill(a->begin(), a->end(), 0.0);
}

void CTHDmeterHistory::free() {
    for (std::vector<double>* a :
         {&m_spectrumFrequency, &m_trackingFrequency, &m_trackingLevel, &m_phaseDifference, &m_spectra,
          &m_harmonics, &m_THD, &m_THDN, &m_peakLevel, &m_peakPosition, &m_inbandLevel, &m_RMS, &m_further,
          &m_RMStrack})
        std::vector<double>().swap(*a);
    m_nSteps = m_nChannels = m_nHarmonics = m_nSpectrumLength = 0;
}

void CTHDmeterHistory::store(int step, const CTHDmeterResult& r) {
    const size_t S = m_trackingFrequency.size();
    if (step < 0 || static_cast<size_t>(step) >= S)
        return;
    const size_t s = static_cast<size_t>(step);
    m_trackingFrequency[s] = r.m_trackingFrequency;
    m_trackingLevel[s] = r.m_trackingLevel;
    m_phaseDifference[s] = r.m_phaseDifference;

    const size_t M = m_spectrumFrequency.size();
    const size_t C = S ? m_RMS.size() / S : 0;
    const size_t H = S && C ? m_harmonics.size() / (S * C) : 0;
    const size_t m = std::min<size_t>(M, CTHDmeterResult::kSpectrumLength);
    const size_t channels = std::min<size_t>(C, CTHDmeterResult::kMaxChannels);
    for (size_t j = 0; j < m; j++)
        m_spectrumFrequency[j] = r.m_spectrumFrequency[j];
    for (size_t c = 0; c < channels; c++)
        for (size_t j = 0; j < m; j++)
            m_spectra[j + s * M + c * M * S] = r.m_spectrum[c][j];
    const size_t h = std::min<size_t>(H, CTHDmeterResult::kMaxHarmonics);
    for (size_t k = 0; k < h; k++)
        m_harmonics[k + s * H] = r.m_harmonics[k];
    for (size_t c = 0; c < channels; c++) {
        const size_t i = s + c * S;
        m_THD[i] = r.m_THD[c];
        m_THDN[i] = r.m_THDN[c];
        m_peakLevel[i] = r.m_peakLevel[c];
        m_peakPosition[i] = r.m_peakPosition[c];
        m_inbandLevel[i] = r.m_inbandLevel[c];
        m_RMS[i] = r.m_RMS[c];
        m_further[i] = r.m_further[c];
        m_RMStrack[i] = r.m_RMStrack[c];
    }
}

const std::vector<double>* CTHDmeterHistory::channelArray(int type) const {
    switch (type) {
    case THD_ITEM_RMS:
    case THD_ITEM_RMS_WATT:
        return &m_RMS;
    case THD_ITEM_THDN:
        return &m_THDN;
    case THD_ITEM_THD:
        return &m_THD;
    case THD_ITEM_RMS_TRACK:
        return &m_RMStrack;
    case THD_ITEM_PEAK_LEVEL:
        return &m_peakLevel;
    case THD_ITEM_INBAND_LEVEL:
        return &m_inbandLevel;
    case THD_ITEM_PEAK_POSITION:
        return &m_peakPosition;
    default:
        return nullptr;
    }
}

double CTHDmeterHistory::getValue(int type, int step, int channel) const {
    const size_t S = m_trackingFrequency.size();
    if (step < 0 || static_cast<size_t>(step) >= S || channel < 0)
        return m_dOffset;
    const size_t s = static_cast<size_t>(step), c = static_cast<size_t>(channel);
    double v;
    if (type == THD_ITEM_OFF) {
        v = 0.0;
    } else if (type == THD_ITEM_PHASE) {
        v = m_phaseDifference[s];
    } else if (IsHarmonic(type)) {
        const size_t C = m_RMS.size() / S;
        const size_t H = C ? m_harmonics.size() / (S * C) : 0;
        const size_t k = static_cast<size_t>(type - THD_ITEM_HARMONIC_FIRST);
        if (k >= H)
            return m_dOffset;
        v = m_harmonics[k + s * H];
    } else if (const std::vector<double>* a = channelArray(type)) {
        const size_t i = s + c * S;
        if (i >= a->size())
            return m_dOffset;
        v = (*a)[i];
        if (type == THD_ITEM_RMS_WATT)
            v = v * v / m_dLoadResistance;
    } else {
        return m_dOffset;
    }
    return v * m_dScaleFactor + m_dOffset;
}

void CTHDmeterHistory::setValue(double value, int type, int step, int channel) {
    const size_t S = m_trackingFrequency.size();
    if (step < 0 || static_cast<size_t>(step) >= S || channel < 0)
        return;
    const size_t s = static_cast<size_t>(step);
    if (type == THD_ITEM_PHASE) {
        m_phaseDifference[s] = value;
        return;
    }
    if (type == THD_ITEM_RMS_WATT)
        return;
    auto* a = const_cast<std::vector<double>*>(channelArray(type));
    const size_t i = s + static_cast<size_t>(channel) * S;
    if (a && i < a->size())
        (*a)[i] = value;
}

void CTHDmeterHistory::copyFrom(const CTHDmeterHistory& o) {
    if (&o == this)
        return;
    free();
    m_nSteps = o.m_nSteps;
    m_nChannels = o.m_nChannels;
    m_nHarmonics = o.m_nHarmonics;
    m_nSpectrumLength = o.m_nSpectrumLength;
    m_dSampleRate = o.m_dSampleRate;
    m_dLoadResistance = o.m_dLoadResistance;
    m_spectrumFrequency = o.m_spectrumFrequency;
    m_trackingFrequency = o.m_trackingFrequency;
    m_trackingLevel = o.m_trackingLevel;
    m_phaseDifference = o.m_phaseDifference;
    m_spectra = o.m_spectra;
    m_harmonics = o.m_harmonics;
    m_THD = o.m_THD;
    m_THDN = o.m_THDN;
    m_peakLevel = o.m_peakLevel;
    m_peakPosition = o.m_peakPosition;
    m_inbandLevel = o.m_inbandLevel;
    m_RMS = o.m_RMS;
    m_further = o.m_further;
    m_RMStrack = o.m_RMStrack;
}

int CTHDmeterHistory::getScale() const {
    return GetBits(m_nFlags, 9, 4) - 1;
}

void CTHDmeterHistory::setScale(int scale) {
    SetBits(&m_nFlags, 9, 4, scale + 1);
}

bool CTHDmeterHistory::isRatioItem() const {
    return m_nType == THD_ITEM_THDN || m_nType == THD_ITEM_THD || IsHarmonic(m_nType);
}

bool CTHDmeterHistory::isLevelItem() const {
    return m_nType == THD_ITEM_RMS || m_nType == THD_ITEM_RMS_TRACK;
}

CString CTHDmeterHistory::getName() const {
    switch (m_nType) {
    case THD_ITEM_RMS:
    case THD_ITEM_RMS_WATT:
        return "RMS";
    case THD_ITEM_THDN:
        return "THD+N";
    case THD_ITEM_THD:
        return "THD";
    case THD_ITEM_PHASE:
        return GetLangString(1000130);
    case THD_ITEM_RMS_TRACK:
        return "RMS track";
    case THD_ITEM_PEAK_LEVEL:
        return "Peak level";
    case THD_ITEM_INBAND_LEVEL:
        return "Inband level";
    default:
        break;
    }
    if (IsHarmonic(m_nType)) {
        CString s;
        s.Format("THD K%i", m_nType - 255);
        return s;
    }
    return "";
}

CString CTHDmeterHistory::getUnit() const {
    if (m_nType == THD_ITEM_PHASE)
        return "\xC2\xB0";
    const int scale = getScale();
    if (scale == 2)
        return "%";
    const bool power = m_nType == THD_ITEM_RMS_WATT;
    if (scale == 0)
        return power ? "W" : (isLevelItem() ? "V" : "");
    return power ? "dB W" : "dB";
}

CString CTHDmeterHistory::getLabel() const {
    CString label = getName();
    const CString unit = getUnit();
    if (!unit.IsEmpty())
        label += " [" + unit + "]";
    return label;
}

void CTHDmeterHistory::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_nSteps) << static_cast<int32_t>(m_nChannels)
           << static_cast<int32_t>(m_nHarmonics) << static_cast<int32_t>(m_nSpectrumLength) << m_dSampleRate;
    } else {
        free();
        int32_t S, C, H, M;
        double rate;
        ar >> S >> C >> H >> M >> rate;
        if (S < 0 || C < 0 || H < 0 || M < 0)
            ar.ThrowBadFormat();
        // Every array the counts ask for must be in the archive before any of them is allocated.
        uint64_t SC, SCM, SCH, SC8, total = 0;
        bool ok = Mul(static_cast<uint64_t>(S), static_cast<uint64_t>(C), SC) &&
                  Mul(SC, static_cast<uint64_t>(M), SCM) && Mul(SC, static_cast<uint64_t>(H), SCH) &&
                  Mul(SC, 8, SC8);
        for (uint64_t part : {3 * static_cast<uint64_t>(S), SCM, static_cast<uint64_t>(M), SCH, SC8})
            ok = ok && !__builtin_add_overflow(total, part, &total);
        if (!ok)
            ar.ThrowBadFormat();
        ar.CheckAvailable(total, sizeof(double));
        m_nSteps = S;
        m_nChannels = C;
        m_nHarmonics = H;
        m_nSpectrumLength = M;
        m_dSampleRate = rate;
        alloc();
    }
    try {
        for (std::vector<double>* a : {&m_trackingFrequency, &m_trackingLevel, &m_phaseDifference, &m_spectra,
                                       &m_spectrumFrequency, &m_harmonics, &m_THD, &m_THDN, &m_peakLevel,
                                       &m_peakPosition, &m_inbandLevel, &m_RMS, &m_further, &m_RMStrack})
            SerializeArray(ar, *a);
    } catch (...) {
        if (ar.IsLoading())
            free();
        throw;
    }
}
