#pragma once
// CReverb_results: the room-acoustic results of one input channel of one measurement (single numbers
// and per octave and third-octave band) and its result file "reverb_CH<n>.rt60".
#include "platform/base/cstring.h"
#include "room/sti_result.h"

class CReverb_results {
public:
    static constexpr int kOctaveCapacity = 64;
    static constexpr int kThirdOctaveCapacity = 256;

    CReverb_results() { Clear(); }

    // Single numbers -1.0 (not measured), reserve, non-linearity and intercept 0, counts and band arrays
    // 0; the STI detail is kept.
    void Clear();
    // "reverb_CH%i.rt60" with the 1-based number of the 0-based channel.
    static CString GetFileName(int channel);
    // The stored keys in their order into the section of the INI file.
    void Save(CString path, CString section) const;

    double RT60; // user range
    double T20, T30, EDT;
    double C50, C80;   // early-to-late, linear
    double D50, D80;   // early-to-total, 0..1
    double C30;        // 30 ms early-to-late, linear
    double centreTime; // s
    double reserve;
    double nonlinearity; // per mille, of the last fit
    double intercept;    // dB, of the last fit
    double STI, STIPA, RASTI;
    CSTIResult stiDetail;
    int occupied;
    int octaveBands;
    float octFcenter[kOctaveCapacity], octRT60[kOctaveCapacity], octNonlinearity[kOctaveCapacity],
        octIntercept[kOctaveCapacity], octEDT[kOctaveCapacity], octT20[kOctaveCapacity],
        octT30[kOctaveCapacity];
    int thirdOctaveBands;
    float oct3Fcenter[kThirdOctaveCapacity], oct3RT60[kThirdOctaveCapacity], oct3EDT[kThirdOctaveCapacity],
        oct3T20[kThirdOctaveCapacity], oct3T30[kThirdOctaveCapacity], oct3RT60Occupied[kThirdOctaveCapacity],
        oct3Nonlinearity[kThirdOctaveCapacity], oct3Intercept[kThirdOctaveCapacity],
        oct3C50[kThirdOctaveCapacity], oct3D80[kThirdOctaveCapacity];
};
