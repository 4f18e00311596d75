#include "room/reverb_results.h"

#include <algorithm>

#include "common/file_helpers.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/path_helpers.h"
#include "noise_reports/records/level_result.h"
#include "platform/system/profile.h"

void CReverb_results::Clear() {
    RT60 = T20 = T30 = EDT = C50 = C80 = D50 = D80 = C30 = centreTime = -1.0;
    STI = STIPA = RASTI = -1.0;
    totalEnergy = nonlinearity = intercept = 0.0;
    occupied = octaveBands = thirdOctaveBands = 0;
    for (float* a : {octFcenter, octRT60, octNonlinearity, octIntercept, octEDT, octT20, octT30})
        std::fill(a, a + kOctaveCapacity, 0.0f);
    for (float* a : {oct3Fcenter, oct3RT60, oct3EDT, oct3T20, oct3T30, oct3RT60Occupied, oct3Nonlinearity,
                     oct3Intercept, oct3C50, oct3D80})
        std::fill(a, a + kThirdOctaveCapacity, 0.0f);
}

void CReverb_results::ClearToZero() {
    Clear();
    RT60 = T20 = T30 = EDT = C50 = C80 = D50 = D80 = C30 = centreTime = 0.0;
    totalEnergy = nonlinearity = intercept = 0.0;
    STI = STIPA = RASTI = 0.0;
}

void CReverb_results::AccumulateAverage(const CReverb_results& other, int n, double fmin, double fmax) {
    const double d = n;
    // Counts of the other record are limited to the arrays, whoever set them.
    octaveBands = std::clamp(other.octaveBands, 0, kOctaveCapacity);
    thirdOctaveBands = std::clamp(other.thirdOctaveBands, 0, kThirdOctaveCapacity);
    RT60 += other.RT60 / d;
    T20 += other.T20 / d;
    T30 += other.T30 / d;
    EDT += other.EDT / d;
    C50 += other.C50 / d;
    C80 += other.C80 / d;
    D50 += other.D50 / d;
    D80 += other.D80 / d;
    totalEnergy += other.totalEnergy / d;
    nonlinearity += other.nonlinearity / d;
    intercept += other.intercept / d;
    STI += other.STI / d;
    STIPA += other.STIPA / d;
    RASTI += other.RASTI / d;

    const bool ranged = fmin > 0 && fmax > 0;
    int start = 0;
    if (ranged)
        other.GetBandRange(1, fmin, fmax, start, octaveBands);
    for (int i = 0; i < octaveBands; i++) {
        const int j = i + start;
        octFcenter[i] = other.octFcenter[j];
        octRT60[i] += other.octRT60[j] / d;
        octNonlinearity[i] += other.octNonlinearity[j] / d;
        octIntercept[i] += other.octIntercept[j] / d;
        octEDT[i] += other.octEDT[j] / d;
        octT20[i] += other.octT20[j] / d;
        octT30[i] += other.octT30[j] / d;
    }
    start = 0;
    if (ranged)
        other.GetBandRange(3, fmin, fmax, start, thirdOctaveBands);
    for (int i = 0; i < thirdOctaveBands; i++) {
        const int j = i + start;
        oct3Fcenter[i] = other.oct3Fcenter[j];
        oct3RT60[i] += other.oct3RT60[j] / d;
        oct3Nonlinearity[i] += other.oct3Nonlinearity[j] / d;
        oct3Intercept[i] += other.oct3Intercept[j] / d;
        oct3EDT[i] += other.oct3EDT[j] / d;
        oct3T20[i] += other.oct3T20[j] / d;
        oct3T30[i] += other.oct3T30[j] / d;
        oct3C50[i] += other.oct3C50[j] / d;
        oct3D80[i] += other.oct3D80[j] / d;
    }
}

double CReverb_results::GetBandValue(int kind, int quantity, int index) const {
    if (kind == 1)
        return GetOctaveValue(quantity, index);
    if (kind == 3)
        return GetThirdOctaveValue(quantity, index);
    return 0.0;
}

double CReverb_results::GetOctaveValue(int quantity, int index) const {
    if (index < 0 || index >= std::min(octaveBands, kOctaveCapacity))
        return 0.0;
    switch (quantity) {
    case -1:
        return octFcenter[index];
    case 0:
        return octRT60[index];
    case 1:
        return octEDT[index];
    case 2:
        return octT20[index];
    case 3:
        return octT30[index];
    default:
        return 0.0;
    }
}

