#include "room/sti_snr.h"

#include <algorithm>

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "platform/base/c_locale.h"
#include "room/sti_indices.h"

CString GetSTISnrSection(int kind) {
    static const char* const kNames[] = {"SNR", "SIGNAL", "NOISE"};
    if (kind < 0 || kind > 2)
        return "";
    return CString("STI Signal to Noise.") + kNames[kind];
}

CSTI_SNR::CSTI_SNR(int n) : count(std::clamp(n, 0, kCapacity)) {
    Fill();
}

CSTI_SNR& CSTI_SNR::operator=(const CSTI_SNR& other) {
    if (this != &other) {
        count = std::clamp(other.count, 0, kCapacity);
        std::copy(other.value, other.value + count, value);
        fill = other.fill;
        limit = other.limit;
    }
    return *this;
}

void CSTI_SNR::Fill() {
    SetAll(fill);
}

void CSTI_SNR::SetAll(double v) {
    std::fill(value, value + count, v);
}

void CSTI_SNR::Subtract(const CSTI_SNR& other) {
    for (int i = 0; i < count; i++)
        value[i] -= other.value[i];
}

CSTI_SNR CSTI_SNR::operator-(const CSTI_SNR& other) const {
    CSTI_SNR result(*this);
    result.Subtract(other);
    return result;
}

void CSTI_SNR::CopyValues8(const CSTI_SNR& source, CSTI_SNR& target) {
    std::copy(source.value, source.value + 8, target.value);
}

CString CSTI_SNR::StoredText(int k, int kind) const {
    if (kind == STI_SNR_KIND_SNR && value[k] >= limit)
        return "--";
    CString s;
    s.Format("%.2f", value[k]);
    return s;
}

namespace {
CString BandKey(int k) {
    CString key;
    key.Format("%.0fHz", kSTIBandCentres[k]);
    return key;
}
} // namespace

int CSTI_SNR::SaveIni(CString path, CSTI_SNR& table, int kind) {
    const CString section = GetSTISnrSection(kind);
    if (section.IsEmpty())
        return 0;
    CIniWriter ini(path);
    for (int k = 0; k < kSTIBands; k++)
        ini.WriteString(section, BandKey(k), table.StoredText(k, kind));
    return 0;
}

int CSTI_SNR::LoadIni(CString path, CSTI_SNR& table, int kind) {
    const CString section = GetSTISnrSection(kind);
    if (section.IsEmpty())
        return 0;
    CIniReader ini(path);
    for (int k = 0; k < kSTIBands; k++) {
        const CString text = ini.ReadString(section, BandKey(k), table.StoredText(k, kind));
        if (text == "--")
            table.value[k] = table.fill;
        else if (!text.IsEmpty())
            table.value[k] = AtofC(text);
    }
    return 0;
}
