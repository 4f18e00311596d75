#pragma once
// CSTI_SNR: per-octave-band signal-to-noise ratios (or band levels of a signal or of noise) in dB, from
// 125 Hz upwards, with the INI form "STI Signal to Noise.<kind>" (kinds SNR, SIGNAL, NOISE).
#include "platform/base/cstring.h"

constexpr int STI_SNR_KIND_SNR = 0;
constexpr int STI_SNR_KIND_SIGNAL = 1;
constexpr int STI_SNR_KIND_NOISE = 2;

// The section of a kind: "STI Signal to Noise." followed by "SNR", "SIGNAL" or "NOISE"; "" for others.
CString GetSTISnrSection(int kind);

class CSTI_SNR {
public:
    static constexpr int kCapacity = 256;

    CSTI_SNR() : CSTI_SNR(8) {}
    // n bands in use (limited to 0 .. 256).
    explicit CSTI_SNR(int n);
    CSTI_SNR(const CSTI_SNR& other) { *this = other; }
    CSTI_SNR& operator=(const CSTI_SNR& other);

    void Fill();
    void SetAll(double v);
    void Subtract(const CSTI_SNR& other);
    CSTI_SNR operator-(const CSTI_SNR& other) const;
    static void CopyValues8(const CSTI_SNR& source, CSTI_SNR& target);

    // Seven keys "125Hz" .. "8000Hz", "%.2f", "--" for a ratio at or above the limit (kind 0). Return 0.
    static int SaveIni(CString path, CSTI_SNR& table, int kind);
    // "--" gives the fill value, any other non-empty text its number, an empty text keeps the value.
    static int LoadIni(CString path, CSTI_SNR& table, int kind);

    int count = 8;
    double value[kCapacity] = {};
    double fill = 250.0;
    double limit = 200.0;

private:
    CString StoredText(int k, int kind) const;
};
