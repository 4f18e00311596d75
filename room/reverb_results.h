#pragma once
// CReverb_results: the room-acoustic results of one input channel of one measurement (single numbers
// and per octave and third-octave band) and its result file "reverb_CH<n>.rt60".
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"
#include "room/sti_result.h"

class CReverb_results {
public:
    static constexpr int kOctaveCapacity = 64;
    static constexpr int kThirdOctaveCapacity = 256;

    CReverb_results() { Clear(); }

    // Single numbers -1.0 (not measured), total energy, non-linearity and intercept 0, counts and band arrays
    // 0; the STI detail is kept.
    void Clear();
    // Clear, then every single number 0: the start of an average.
    void ClearToZero();
    void ClearForAverage() { ClearToZero(); }
    // Adds other / n. With fmin > 0 and fmax > 0 only the other record's bands inside the range are
    // taken, moved to start at index 0.
    void AccumulateAverage(const CReverb_results& other, int n, double fmin, double fmax);

    // Band kind 1 octaves, 3 third octaves; quantity -1 centre, 0 RT60, 1 EDT, 2 T20, 3 T30. 0 for an
    // index outside the count or another code.
    double GetBandValue(int kind, int quantity, int index) const;
    double GetOctaveValue(int quantity, int index) const;
    double GetThirdOctaveValue(int quantity, int index) const;
    // Ignored for an index outside the count or another code.
    void SetThirdOctaveValue(int quantity, int index, double value);
    // The first band of the kind within 1 % of the frequency; -1 when none or another kind.
    int FindBand(int kind, double frequency) const;
    // The third-octave value at the frequency; -1.0 when no band matches.
    double GetValueAtFrequency(int quantity, double frequency) const;
    // The third-octave T20 at the frequency; -1e30 when no band matches.
    float GetT20AtFrequency(double frequency) const;
    // The bands of the kind from fmin to fmax; another kind leaves both outputs as they are.
    void GetBandRange(int kind, double fmin, double fmax, int& start, int& count) const;
    // Lowest and highest third-octave centre; -1.0 without third-octave bands.
    double GetLowestBandFrequency() const;
    double GetHighestBandFrequency() const;

    // "reverb_CH%i.rt60" with the 1-based number of the 0-based channel.
    static CString GetFileName(int channel);
    // The stored keys in their order into the section of the INI file.
    void Save(CString path, CString section) const;
    // Clear, then what Save wrote; missing keys keep the cleared values. Counts outside 0 .. 64 / 256
    // are limited to that range.
    void Load(CString path, CString section);

    // Over the channel's result files in the folders: the union of their third-octave ranges (starting
    // at 1e99 / -1e99), and the range all of them cover. Both return the number of files with bands.
    static int GetFrequencyRangeUnion(const CStringArray& folders, int channel, double& fmin, double& fmax);
    static int GetCommonFrequencyRange(const CStringArray& folders, int channel, double& fmin, double& fmax);

    double RT60; // user range
    double T20, T30, EDT;
    double C50, C80;   // early-to-late, linear
    double D50, D80;   // early-to-total, 0..1
    double C30;        // 30 ms early-to-late, linear
    double centreTime; // s
    double totalEnergy;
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

typedef CArray<CReverb_results, const CReverb_results&> CReverb_resultsArray;