namespace {

// The third-octave array of a quantity code; null for another code.
template <typename Record> auto ThirdOctaveArray(Record& r, int quantity) -> decltype(&r.oct3Fcenter[0]) {
    switch (quantity) {
    case -1:
        return r.oct3Fcenter;
    case 0:
        return r.oct3RT60;
    case 1:
        return r.oct3EDT;
    case 2:
        return r.oct3T20;
    case 3:
        return r.oct3T30;
    default:
        return nullptr;
    }
}

} // namespace

double CReverb_results::GetThirdOctaveValue(int quantity, int index) const {
    const float* values = ThirdOctaveArray(*this, quantity);
    if (!values || index < 0 || index >= std::min(thirdOctaveBands, kThirdOctaveCapacity))
        return 0.0;
    return values[index];
}

void CReverb_results::SetThirdOctaveValue(int quantity, int index, double value) {
    float* values = ThirdOctaveArray(*this, quantity);
    if (values && index >= 0 && index < std::min(thirdOctaveBands, kThirdOctaveCapacity))
        values[index] = static_cast<float>(value);
}

int CReverb_results::FindBand(int kind, double frequency) const {
    if (kind == 1)
        return findBandIndex(frequency, std::min(octaveBands, kOctaveCapacity), octFcenter);
    if (kind == 3)
        return findBandIndex(frequency, std::min(thirdOctaveBands, kThirdOctaveCapacity), oct3Fcenter);
    return -1;
}

double CReverb_results::GetValueAtFrequency(int quantity, double frequency) const {
    const int i = FindBand(3, frequency);
    return i < 0 ? -1.0 : GetThirdOctaveValue(quantity, i);
}

float CReverb_results::GetT20AtFrequency(double frequency) const {
    const int i = FindBand(3, frequency);
    return i < 0 ? -1e30f : oct3T20[i];
}

void CReverb_results::GetBandRange(int kind, double fmin, double fmax, int& start, int& count) const {
    if (kind == 1)
        findBandRange(std::clamp(octaveBands, 0, kOctaveCapacity), octFcenter, fmin, fmax, start, count);
    else if (kind == 3)
        findBandRange(std::clamp(thirdOctaveBands, 0, kThirdOctaveCapacity), oct3Fcenter, fmin, fmax, start,
                      count);
}

double CReverb_results::GetLowestBandFrequency() const {
    const int bands = std::clamp(thirdOctaveBands, 0, kThirdOctaveCapacity);
    if (bands == 0)
        return -1.0;
    double f = 1e99;
    for (int i = 0; i < bands; i++)
        f = std::min(f, static_cast<double>(oct3Fcenter[i]));
    return f;
}

double CReverb_results::GetHighestBandFrequency() const {
    const int bands = std::clamp(thirdOctaveBands, 0, kThirdOctaveCapacity);
    if (bands == 0)
        return -1.0;
    double f = -1e99;
    for (int i = 0; i < bands; i++)
        f = std::max(f, static_cast<double>(oct3Fcenter[i]));
    return f;
}

CString CReverb_results::GetFileName(int channel) {
    CString name;
    name.Format("reverb_CH%i.rt60", channel + 1);
    return name;
}

void CReverb_results::Save(CString path, CString section) const {
    ProfileWriteBatch batch;
    CIniWriter ini(path);
    const char* s = section;
    ini.WriteDouble(s, "T20", T20);
    ini.WriteDouble(s, "T30", T30);
    ini.WriteDouble(s, "EDT", EDT);
    ini.WriteDouble(s, "C50", C50);
    ini.WriteDouble(s, "D50", D50);
    ini.WriteDouble(s, "C80", C80);
    ini.WriteDouble(s, "D80", D80);
    ini.WriteDouble(s, "STI", STI);
    ini.WriteDouble(s, "RASTI", RASTI);
    ini.WriteDouble(s, "STIPA", STIPA);
    // A count beyond the arrays (set by a caller) never makes the writer read past them.
    const int octaves = std::clamp(octaveBands, 0, kOctaveCapacity);
    const int thirds = std::clamp(thirdOctaveBands, 0, kThirdOctaveCapacity);
    ini.WriteInt(s, "Octave bands", octaves);
    ini.WriteInt(s, "Octave3 bands", thirds);
    ini.WriteFloats(s, "Octave fcenter", octFcenter, octaves);
    ini.WriteFloats(s, "Octave3 fcenter", oct3Fcenter, thirds);
    ini.WriteFloats(s, "Octave EDT", octEDT, octaves);
    ini.WriteFloats(s, "Octave3 EDT", oct3EDT, thirds);
    ini.WriteFloats(s, "Octave T20", octT20, octaves);
    ini.WriteFloats(s, "Octave3 T20", oct3T20, thirds);
    ini.WriteFloats(s, "Octave T30", octT30, octaves);
    ini.WriteFloats(s, "Octave3 T30", oct3T30, thirds);
}

