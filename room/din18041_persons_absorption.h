#pragma once
// CDIN18041PersonsAbsorption: the equivalent absorption area of the persons in a room (DIN 18041:2016
// table per person category) in the octave bands 125 Hz .. 4 kHz.

class CDIN18041PersonsAbsorption {
public:
    static constexpr int kCategories = 7;
    static constexpr int kBands = 6;
    static const double kBandCentres[kBands];
    static const double kPerPerson[kCategories][kBands]; // m^2

    explicit CDIN18041PersonsAbsorption(const int counts[kCategories] = nullptr);
    virtual ~CDIN18041PersonsAbsorption() = default;

    void Compute();
    // The band of f: the first centre whose centre * sqrt(2) exceeds f, else 4 kHz.
    static int BandOf(double f);
    // The summed area of the band of f (computes first).
    double At(double f);

    int m_counts[kCategories] = {};
    int m_bandCount = kBands;
    double m_sum[kBands] = {};
};