void CReverb_results::Load(CString path, CString section) {
    Clear();
    CIniReader ini(path);
    const char* s = section;
    T20 = ini.ReadDouble(s, "T20", T20);
    T30 = ini.ReadDouble(s, "T30", T30);
    EDT = ini.ReadDouble(s, "EDT", EDT);
    C50 = ini.ReadDouble(s, "C50", C50);
    D50 = ini.ReadDouble(s, "D50", D50);
    C80 = ini.ReadDouble(s, "C80", C80);
    D80 = ini.ReadDouble(s, "D80", D80);
    STI = ini.ReadDouble(s, "STI", STI);
    RASTI = ini.ReadDouble(s, "RASTI", RASTI);
    STIPA = ini.ReadDouble(s, "STIPA", STIPA);
    // An edited count never lets a later loop over the bands leave the arrays.
    octaveBands = std::clamp(ini.ReadInt(s, "Octave bands", octaveBands), 0, kOctaveCapacity);
    thirdOctaveBands = std::clamp(ini.ReadInt(s, "Octave3 bands", thirdOctaveBands), 0, kThirdOctaveCapacity);
    ini.ReadFloats(s, "Octave fcenter", octFcenter, octaveBands);
    ini.ReadFloats(s, "Octave3 fcenter", oct3Fcenter, thirdOctaveBands);
    ini.ReadFloats(s, "Octave EDT", octEDT, octaveBands);
    ini.ReadFloats(s, "Octave3 EDT", oct3EDT, thirdOctaveBands);
    ini.ReadFloats(s, "Octave T20", octT20, octaveBands);
    ini.ReadFloats(s, "Octave3 T20", oct3T20, thirdOctaveBands);
    ini.ReadFloats(s, "Octave T30", octT30, octaveBands);
    ini.ReadFloats(s, "Octave3 T30", oct3T30, thirdOctaveBands);
}

namespace {

// Walks the channel's result files of the folders; each record with third-octave bands is handed to
// the visitor. Returns the number of those records.
template <typename Visit> int ForEachResultWithBands(const CStringArray& folders, int channel, Visit visit) {
    CReverb_results scratch;
    int found = 0;
    for (INT_PTR i = 0; i < folders.GetSize(); i++) {
        const CString path = JoinPath(folders[i], CReverb_results::GetFileName(channel));
        if (!FileExistsLong(path))
            continue;
        scratch.Load(path, "");
        if (scratch.thirdOctaveBands > 0)
            visit(scratch, found++);
    }
    return found;
}

} // namespace

int CReverb_results::GetFrequencyRangeUnion(const CStringArray& folders, int channel, double& fmin,
                                            double& fmax) {
    fmin = 1e99;
    fmax = -1e99;
    return ForEachResultWithBands(folders, channel, [&](const CReverb_results& r, int) {
        fmin = std::min(fmin, r.GetLowestBandFrequency());
        fmax = std::max(fmax, r.GetHighestBandFrequency());
    });
}

int CReverb_results::GetCommonFrequencyRange(const CStringArray& folders, int channel, double& fmin,
                                             double& fmax) {
    fmin = 1e99;
    fmax = -1e99;
    return ForEachResultWithBands(folders, channel, [&](const CReverb_results& r, int index) {
        const double lo = r.GetLowestBandFrequency();
        const double hi = r.GetHighestBandFrequency();
        fmin = index == 0 ? lo : std::max(fmin, lo);
        fmax = index == 0 ? hi : std::min(fmax, hi);
    });
}
